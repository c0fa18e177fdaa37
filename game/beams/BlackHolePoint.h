#pragma once
// One cell round a black hole. A beam that heads straight into the hole (or straight out of it)
// is swallowed and drawn to the hole's centre; any other beam leans towards the hole: it is
// drawn along a curve from this cell to the next one and walks on from there. The point keeps
// no beam lists of its own: it reads and writes those of its hole (`center`).
//
// A diagonal beam heading exactly away from the hole through a point has no lean of its own
// (the lean is the sign of d + D, and d + D is zero). It can only have come from the hole's
// centre, where another point has just bent it, so it is swallowed like a straight beam heading
// out: a beam bent into the hole ends there.
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/object/Ref.h"
#include "game/beams/AObstacle.h"
#include "game/beams/IRecalculatable.h"

namespace game {

class BlackHolePoint : public AObstacle, public IRecalculatable {
    HL_OBJECT(BlackHolePoint)
public:
    // A finer step would only add points no one can see (and a tiny one would add millions).
    static constexpr float kMinStep = 0.01f;
    // The bend runs a little past 1 so that a step that does not divide 1 still reaches the end.
    static constexpr float kBendEnd = 1.02f;

    engine::Ref<AObstacle> center;
    engine::AnimationCurve InterpolationCurve;
    float step = 0.1f;
    bool disabled = false;

    // What becomes of a beam travelling `d` through this point.
    enum class Lean { Blocked, Swallowed, Bent };
    struct Answer {
        Lean lean = Lean::Blocked;
        engine::Vec2 out{};   // the direction the beam leaves in (Bent)
        engine::Vec2 step{};  // S: where the bend ends, relative to this point (Bent)
    };
    Answer answer(engine::Vec2 d) const;
    // The sign step of a 2-vector: (0, ±1) when x is about 0, else (±1, 0 or ±1); zero for zero.
    static engine::Vec2 signStep(engine::Vec2 v);
    engine::Vec2 directionalVector() const { return directionalVector_; }

    bool isDisabled() override { return disabled; }
    HitDirections Hit(engine::Vec2 direction, int32_t depthIndex) override;
    HitDirections Hit(engine::Vec2 direction, std::vector<engine::Vec2>& linkingLasersPoints, int32_t depthIndex) override;
    engine::Vec2 GetHitPosition(engine::Vec2 direction) override;
    engine::Vec2 GetOriginPosition(engine::Vec2 direction) override;
    engine::Vec2 GetVisualOriginPosition(engine::Vec2, engine::Vec2 coordinate) override { return coordinate; }
    std::vector<engine::Ref<Laser>>& incomingLasers() override;
    void incomingLasers(std::vector<engine::Ref<Laser>> value) override;
    std::vector<engine::Ref<Laser>>& outcomingLasers() override;
    void outcomingLasers(std::vector<engine::Ref<Laser>> value) override;
    void ReInitializeTransform() override;
    void Recalculate() override;

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override { disabled = false; presenceChanged(true); }
    void onDisable() override { disabled = true; presenceChanged(false); }

private:
    void bend(engine::Vec2 s, std::vector<engine::Vec2>& points);
    void warnOnce(const std::string& what);

    engine::Vec2 directionalVector_{};
    // The hole's facing when this point last took its place: when a rotation controller turns
    // the hole, the point turns round it by as much at the next recalculation.
    engine::Vec2 centerFacing{};
    bool warned = false;
};

}  // namespace game
