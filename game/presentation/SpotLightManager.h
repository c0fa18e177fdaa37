#pragma once
// Keeps a spotlight on the board element a hint is about. The spotlight shows while it has an
// element to follow and hides when it has none.
#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/object/Ref.h"
#include "game/beams/AObstacle.h"

namespace game {

class SpotLightManager : public engine::Component {
    HL_OBJECT(SpotLightManager)
public:
    static inline engine::PerWorld<SpotLightManager*> instance;

    engine::Ref<engine::GameObject> SpotlightObject;
    engine::Ref<AObstacle> tracking;

    void onCreate() override;
    void onDestroy() override;
    void onUpdate() override;
};

}  // namespace game
