#pragma once
// The board's arithmetic: the half-unit lattice, the tolerant comparisons every element uses,
// angle helpers, sampled curves, and the mixing of colour values.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/reflect/EnumNames.h"

namespace game {

enum class NormalizationFunc : int32_t { Linear = 0, Parabolic = 1, Circular = 2, Sqrt = 3 };
HL_ENUM(NormalizationFunc, {"Linear", 0}, {"Parabolic", 1}, {"Circular", 2}, {"Sqrt", 3})

class LasersMath {
public:
    // Below this squared length a direction (or the difference of two) counts as zero.
    static constexpr float kZeroSqr = 9.9999994e-11f;

    static float RoundPosition(float f);
    static engine::Vec2 RoundPosition(engine::Vec2 v);
    static engine::Vec2 RoundPosition(engine::Vec2 v, bool Int);
    // Inline: the registry and the beam walk compare positions millions of times a search.
    static bool areEqual(float x, float y) { return std::fabs(x - y) < 0.1f; }
    static bool areEqual(engine::Vec2 x, engine::Vec2 y) { return std::fabs(x.x - y.x) < 0.1f && std::fabs(x.y - y.y) < 0.1f; }
    static bool areEqualRotation(engine::Vec3 x, engine::Vec3 y);
    static float StandardizeRotation(float angle);
    static float getDifferenceBetweenRotations(float a, float b);
    static int16_t Round(float f);
    static float RoundPrecise(float f);
    static engine::Vec2 RoundVectorPrecise(engine::Vec2 v);
    static float Abs(float v);
    static int Abs(int v);
    static int16_t Abs(int16_t v);
    static float GetSign(float x);
    static engine::Vec2 normalizeVector(engine::Vec2 v);
    static std::vector<engine::Vec2> getCurvePoints(engine::Vec2 Start, engine::Vec2 Finish, NormalizationFunc Normalize);
    static std::vector<engine::Vec2> getCurvePoints(NormalizationFunc Normalize);

    template <class T>
    static void Shuffle(std::vector<T>& array, engine::Random& random) {
        for (int i = static_cast<int>(array.size()) - 1; i >= 1; --i) {
            const int j = random.range(0, i);
            std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
        }
    }

    // Exact-equality tests of the beam walk (squared length below kZeroSqr).
    static bool isZero(engine::Vec2 v) { return v.sqrMagnitude() < kZeroSqr; }
    static bool sameVector(engine::Vec2 a, engine::Vec2 b) { return isZero(a - b); }

    // Colour values: 0..5 are hues round a circle, 6 is no colour.
    static int16_t GetAverageColor(const int16_t* incomingLasersColors, size_t count);
    static int16_t GetAverageColor(const std::vector<int16_t>& incomingLasersColors) {
        return GetAverageColor(incomingLasersColors.data(), incomingLasersColors.size());
    }
    static int16_t IncreaseColor(int16_t Color, int16_t deltaValue);
};

}  // namespace game
