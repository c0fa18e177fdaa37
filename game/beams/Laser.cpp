/*
 * Draws one beam segment through its line renderer and changes the line's width over time to fade
 * it. The DrawLaser overloads set the points and Direction together, so Direction follows from
 * what was drawn until a caller overrides it. Spawn and Destroy only set up a fade, which onUpdate
 * then carries forward frame by frame.
 */
#include "game/beams/Laser.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/LineRenderer.h"
#include "game/beams/AObstacle.h"
#include "game/colour/AColorableObject.h"

namespace game {

HL_REGISTER_OBJECT(Laser, engine::Component) {
    type.field<&Laser::LaserDrawer>("LaserDrawer");
    type.field<&Laser::origin>("origin");
    type.field<&Laser::destination>("destination");
    type.field<&Laser::ColorController>("ColorController");
    type.field<&Laser::Direction>("Direction");
    type.implements("IRespawnable");
}

void Laser::onCreate() {
    if (engine::LineRenderer* drawer = LaserDrawer.get()) {
        // Spawn, Respawn and CopyFrom all return to this width, so it is read before a fade can
        // change it.
        initialWidth = drawer->widthMultiplier;
        drawer->positions.reserve(4);
    }
    // Room for the bend markers of a picture, so that casting does not allocate once warm.
    if (AColorableObject* colour = ColorController.get()) colour->associatedObjects.reserve(4);
}

void Laser::DrawLaser(engine::Vec2 beginning, engine::Vec2 end) {
    if (engine::LineRenderer* drawer = LaserDrawer.get()) {
        drawer->setPositionCount(2);
        drawer->setPosition(0, {beginning.x, beginning.y, 0.0f});
        drawer->setPosition(1, {end.x, end.y, 0.0f});
    }
    Direction = end - beginning;
}

void Laser::DrawLaser(const std::vector<engine::Vec2>& points) {
    if (engine::LineRenderer* drawer = LaserDrawer.get()) {
        drawer->setPositionCount(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            drawer->setPosition(static_cast<int>(i), {points[i].x, points[i].y, 0.0f});
    }
    // For a bent line this is the chord, not the last stretch: (0,0), (1,0), (1,1) gives (1,1). An
    // empty list must not reach front() or back().
    Direction = points.empty() ? engine::Vec2{} : points.back() - points.front();
}

void Laser::DrawLaser(const std::vector<engine::Vec3>& points) {
    if (engine::LineRenderer* drawer = LaserDrawer.get()) {
        drawer->setPositionCount(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) drawer->setPosition(static_cast<int>(i), points[i]);
    }
    Direction = points.empty() ? engine::Vec2{} : points.back().xy() - points.front().xy();
}

float Laser::widthMultiplier() const {
    engine::LineRenderer* drawer = LaserDrawer.get();
    return drawer ? drawer->widthMultiplier : 0.0f;
}

void Laser::setWidth(float width) {
    if (engine::LineRenderer* drawer = LaserDrawer.get()) drawer->widthMultiplier = width;
}

void Laser::startFade(float from, float to) {
    fadeFrom = from;
    fadeTo = to;
    fadeElapsed = 0.0f;
    fading = true;
    world().requestFrame();
    setWidth(from);
}

void Laser::Spawn() { startFade(0.0f, initialWidth); }

// Starting from the current width avoids a jump when a fade-in is cut short.
void Laser::Destroy() { startFade(widthMultiplier(), 0.0f); }

void Laser::onUpdate() {
    if (!fading) return;
    world().requestFrame();
    fadeElapsed += world().time().deltaTime;
    // Capping at 1 makes a long frame land exactly on fadeTo: 0.25 s plus 0.1 s passes 0.3 s, so t
    // is 1.
    const float t = fadeElapsed >= kFadeSeconds ? 1.0f : fadeElapsed / kFadeSeconds;
    setWidth(fadeFrom + (fadeTo - fadeFrom) * t);
    if (t >= 1.0f) fading = false;
}

void Laser::Respawn() {
    Direction = {};
    origin.reset();
    destination.reset();
    fading = false;
    // A segment that faded out has width 0 and would otherwise be reused invisible.
    setWidth(initialWidth);
}

void Laser::CopyFrom(IRespawnable& source) {
    fading = false;
    setWidth(initialWidth);
    auto* other = dynamic_cast<Laser*>(&source);
    if (!other) return;
    // Direction is worked out again from the copied points, and this object's origin and
    // destination stay as they were.
    if (engine::LineRenderer* drawer = other->LaserDrawer.get()) DrawLaser(drawer->positions);
}

}  // namespace game
