#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; back and elastic curves
// overshoot on the way).
#include <cstdint>

#include "engine/reflect/EnumNames.h"

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

HL_ENUM(Ease, {"Linear", 0}, {"InQuad", 1}, {"OutQuad", 2}, {"InOutQuad", 3}, {"InCubic", 4},
        {"OutCubic", 5}, {"InOutCubic", 6}, {"InQuart", 7}, {"OutQuart", 8}, {"InOutQuart", 9},
        {"InQuint", 10}, {"OutQuint", 11}, {"InOutQuint", 12}, {"InSine", 13}, {"OutSine", 14},
        {"InOutSine", 15}, {"InExpo", 16}, {"OutExpo", 17}, {"InOutExpo", 18}, {"InCirc", 19},
        {"OutCirc", 20}, {"InOutCirc", 21}, {"InBack", 22}, {"OutBack", 23}, {"InOutBack", 24},
        {"InElastic", 25}, {"OutElastic", 26}, {"InOutElastic", 27}, {"InBounce", 28},
        {"OutBounce", 29}, {"InOutBounce", 30})

// `t` is clamped to 0..1 first.
float ease(Ease curve, float t);

}  // namespace engine
