/*
 * Snaps positions to halves, turns loose floats into bounded 16-bit integers, samples easing
 * curves and mixes colour values. The functions change no shared state, but the curve sampler
 * reads its step and the colour mixer its overrides from GameData. Mixing is the longest path: it
 * folds the inputs into a running mean on a circle of six, lets overrides pull that mean after
 * each colour, and rounds to a hue once at the end.
 */
#include "game/beams/LasersMath.h"

#include <algorithm>
#include <cmath>

#include "engine/object/PerWorld.h"
#include "game/colour/GameData.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

// Rounds the magnitude and puts the sign back through f / m, so both sides of zero behave alike:
// 1.3 gives 1.5 and -1.3 gives -1.5. The edges of the middle band go to the whole number, 0.25 to
// 0 and 0.75 to 1.
float LasersMath::RoundPosition(float f) {
    // Zero leaves early because f / m below would be 0 / 0.
    if (f == 0.0f) return 0.0f;
    const float m = std::fabs(f);
    const float r = std::fabs(std::fmod(f, 1.0f));
    float magnitude;
    if (r <= 0.25f) magnitude = std::floor(m);
    else if (r >= 0.75f) magnitude = std::ceil(m);
    else magnitude = std::floor(m) + 0.5f;
    return f / m * magnitude;
}

Vec2 LasersMath::RoundPosition(Vec2 v) { return {RoundPosition(v.x), RoundPosition(v.y)}; }

Vec2 LasersMath::RoundPosition(Vec2 v, bool Int) {
    if (!Int) return RoundPosition(v);
    return {std::nearbyint(v.x), std::nearbyint(v.y)};  // default rounding mode: halves to even
}

bool LasersMath::areEqualRotation(Vec3 x, Vec3 y) {
    return std::fabs(x.x - y.x) < 5.0f && std::fabs(x.y - y.y) < 5.0f && std::fabs(x.z - y.z) < 5.0f;
}

// Shifts by a single turn, so the result lies in -180..180 only for input within -540..540; 270
// becomes -90.
float LasersMath::StandardizeRotation(float angle) {
    if (angle > 180.0f) return angle - 360.0f;
    if (angle < -180.0f) return angle + 360.0f;
    return angle;
}

// Takes the smallest of the plain gap and the gap one turn either way: 350 and 10 give 340, 700
// and 20, so 20.
float LasersMath::getDifferenceBetweenRotations(float a, float b) {
    return std::fmin(std::fabs(a - b), std::fmin(std::fabs(a - b + 360.0f), std::fabs(a - b - 360.0f)));
}

int16_t LasersMath::Round(float f) {
    // Authored angles and counts can be anything a file holds; a value past the 16-bit range
    // saturates rather than wrapping into an unrelated one (and NaN counts as zero).
    if (std::isnan(f)) return 0;
    const float rest = std::fmod(f, 1.0f);
    // fmod keeps the sign, so a negative value takes the floor branch: 2.4 gives 2, 2.5 gives 3
    // and -1.2 gives -2.
    const float rounded = rest <= 0.49f ? std::floor(f) : std::ceil(f);
    return static_cast<int16_t>(std::clamp(rounded, -32768.0f, 32767.0f));
}

float LasersMath::RoundPrecise(float f) {
    return static_cast<float>(std::round(static_cast<double>(f) * 100.0) / 100.0);
}

Vec2 LasersMath::RoundVectorPrecise(Vec2 v) { return {RoundPrecise(v.x), RoundPrecise(v.y)}; }

float LasersMath::Abs(float v) { return std::fabs(v); }
int LasersMath::Abs(int v) { return v < 0 ? -v : v; }
int16_t LasersMath::Abs(int16_t v) { return static_cast<int16_t>(v < 0 ? -v : v); }

float LasersMath::GetSign(float x) { return x / std::fabs(x); }

Vec2 LasersMath::normalizeVector(Vec2 v) { return {v.x / std::fabs(v.x), v.y / std::fabs(v.y)}; }

namespace {

// The curves map 0 to 0 and 1 to 1, so a sampled curve still meets both its ends. Circular is a
// quarter circle that rises early: 0.5 gives about 0.87.
float curveValue(NormalizationFunc f, float t) {
    switch (f) {
        case NormalizationFunc::Parabolic: return t * t;
        case NormalizationFunc::Circular: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case NormalizationFunc::Sqrt: return std::sqrt(t);
        default: return t;
    }
}

bool isCurved(NormalizationFunc f) {
    return f == NormalizationFunc::Parabolic || f == NormalizationFunc::Circular || f == NormalizationFunc::Sqrt;
}

int curvePointCount() {
    // Rounded to the nearest whole number because the float quotient can land just below one. A
    // step of 0.1 gives 10 intervals, and the extra 1 makes 11 points with both ends.
    return static_cast<int>(std::nearbyint(1.0f / GameData::globalCurvePrecision)) + 1;
}

}  // namespace

std::vector<Vec2> LasersMath::getCurvePoints(Vec2 Start, Vec2 Finish, NormalizationFunc Normalize) {
    if (Normalize == NormalizationFunc::Linear) return {Start, Finish};
    if (!isCurved(Normalize)) return {Vec2{0, 0}, Vec2{1, 1}};
    const float p = GameData::globalCurvePrecision;
    const int n = curvePointCount();
    std::vector<Vec2> points;
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = p * static_cast<float>(i);
        // x advances evenly and only y follows the curve: from (0,0) to (2,4), Parabolic at t =
        // 0.5 gives (1,1).
        points.push_back({Start.x + (Finish.x - Start.x) * t, Start.y + (Finish.y - Start.y) * curveValue(Normalize, t)});
    }
    return points;
}

std::vector<Vec2> LasersMath::getCurvePoints(NormalizationFunc Normalize) {
    if (!isCurved(Normalize)) return {Vec2{0, 0}, Vec2{1, 1}};
    const float p = GameData::globalCurvePrecision;
    const int n = curvePointCount();
    std::vector<Vec2> points;
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = p * static_cast<float>(i);
        points.push_back({t, curveValue(Normalize, t)});
    }
    return points;
}

int16_t LasersMath::GetAverageColor(const int16_t* colors, size_t count) {
    if (count == 0) return 6;
    float m = colors[0];
    // The overrides in force are the stepped world's; plain colour arithmetic outside any world
    // (tools, tests) mixes without them.
    static const std::vector<ColorOverride> kNoOverrides;
    const std::vector<ColorOverride>& overrides = engine::currentWorld() ? GameData::currentOverrides : kNoOverrides;
    for (size_t i = 1; i < count; ++i) {
        const float c = colors[i];
        const float d = m - c;
        float a = m;
        float b = c;
        // Moves one of the two values down a turn when that brings them closer round the circle.
        // For 5 then 1, the 5 becomes -1 and the mean is 0, not 3.
        if (std::fabs(d) <= std::fabs(d + 6.0f)) {
            if (std::fabs(d) > std::fabs(d - 6.0f)) a = m - 6.0f;
        } else {
            b = c - 6.0f;
        }
        const float fi = static_cast<float>(i);
        // The mean already stands for i colours, so it weighs i against the new one.
        m = (a * fi + b) / (fi + 1.0f);
        for (const ColorOverride& o : overrides) {
            static constexpr float kOffsets[] = {-12.0f, -6.0f, 0.0f, 6.0f, 12.0f};
            for (float offset : kOffsets) {
                const float s = m + offset;
                const float target = o.Color;
                const float delta = std::fabs(s - target);
                // Each override pulls at most once per colour, at the first offset that brings the
                // mean within 1 of its target. The lower bound leaves a mean that is already there
                // alone and keeps a zero out of GetSign.
                if (delta >= 0.1f && delta <= 1.0f) {
                    m = m + o.priority * GetSign(target - s);
                    break;
                }
            }
        }
    }
    int result;
    if (m >= 0.0f) {
        result = Round(m);
    } else {
        // A negative mean is read one turn up, and 6 is folded to 5 rather than 0: colours 0 and 5
        // average -0.5, which becomes 5.5, rounds to 6 and ends as 5.
        const int r = Round(m + 6.0f);
        result = r > 5 ? r - 1 : r;
    }
    // An override can pull the mean off the circle; bring it back onto a hue.
    if (result < 0 || result > 5) result = ((result % 6) + 6) % 6;
    return static_cast<int16_t>(result);
}

// Wraps by one turn, so a hue stays in 0..5 for a delta within -6..6: 5 + 2 gives 1 and 1 - 3
// gives 4.
int16_t LasersMath::IncreaseColor(int16_t Color, int16_t deltaValue) {
    const int s = Color + deltaValue;
    if (s >= 6) return static_cast<int16_t>(s - 6);
    if (s < 0) return static_cast<int16_t>(s + 6);
    return static_cast<int16_t>(s);
}

}  // namespace game
