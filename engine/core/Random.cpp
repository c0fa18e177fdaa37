/*
 * Expands one seed into two state words and steps them for repeatable bits; integers and floats
 * are each cut from one draw, so an extra call shifts what later calls get.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::setSeed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // Each call advances x, so the two words differ and cannot both be zero, a state nextBits
    // would never leave.
    state_[0] = splitMix(x);
    state_[1] = splitMix(x);
}

uint64_t Random::nextBits() {
    // xoroshiro128+: small, fast and the same on every platform.
    const uint64_t s0 = state_[0];
    uint64_t s1 = state_[1];
    const uint64_t result = s0 + s1;
    s1 ^= s0;
    state_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    state_[1] = (s1 << 37) | (s1 >> 27);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, since a span such as INT_MIN to INT_MAX overflows int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // For range(-2, 3) the span is 5, so bits of 13 leave 3 and give 1.
    return static_cast<int>(minInclusive + static_cast<int64_t>(nextBits() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both ends can come out.
    return static_cast<float>(nextBits() >> 40) / 16777215.0f;
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
