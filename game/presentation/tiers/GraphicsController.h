#pragma once
// Adapts authored content to the graphics tier in force: the first override that lists the tier
// switches its objects and components and invokes its hook. It follows the tier when it is made
// and whenever the GraphicsManager updates every controller (a tier change in the settings).
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "game/presentation/tiers/GraphicTierOverride.h"

namespace game {

class GraphicsController : public engine::Component {
    HL_OBJECT(GraphicsController)
public:
    std::vector<GraphicTierOverride> TierOverrides;
    int32_t i = 0;
    int32_t t = 0;
    int32_t k = 0;

    void ReconsiderGraphics();

    void onCreate() override { ReconsiderGraphics(); }
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
