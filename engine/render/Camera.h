#pragma once
// An orthographic camera looking down -z at the board. `orthographicSize` is half the visible
// height in world units; the visible width follows the screen's aspect.
#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/object/Component.h"

namespace engine {

class Camera : public Component {
    HL_OBJECT(Camera)
public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.02f, 0.03f, 0.08f, 1.0f};
    int depth = 0;  // cameras draw in ascending depth

    // The camera tagged "MainCamera" that is active, else the first active camera, else nullptr.
    static Camera* main(World& world);

    // Width over height of what the camera shows (the screen's aspect).
    float aspect() const;
    // Screen pixels (origin bottom-left, y up) to world units on the z = 0 plane, and back.
    Vec3 screenToWorldPoint(Vec2 screen) const;
    Vec2 worldToScreenPoint(Vec3 world) const;
    // 0..1 across the screen (bottom-left to top-right) to world units, and back.
    Vec3 viewportToWorldPoint(Vec2 viewport) const;
    Vec2 worldToViewportPoint(Vec3 world) const;
    // Half the visible width in world units.
    float halfWidth() const { return orthographicSize * aspect(); }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
