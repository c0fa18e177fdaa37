#include "game/presentation/tiers/SpriteOrderInterpolation.h"

#include <cmath>
#include <limits>

#include "engine/object/GameObject.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(SpriteOrderInterpolation, engine::Component) {
    type.field<&SpriteOrderInterpolation::spriteR>("spriteR");
    type.field<&SpriteOrderInterpolation::minMaxOrder>("minMaxOrder");
    type.field<&SpriteOrderInterpolation::minMaxY>("minMaxY");
    type.field<&SpriteOrderInterpolation::globalPos>("globalPos");
    type.method<&SpriteOrderInterpolation::Interpolate>("Interpolate");
}

void SpriteOrderInterpolation::Interpolate() {
    spriteR = gameObject().GetComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* sprite = spriteR.get();
    if (!sprite) return;
    const float span = minMaxY.y - minMaxY.x;
    // A range of no height says nothing about order: the sprite keeps the one it has.
    if (!(std::fabs(span) > 1e-6f)) return;
    const float y = transform().position().y;
    const double order = std::floor(static_cast<double>(minMaxOrder.x) +
                                    static_cast<double>(minMaxOrder.y - minMaxOrder.x) * (y - minMaxY.x) / span);
    // Far outside the range the extrapolated order is clamped to what the order can hold.
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int>::max() / 2);
    if (!std::isfinite(order)) return;
    sprite->sortingOrder = static_cast<int>(order < -kLimit ? -kLimit : (order > kLimit ? kLimit : order));
}

}  // namespace game
