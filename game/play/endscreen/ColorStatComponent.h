#pragma once
// A stat shown as a row of colour dots, one per digit of the text (each digit a colour value).
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/progression/IStatController.h"

namespace game {

class ColorStatComponent : public engine::Component, public IStatController {
    HL_OBJECT(ColorStatComponent)
public:
    engine::Ref<engine::GameObject> ColorIndicator;
    engine::Ref<engine::GameObject> ColorParent;
    std::vector<engine::Ref<engine::GameObject>> InstantiatedObjs;
    // The dots stand in a row centred where the template puts one, this many units apart (0:
    // every dot where the template puts it).
    float DotSpacing = 0.0f;

    void updateText(const std::string& txt) override;
    void updateText(int txt) override;
};

}  // namespace game
