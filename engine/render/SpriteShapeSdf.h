/*
 * Turns a kind number, a point and up to four parameters into a distance to the shape's edge. A
 * small C++ imitation of GLSL's vectors and built-ins comes first, because the shared text after
 * it must compile against either set. Within that text shapeDistance picks a formula by kind,
 * fills in defaults for several parameters left at zero, and calls the sd helpers. It uses min to
 * join parts and max to intersect them. shapeDetail is a second distance, for the features inside
 * the two faces. The kind numbers must stay equal to the values of SpriteShapeKind.
 */
#pragma once
// The distance functions of the sprite shapes, written once in the common subset of C++ and
// GLSL ES 3.0: the same text is compiled here (for spriteShapeCoverage and tests) and handed to
// the GL backend as shader source (kSpriteShapeGlsl), so the two can never disagree.
// Distances are in shape units (the unit square [-0.5, 0.5]²), negative inside.
#include <cmath>

namespace engine::sdf {

struct vec2 {
    float x, y;
    vec2(float x_, float y_) : x(x_), y(y_) {}
};
struct vec4 {
    float x, y, z, w;
};
inline vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline vec2 operator*(vec2 a, float s) { return {a.x * s, a.y * s}; }
inline vec2 operator/(vec2 a, float s) { return {a.x / s, a.y / s}; }
inline float length(vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline float dot(vec2 a, vec2 b) { return a.x * b.x + a.y * b.y; }
// Unqualified calls in the shared text find this overload before the C library's integer abs,
// which would cut fractions off.
inline float abs(float a) { return std::fabs(a); }
inline vec2 abs(vec2 a) { return {std::fabs(a.x), std::fabs(a.y)}; }
inline float max(float a, float b) { return a > b ? a : b; }
inline float min(float a, float b) { return a < b ? a : b; }
inline vec2 max(vec2 a, float b) { return {max(a.x, b), max(a.y, b)}; }
inline float clamp(float v, float lo, float hi) { return min(max(v, lo), hi); }
inline float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
// Floors as GLSL does, unlike std::fmod, so negative angles wrap upwards: mod(-30, 360) is 330.
inline float mod(float a, float b) { return a - b * std::floor(a / b); }
inline float atan(float y, float x) { return std::atan2(y, x); }
inline float sin(float a) { return std::sin(a); }
inline float cos(float a) { return std::cos(a); }

// GLSL sees HL_INLINE through a #define the backend puts before the text.
#define HL_INLINE inline
// Variadic because commas in the code split it into several arguments. Stringizing leaves
// HL_INLINE unexpanded for the shader, and comments are gone before the text becomes a string.
#define HL_SDF_SOURCE(...) \
    __VA_ARGS__            \
    inline constexpr const char* kSpriteShapeGlsl = #__VA_ARGS__;

HL_SDF_SOURCE(
HL_INLINE float sdBox(vec2 p, vec2 b, float r) {
    // Shrinks the box by r, which the last subtraction restores, so rounding keeps the outer size
    // b.
    vec2 q = abs(p) - b + vec2(r, r);
    // The first term measures points outside the shrunken box, the second those inside it.
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
HL_INLINE float sdRing(vec2 p, vec2 c, float radius, float t) {
    return abs(length(p - c) - radius) - t * 0.5;
}
HL_INLINE float sdSegmentSide(vec2 p, vec2 a, vec2 b) {
    vec2 e = b - a;
    vec2 w = p - a;
    // Clamping keeps the nearest point between the ends; a and b must differ, or this divides by
    // zero.
    float h = clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    float d = length(w - e * h);
    // The cross product is positive to the left of a towards b, so that side counts as inside and
    // swapping the ends would flip the sign.
    return (e.x * w.y - e.y * w.x) > 0.0 ? -d : d;
}
HL_INLINE float sdTriangle(vec2 p, float corner) {
    float r = 0.5 - corner;
    float k = 1.7320508;
    p.x = abs(p.x) - r;
    p.y = p.y + 0.5 * r / k + 0.08;
    // Reflects points nearer a slanted side onto the base, so one edge test serves all three
    // sides.
    if (p.x + k * p.y > 0.0) p = vec2(p.x - k * p.y, -k * p.x - p.y) * 0.5;
    p.x = p.x - clamp(p.x, -2.0 * r, 0.0);
    return -length(p) * sign(p.y) - corner;
}
HL_INLINE float sdArc(vec2 p, float t, float opening, float start, float dashes) {
    float radius = 0.5 - t * 0.5;
    float a = atan(p.y, p.x) * 57.29578;
    float rel = mod(a - start, 360.0);
    float band = abs(length(p) - radius) - t * 0.5;
    if (dashes >= 1.0) {
        // A full ring cut into `dashes` strokes, each centred on the start angle plus whole
        // sectors, filling three fifths of its sector.
        float sector = 360.0 / dashes;
        // Degrees from the nearest stroke's centre, less its half width. With 4 dashes the sector
        // is 90: rel 350 gives 10 - 27 = -17, inside; rel 40 gives 13, in a gap.
        float off = abs(mod(rel + sector * 0.5, sector) - sector * 0.5) - sector * 0.3;
        // Degrees become arc length at this radius, comparable with band.
        return max(band, off * 0.01745329 * length(p));
    }
    if (opening >= 360.0 || rel <= opening) return band;
    float s = start * 0.01745329;
    float e = (start + opening) * 0.01745329;
    float ds = length(p - vec2(cos(s), sin(s)) * radius);
    float de = length(p - vec2(cos(e), sin(e)) * radius);
    // Beyond the opening the nearer end point counts, which gives the arc round caps.
    return min(ds, de) - t * 0.5;
}
HL_INLINE float sdStar(vec2 p, float points, float inner) {
    float sector = 6.2831853 / points;
    // The swapped arguments measure the angle from straight up, which puts the first point at the
    // top.
    float a = atan(p.x, p.y);
    // Folds every sector onto the one around zero: with 5 points, 80 degrees becomes 8.
    float b = mod(a + sector * 0.5, sector) - sector * 0.5;
    float r = length(p);
    vec2 q = vec2(r * cos(b), abs(r * sin(b)));
    vec2 v = vec2(cos(sector * 0.5), sin(sector * 0.5)) * (0.5 * inner);
    // Runs from tip to inner corner, in that order, so that the star's centre falls on the
    // negative side.
    return sdSegmentSide(q, vec2(0.5, 0.0), v);
}
HL_INLINE float sdSegment(vec2 p, vec2 a, vec2 b) {
    vec2 e = b - a;
    vec2 w = p - a;
    float h = clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    return length(w - e * h);
}
HL_INLINE float sdPolygon(vec2 p, float sides, float turn, float corner) {
    float sector = 6.2831853 / sides;
    float a = atan(p.x, p.y) + turn * 0.01745329;
    float b = mod(a + sector * 0.5, sector) - sector * 0.5;
    float r = length(p);
    float apothem = (0.5 - corner) * cos(sector * 0.5);
    // r * cos(b) is the reach along the normal of the nearest side. Four sides without a corner
    // have an apothem of about 0.354.
    return r * cos(b) - apothem - corner;
}
HL_INLINE float sdPuff(vec2 p, float lobes, float lobe) {
    float sector = 6.2831853 / lobes;
    float r = length(p);
    float a = atan(p.y, p.x) + 1.5707963;
    float b = mod(a + sector * 0.5, sector) - sector * 0.5;
    vec2 q = vec2(r * cos(b), r * sin(b));
    // Each lobe touches the 0.5 circle: a lobe of 0.2 is centred 0.3 out.
    float d = length(q - vec2(0.5 - lobe, 0.0)) - lobe;
    // A central disc fills the gap between the lobes.
    return min(d, r - (0.5 - lobe) * 0.95);
}
HL_INLINE float shapeDistance(int kind, vec2 p, vec4 prm) {
    if (kind == 1) return length(p) - 0.5;
    // The centre line moves in by half the thickness, so the outer edge stays at 0.5.
    if (kind == 2) return sdRing(p, vec2(0.0, 0.0), 0.5 - max(prm.x, 0.02) * 0.5, max(prm.x, 0.02));
    if (kind == 3) {
        float w = prm.y > 0.0 ? prm.y * 0.5 : 0.5;
        return sdBox(p, vec2(w, 0.5), min(prm.x, w));
    }
    if (kind == 4) {
        float t = prm.x > 0.0 ? prm.x : 0.3;
        return sdBox(p, vec2(0.5, t * 0.5), min(prm.y, t * 0.5));
    }
    if (kind == 5) return sdTriangle(p, prm.x);
    if (kind == 6) {
        float s = prm.x > 0.0 ? prm.x : 0.18;
        float h = prm.y > 0.0 ? prm.y : 0.4;
        // The shaft ends where the head begins: with h = 0.4 it spans x from -0.5 to 0.1.
        float shaft = sdBox(p - vec2(-h * 0.5, 0.0), vec2(0.5 - h * 0.5, s * 0.5), 0.0);
        // Normal of the head's slanted edge, which runs from the tip at x = 0.5 to a half height
        // of 0.45 at the back.
        vec2 n = vec2(0.45, h) / length(vec2(0.45, h));
        float head = max(0.5 - h - p.x, dot(vec2(p.x - 0.5, abs(p.y)), n));
        return min(shaft, head);
    }
    if (kind == 7) return sdArc(p, prm.x > 0.0 ? prm.x : 0.1, prm.y > 0.0 ? prm.y : 180.0, prm.z, prm.w);
    if (kind == 8) {
        float arms = prm.x > 0.0 ? prm.x : 3.0;
        float twist = prm.y > 0.0 ? prm.y : 1.5;
        float r = length(p);
        float a = atan(p.y, p.x);
        float band = sin(arms * a - twist * r * 6.2831853) * 0.5 + 0.5;
        // Arms are where band exceeds 0.55; the scaling makes this only an approximate distance.
        return max(r - 0.5, (0.55 - band) * 0.25 * (0.3 + r));
    }
    if (kind == 9) return sdPuff(p, prm.x > 0.0 ? prm.x : 5.0, prm.y > 0.0 ? prm.y : 0.2);
    if (kind == 10) {
        float t = prm.x > 0.0 ? prm.x : 0.2;
        // Turns the point by 45 degrees so that two upright bars draw a diagonal cross.
        vec2 q = vec2((p.x + p.y) * 0.7071068, (p.y - p.x) * 0.7071068);
        return min(sdBox(q, vec2(0.5, t * 0.5), 0.0), sdBox(q, vec2(t * 0.5, 0.5), 0.0));
    }
    if (kind == 11) return length(p) - (prm.x > 0.0 ? prm.x : 0.15);
    if (kind == 12) {
        float t = prm.x > 0.0 ? prm.x : 0.09;
        float body = sdBox(p - vec2(0.0, -0.17), vec2(0.34, 0.27), 0.06);
        float shackle = max(sdRing(p, vec2(0.0, 0.14), 0.2, t), 0.14 - p.y);
        // Legs span y from -0.01 to 0.15, overlapping both the body's top at 0.10 and the half
        // ring from 0.14 up.
        float legs = sdBox(vec2(abs(p.x) - 0.2, p.y - 0.07), vec2(t * 0.5, 0.08), 0.0);
        return min(body, min(shackle, legs));
    }
    if (kind == 13) return sdStar(p, prm.x > 0.0 ? prm.x : 5.0, prm.y > 0.0 ? prm.y : 0.45);
    if (kind == 14 || kind == 15) return length(p) - 0.5;
    if (kind == 16) return sdPolygon(p, prm.x >= 3.0 ? prm.x : 4.0, prm.y, clamp(prm.z, 0.0, 0.2));
    if (kind == 17) {
        float t = prm.x > 0.0 ? prm.x : 0.3;
        return min(sdBox(p, vec2(0.5, t * 0.5), 0.0), sdBox(p, vec2(t * 0.5, 0.5), 0.0));
    }
    if (kind == 18) {
        float t = prm.x > 0.0 ? prm.x : 0.16;
        vec2 knee = vec2(-0.1, -0.3);
        return min(sdSegment(p, vec2(-0.42, 0.0), knee), sdSegment(p, knee, vec2(0.42, 0.34))) - t * 0.5;
    }
    // Kind 0 and any unmatched number end here as the full square.
    return sdBox(p, vec2(0.5, 0.5), 0.0);
}
HL_INLINE float shapeDetail(int kind, vec2 p) {
    // A positive distance means no feature here, so other kinds stay uncut.
    if (kind != 14 && kind != 15) return 1.0;
    float eyes = length(vec2(abs(p.x) - 0.16, p.y - 0.1)) - 0.065;
    float mouth = 1.0;
    // Keeps only the ring's part below y = -0.06, a smile; the other face keeps the top of a lower
    // ring.
    if (kind == 14) mouth = max(sdRing(p, vec2(0.0, 0.02), 0.24, 0.07), p.y + 0.06);
    else mouth = max(sdRing(p, vec2(0.0, -0.34), 0.2, 0.07), -0.24 - p.y);
    return min(eyes, mouth);
}
)

#undef HL_SDF_SOURCE
#undef HL_INLINE

}  // namespace engine::sdf
