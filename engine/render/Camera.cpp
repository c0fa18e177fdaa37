/*
 * Converts points between screen pixels, the 0..1 viewport and the world for an orthographic
 * camera, and picks the main camera. Pixel conversions go through the viewport ones, which use the
 * transform's position and the half extents but no rotation or scale. A camera is listed in the
 * RenderScene between onEnable and onDisable, and main() searches that list.
 */
#include "engine/render/Camera.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"

namespace engine {

HL_REGISTER_OBJECT(Camera, Component) {
    type.field<&Camera::orthographicSize>("orthographicSize");
    type.field<&Camera::backgroundColor>("backgroundColor");
    type.field<&Camera::depth>("depth");
}

Camera* Camera::main(World& world) {
    Camera* first = nullptr;
    for (Camera* camera : world.service<RenderScene>().cameras()) {
        if (!camera->isActiveAndEnabled()) continue;
        // A tagged camera wins even if an untagged active one came earlier in the list, so the
        // fallback is only remembered and the loop goes on.
        if (camera->tag() == "MainCamera") return camera;
        if (!first) first = camera;
    }
    return first;
}

float Camera::aspect() const { return world().service<Screen>().aspect(); }

Vec3 Camera::viewportToWorldPoint(Vec2 viewport) const {
    const Vec3 centre = transform().position();
    // Maps 0..1 to -1..1, then scales by the half extents. With size 5 and aspect 2, half the
    // width is 10, so viewport x 0.75 lies 5 units right of the centre.
    return {centre.x + (viewport.x * 2.0f - 1.0f) * halfWidth(), centre.y + (viewport.y * 2.0f - 1.0f) * orthographicSize, 0.0f};
}

Vec2 Camera::worldToViewportPoint(Vec3 point) const {
    const Vec3 centre = transform().position();
    const float hw = halfWidth();
    const float hh = orthographicSize;
    // A zero extent has no inverse, so the point is reported at the middle of the view instead of
    // dividing by zero.
    return {hw != 0.0f ? ((point.x - centre.x) / hw + 1.0f) * 0.5f : 0.5f,
            hh != 0.0f ? ((point.y - centre.y) / hh + 1.0f) * 0.5f : 0.5f};
}

Vec3 Camera::screenToWorldPoint(Vec2 screen) const {
    const Screen& s = world().service<Screen>();
    // A screen without a size yet counts as one pixel, which keeps the division defined.
    const float w = s.width > 0 ? static_cast<float>(s.width) : 1.0f;
    const float h = s.height > 0 ? static_cast<float>(s.height) : 1.0f;
    return viewportToWorldPoint({screen.x / w, screen.y / h});
}

Vec2 Camera::worldToScreenPoint(Vec3 point) const {
    const Screen& s = world().service<Screen>();
    const Vec2 v = worldToViewportPoint(point);
    return {v.x * static_cast<float>(s.width), v.y * static_cast<float>(s.height)};
}

void Camera::onEnable() { world().service<RenderScene>().add(this); }
void Camera::onDisable() { world().service<RenderScene>().remove(this); }

}  // namespace engine
