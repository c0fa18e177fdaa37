/*
 * Turns progress into eased progress through one switch over the curves. ease clamps its input and
 * answers both ends itself, so the formulas only see values strictly between 0 and 1. Many
 * out-curves are the in-curve turned round as 1 - in(1 - t), and the in-out curves, except
 * InOutSine, pass a captureless lambda to inOut. Nothing here keeps state between calls.
 */
#include "engine/tween/Easing.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
// inOut halves its curve, so the pull-back is made stronger first: with 1.70158 the curve dips to
// about -0.1, with this value to about -0.2, which halves to -0.1 again.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas, shifted in t and raised so that neighbours meet at 1. Since n equals d * d, the
// first gives 1 at t = 1/d. For t = 0.5 the second applies: t becomes about -0.045 and the result
// is 0.7656.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float inOut(float (*in)(float), float t) {
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

float inPower(float t, int power) {
    float r = 1.0f;
    for (int i = 0; i < power; ++i) r *= t;
    return r;
}

}  // namespace

float ease(Ease curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t == 0.0f || t == 1.0f) {
        // Every curve starts at 0 and ends at 1; exact ends keep tweens landing on their targets.
        return t;
    }
    switch (curve) {
        case Ease::Linear: return t;
        case Ease::InQuad: return inPower(t, 2);
        case Ease::OutQuad: return 1.0f - inPower(1.0f - t, 2);
        case Ease::InOutQuad: return inOut([](float x) { return x * x; }, t);
        case Ease::InCubic: return inPower(t, 3);
        case Ease::OutCubic: return 1.0f - inPower(1.0f - t, 3);
        case Ease::InOutCubic: return inOut([](float x) { return x * x * x; }, t);
        case Ease::InQuart: return inPower(t, 4);
        case Ease::OutQuart: return 1.0f - inPower(1.0f - t, 4);
        case Ease::InOutQuart: return inOut([](float x) { return x * x * x * x; }, t);
        case Ease::InQuint: return inPower(t, 5);
        case Ease::OutQuint: return 1.0f - inPower(1.0f - t, 5);
        case Ease::InOutQuint: return inOut([](float x) { return x * x * x * x * x; }, t);
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(kPi * t));
        case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo: return inOut([](float x) { return std::pow(2.0f, 10.0f * (x - 1.0f)); }, t);
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc: return inOut([](float x) { return 1.0f - std::sqrt(1.0f - x * x); }, t);
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InOutBack:
            return inOut([](float x) { return x * x * ((kBackInOut + 1.0f) * x - kBackInOut); }, t);
        case Ease::InElastic:
            // The sine has a period of 0.3; the 0.075 in the offset is a quarter of it, which puts
            // a peak exactly at t = 1.
            return -std::pow(2.0f, 10.0f * (t - 1.0f)) * std::sin((t - 1.075f) * (2.0f * kPi) / 0.3f);
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((t - 0.075f) * (2.0f * kPi) / 0.3f) + 1.0f;
        case Ease::InOutElastic:
            return inOut([](float x) {
                return -std::pow(2.0f, 10.0f * (x - 1.0f)) * std::sin((x - 1.075f) * (2.0f * kPi) / 0.3f);
            }, t);
        case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return inOut([](float x) { return 1.0f - outBounce(1.0f - x); }, t);
    }
    // Reached only by a value outside the enumerators, which then behaves as Linear.
    return t;
}

}  // namespace engine
