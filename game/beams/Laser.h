#pragma once
// One straight (or, for linking segments, bent) stretch of a beam, drawn by a line renderer and
// taken from the "Laser" pool. It knows the elements at its two ends once the final pass has
// linked it, and fades in and out by its line width.
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/beams/IRespawnable.h"

namespace engine {
class LineRenderer;
}

namespace game {

class AObstacle;
class AColorableObject;

class Laser : public engine::Component, public IRespawnable {
    HL_OBJECT(Laser)
public:
    static constexpr float kFadeSeconds = 0.3f;

    engine::Ref<engine::LineRenderer> LaserDrawer;
    engine::Ref<AObstacle> origin;
    engine::Ref<AObstacle> destination;
    engine::Ref<AColorableObject> ColorController;
    engine::Vec2 Direction{};

    void DrawLaser(engine::Vec2 beginning, engine::Vec2 end);
    void DrawLaser(const std::vector<engine::Vec2>& PositionsArray);
    void DrawLaser(const std::vector<engine::Vec3>& PositionsArray);
    // Fade in from nothing to the authored width, and out from the current width to nothing.
    void Spawn();
    void Destroy();

    void Respawn() override;
    void CopyFrom(IRespawnable& source) override;
    void PostDestroy() override {}

    float initialWidthValue() const { return initialWidth; }
    float widthMultiplier() const;
    bool isFading() const { return fading; }

    void onCreate() override;
    void onUpdate() override;

private:
    void setWidth(float width);
    void startFade(float from, float to);

    float initialWidth = 1.0f;
    float fadeFrom = 0.0f;
    float fadeTo = 0.0f;
    float fadeElapsed = 0.0f;
    bool fading = false;
};

}  // namespace game
