/*
 * Places, turns and scales one object so its sprite spans two points. Each call to apply()
 * recomputes everything from the current ends, so moving targets are followed on every late
 * update. Points given through setPoints() matter only for ends without a target.
 */
#include "engine/ui/LineStretcher.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(LineStretcher, Component) {
    type.field<&LineStretcher::stretched>("stretched");
    type.field<&LineStretcher::startTarget>("startTarget");
    type.field<&LineStretcher::endTarget>("endTarget");
    type.field<&LineStretcher::start>("start");
    type.field<&LineStretcher::end>("end");
    type.field<&LineStretcher::width>("width");
    type.field<&LineStretcher::spriteLength>("spriteLength");
    type.field<&LineStretcher::spriteWidth>("spriteWidth");
}

void LineStretcher::setPoints(Vec3 startPoint, Vec3 endPoint, float lineWidth) {
    start = startPoint;
    end = endPoint;
    width = lineWidth;
    apply();
}

void LineStretcher::apply() {
    const Vec3 a = startTarget ? startTarget->transform().position() : start;
    const Vec3 b = endTarget ? endTarget->transform().position() : end;
    GameObject* object = stretched ? stretched.get() : &gameObject();
    Transform& t = object->transform();
    const Vec2 d = (b - a).xy();
    t.setPosition((a + b) * 0.5f);
    // With the ends practically on top of each other there is no usable direction, so the previous
    // angle stays.
    if (d.sqrMagnitude() > 1e-12f) {
        Vec3 angles = t.eulerAngles();
        // atan2 returns radians and the factor turns them into degrees: a line toward (1, 1) gives
        // 45.
        angles.z = std::atan2(d.y, d.x) * 57.29577951308232f;
        t.setEulerAngles(angles);
    }
    // Sizes are world units; a scaled parent is divided out.
    const Transform* parent = t.parent();
    const Vec3 ps = parent ? parent->lossyScale() : Vec3{1.0f, 1.0f, 1.0f};
    // A zero sprite size or parent scale collapses the axis to 0 instead of producing infinity.
    auto safe = [](float num, float den) { return den != 0.0f ? num / den : 0.0f; };
    t.localScale.x = safe(safe(d.magnitude(), spriteLength), ps.x);
    t.localScale.y = safe(safe(width, spriteWidth), ps.y);
}

}  // namespace engine
