// The portable float text must match the standard library's exactly: saved files and dump hashes
// are written with it on the web and compared with the desktop's.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/core/FloatText.h"

namespace {

// The reference text. to_chars writes the shortest form that reads back as the same float and adds
// no terminator, so the string's end comes from the returned pointer.
std::string standardText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

TEST(FloatText, PortableTextMatchesToCharsOverManyFloats) {
    // Picks the edges of the format: the largest float, the smallest normal and subnormal ones,
    // 2^24, both zeros and both infinities, along with everyday decimals.
    const float named[] = {0.1f, 0.5f, 1.0f, 12.5f, -0.25f, 100000.0f, 1e6f, 123456.0f, 1234567.0f, 1e-4f, 0.001f,
                           3.4028235e38f, 1.1754944e-38f, 1e-45f, 16777216.0f, 0.3f, 2.0f / 3.0f, -0.0f, 0.0f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float v : named) EXPECT_EQ(engine::portable::floatText(v), standardText(v)) << "value " << standardText(v);

    // Every exponent and both binades' edges, plus the lattice values the game writes most.
    std::mt19937 random(7);
    // Stops the loop after ten failures, so a broken conversion does not flood the output. The
    // fixed seed makes a failure repeatable.
    int mismatches = 0;
    for (int i = 0; i < 200000 && mismatches < 10; ++i) {
        // Random bits, not random values, so tiny and huge exponents come up as often as those
        // near 1.
        const float v = std::bit_cast<float>(static_cast<uint32_t>(random()));
        // Roughly one pattern in 256 is a NaN, and these are left out of the comparison.
        if (std::isnan(v)) continue;
        if (engine::portable::floatText(v) != standardText(v)) {
            ADD_FAILURE() << "bits " << std::bit_cast<uint32_t>(v) << ": portable " << engine::portable::floatText(v)
                          << ", standard " << standardText(v);
            ++mismatches;
        }
    }
    for (int i = -400; i <= 400; ++i) {
        const float v = static_cast<float>(i) * 0.05f;
        EXPECT_EQ(engine::portable::floatText(v), standardText(v));
        // Integer division gives exponents from -133 to 133. Those below -126 are subnormal, and
        // from 128 up the result is infinity, whose neighbour towards zero is the largest finite
        // float.
        const float p = std::ldexp(1.0f, i / 3);
        EXPECT_EQ(engine::portable::floatText(p), standardText(p));
        // The float just under a normal power of two lies where the spacing changes, which makes
        // it a hard case for shortest text.
        EXPECT_EQ(engine::portable::floatText(std::nextafter(p, 0.0f)), standardText(std::nextafter(p, 0.0f)));
    }
}

TEST(FloatText, PortableReadingAcceptsWhatTheStandardFixedReadingAccepts) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"12.5", true, 12.5f}, {"-0.25", true, -0.25f}, {".5", true, 0.5f}, {"3.", true, 3.0f}, {"0", true, 0.0f},
        {"007", true, 7.0f},   {"", false, 0},          {"-", false, 0},    {".", false, 0},    {"1e5", false, 0},
        {"+1", false, 0},      {" 1", false, 0},        {"1 ", false, 0},   {"1.2.3", false, 0}, {"0x10", false, 0},
        {"abc", false, 0},     {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        // Both parsers run over the same table, so they must agree on what is refused as well as
        // on values.
        for (int portable = 0; portable < 2; ++portable) {
            // No accepted case has this value, so a parser that reports success without writing a
            // result is caught.
            float out = -99.0f;
            const bool ok = portable ? engine::portable::parseFixedFloat(c.text, out) : engine::parseFixedFloat(c.text, out);
            EXPECT_EQ(ok, c.ok) << '"' << c.text << "\" portable=" << portable;
            if (c.ok && ok) {
                EXPECT_EQ(out, c.value) << c.text;
            }
        }
    }
    // A run of digits too long for a float is out of range either way.
    const std::string huge(60, '9');
    // Sixty nines are about 1e60, while the largest float is near 3.4e38.
    float out = 0.0f;
    EXPECT_FALSE(engine::parseFixedFloat(huge, out));
    EXPECT_FALSE(engine::portable::parseFixedFloat(huge, out));
}

}  // namespace
