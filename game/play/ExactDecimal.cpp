/*
 * Turns a float into a whole count of 10^-15 by way of its printed digits, and prints such a count
 * back to one decimal place, working in integers throughout.
 */
#include "game/play/ExactDecimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

ExactDecimal ExactDecimal::fromFloat(float value) {
    ExactDecimal result;
    // NaN and infinity print no digits to read, so they become zero.
    if (!std::isfinite(value)) return result;
    char text[64];
    std::snprintf(text, sizeof text, "%.7e", static_cast<double>(value));
    // "d.dddddde±XX": seven digits of mantissa and a decimal exponent.
    const bool negative = text[0] == '-';
    const char* p = text + (negative ? 1 : 0);
    __int128 mantissa = 0;
    int digits = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') {
            mantissa = mantissa * 10 + (*p - '0');
            ++digits;
        }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // value = mantissa * 10^(exponent - (digits - 1)); bring it to units of 10^-kScaleDigits.
    int shift = exponent - (digits - 1) + kScaleDigits;
    // 12.3f prints as 1.2300000e+01: mantissa 12300000, digits 8, shift 1 - 7 + 15 = 9, so units_
    // is 12300000 * 10^9.
    for (; shift > 0; --shift) mantissa *= 10;
    for (; shift < 0; ++shift) mantissa /= 10;
    result.units_ = negative ? -mantissa : mantissa;
    return result;
}

std::string ExactDecimal::toOneDecimal() const {
    __int128 step = 1;
    for (int i = 0; i < kScaleDigits - 1; ++i) step *= 10;
    const bool negative = units_ < 0;
    const __int128 magnitude = negative ? -units_ : units_;
    // Rounding the magnitude sends halves away from zero for both signs: 0.25 gives 3 tenths.
    const __int128 tenths = (magnitude + step / 2) / step;
    const long long whole = static_cast<long long>(tenths / 10);
    const int fraction = static_cast<int>(tenths % 10);
    // -0.04 rounds to zero tenths and so loses its sign.
    return (negative && tenths != 0 ? "-" : "") + std::to_string(whole) + "." + std::to_string(fraction);
}

}  // namespace game
