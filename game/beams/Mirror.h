#pragma once
// A two-sided mirror: turns a beam that meets its surface at 45° by a right angle and stops a
// beam that runs along the surface or meets it head-on.
#include "game/beams/AObstacle.h"
#include "game/beams/IRecalculatable.h"

namespace game {

class Mirror : public AObstacle, public IRecalculatable {
    HL_OBJECT(Mirror)
public:
    float NormalRadius = 0.0f;
    bool disabled = false;

    bool isDisabled() override { return disabled; }
    HitDirections Hit(engine::Vec2 direction, int32_t depthIndex) override;
    HitDirections Hit(engine::Vec2 direction, std::vector<engine::Vec2>&, int32_t depthIndex) override {
        return Hit(direction, depthIndex);
    }
    engine::Vec2 GetHitPosition(engine::Vec2 direction) override;
    void Recalculate() override;

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override { disabled = false; presenceChanged(true); }
    void onDisable() override { disabled = true; presenceChanged(false); }

private:
    bool parallelToSurface(engine::Vec2 v) const;
};

}  // namespace game
