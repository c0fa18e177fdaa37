#pragma once
// A piece of the map's scenery that looks inactive, active or freshly opened, as the map decides
// from saved progress: it takes a colour (when it has a colourable) and runs its hook, one frame
// after being told.
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/routine/Routine.h"

namespace game {

class AColorableObject;

class MenuDecoration : public engine::Component {
    HL_OBJECT(MenuDecoration)
public:
    int16_t ActiveColor = 6;
    int16_t InActiveColor = 6;
    engine::Event OnActive;
    engine::Event OnInActive;
    engine::Event OnFirstTime;
    engine::Ref<AColorableObject> colorController;
    bool hasFirstTimeTransition = false;

    void SetActiveColor();
    void SetInActiveColor();
    void SetFirstTimeColor();

private:
    engine::Routine active();
    engine::Routine inactive();
    engine::Routine firstTime();
    void paint(int16_t color);
};

}  // namespace game
