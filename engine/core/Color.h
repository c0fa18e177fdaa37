/*
 * A small colour value whose operations work in constant expressions and return new colours; the
 * default is opaque white.
 */
#pragma once
// Linear RGBA colour with components in 0..1 (values above 1 are allowed for glow).

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr bool operator==(const Color&) const = default;
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Alpha is scaled too: opaque white times 0.5 is half transparent. Follow with withAlpha to
    // keep the opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }

    // The factor is not clamped: black to white at 1.5 gives 1.5 in r, g and b.
    static constexpr Color lerp(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
