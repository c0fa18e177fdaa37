#pragma once
// An authored curve from a parameter to a value, for shapes that a designer draws rather than
// types as a formula (how a bent beam leans, how fast something eases). Keys are (time, value)
// with a slope on either side; between two keys the curve is the cubic Hermite spline through
// them, outside the first and last key it holds their values. A curve with no keys is 0
// everywhere; the default curve is the straight line from (0, 0) to (1, 1).
#include <vector>

#include "engine/reflect/Reflect.h"

namespace engine {

struct CurveKey {
    HL_RECORD(CurveKey)
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving it
};

struct AnimationCurve {
    HL_RECORD(AnimationCurve)
    std::vector<CurveKey> keys{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

    // Keys are read in ascending time; authored keys out of order are read as if sorted.
    float evaluate(float time) const;
};

}  // namespace engine
