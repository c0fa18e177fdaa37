/*
 * Registers the curve's fields by name for reflection and evaluates the curve at a given time.
 * Evaluation orders the keys if they need it, holds the end values outside them, then blends the
 * two keys around the time.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_RECORD(CurveKey) {
    type.field<&CurveKey::time>("time");
    type.field<&CurveKey::value>("value");
    type.field<&CurveKey::inTangent>("inTangent");
    type.field<&CurveKey::outTangent>("outTangent");
}

HL_REGISTER_RECORD(AnimationCurve) { type.field<&AnimationCurve::keys>("keys"); }

float AnimationCurve::evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    // Sorting a copy only when needed keeps the usual (ordered) curve free of allocation.
    const bool ordered = std::is_sorted(keys.begin(), keys.end(),
                                        [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    std::vector<CurveKey> sorted;
    const std::vector<CurveKey>* k = &keys;
    if (!ordered) {
        sorted = keys;
        // The stable sort leaves keys that share a time in their authored order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
        k = &sorted;
    }
    const std::vector<CurveKey>& list = *k;
    // Written as a negated comparison so that a NaN time also returns here, with the first value.
    if (!(time > list.front().time)) return list.front().value;
    if (!(time < list.back().time)) return list.back().value;
    size_t i = 1;
    while (i < list.size() && list[i].time < time) ++i;
    const CurveKey& a = list[i - 1];
    const CurveKey& b = list[i];
    const float span = b.time - a.time;
    if (!(span > 0.0f)) return b.value;
    const float t = (time - a.time) / span;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Tangents are slopes per unit of time, so span scales them to the 0 to 1 range of t. On the
    // default line at time 0.5 the terms are 0 + 0.125 + 0.5 - 0.125 = 0.5.
    const float v = h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
    return std::isfinite(v) ? v : a.value;
}

}  // namespace engine
