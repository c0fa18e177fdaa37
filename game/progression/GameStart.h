#pragma once
// Start-up: applies the saved graphics tier, and quits on the back key where no quit dialog
// handles it.
#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"

namespace game {

class GameStart : public engine::Component {
    HL_OBJECT(GameStart)
public:
    static inline engine::PerWorld<GameStart*> instance;

    // Tier 0 draws without bloom; tiers 1 and 2 with it. Any other value changes nothing.
    void UpdateGraphics();

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;
};

}  // namespace game
