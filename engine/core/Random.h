#pragma once
// Seedable uniform random numbers; one seed per run, logged so a run can be replayed.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }

    void setSeed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float value();
    uint64_t nextBits();

private:
    uint64_t seed_ = 1;
    uint64_t state_[2] = {0, 0};
};

}  // namespace engine
