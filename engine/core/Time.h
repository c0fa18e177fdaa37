#pragma once
// Frame time as the world sees it: scaled and unscaled, the global time scale and the fixed step.
#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0.0f;          // scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;  // wall seconds of this frame
    double time = 0.0;               // scaled seconds since the world started
    double unscaledTime = 0.0;
    float timeScale = 1.0f;          // 0 pauses scaled waits and fixed steps
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long stall never runs more fixed steps than this covers
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
    int targetFrameRate = 60;
};

}  // namespace engine
