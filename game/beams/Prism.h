#pragma once
// A three-faced prism. Light entering through a face is recorded in one pass; from the next pass
// on the prism sends beams out of every face that no beam has entered, once per pass.
#include <array>

#include "game/beams/AObstacle.h"
#include "game/beams/IRecalculatable.h"

namespace game {

class Prism : public AObstacle, public IRecalculatable {
    HL_OBJECT(Prism)
public:
    int32_t IncomingLasersCount = 0;
    float Radius = 0.0f;
    bool disabled = false;

    bool isDisabled() override { return disabled; }
    HitDirections Hit(engine::Vec2 direction, int32_t depthIndex) override;
    HitDirections Hit(engine::Vec2 direction, std::vector<engine::Vec2>&, int32_t depthIndex) override {
        return Hit(direction, depthIndex);
    }
    engine::Vec2 GetHitPosition(engine::Vec2 direction) override;
    void Recalculate() override;

    const std::array<engine::Vec2, 3>& faces() const { return WorkingVectors; }

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override { disabled = false; presenceChanged(true); }
    void onDisable() override { disabled = true; presenceChanged(false); }

private:
    bool isFace(engine::Vec2 v) const;
    bool isUsed(engine::Vec2 v) const;
    void updateFaces();

    std::array<engine::Vec2, 3> WorkingVectors{};
    std::vector<engine::Vec2> usedVec;
    std::vector<bool> outputtedLasers;
};

}  // namespace game
