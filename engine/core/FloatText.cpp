#include "engine/core/FloatText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libc++ before 14 declares no float std::to_chars / std::from_chars.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define HALFLIGHT_FLOAT_CHARCONV 0
#else
#define HALFLIGHT_FLOAT_CHARCONV 1
#endif

namespace engine {

namespace portable {

std::string floatText(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0.0f) return std::signbit(value) ? "-0" : "0";

    // The fewest significant digits that read back as the same float. printf gives the nearest
    // decimal of each length (ties to even, as the standard's shortest form has them); just
    // above a power of two the floats below are closer together than those above, so where the
    // nearest does not read back, its neighbour one unit up or down may.
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(static_cast<double>(value));
    long long mantissa = 0;
    int exponent = 0;
    for (int digitsWanted = 1; digitsWanted <= 9 && mantissa == 0; ++digitsWanted) {
        char sci[32];
        std::snprintf(sci, sizeof sci, "%.*e", digitsWanted - 1, magnitude);
        long long nearest = 0;
        for (const char* p = sci; *p && *p != 'e'; ++p)
            if (*p != '.') nearest = nearest * 10 + (*p - '0');
        const int last = std::atoi(std::strchr(sci, 'e') + 1) - (digitsWanted - 1);  // exponent of the last digit
        for (long long candidate : {nearest, nearest - 1, nearest + 1}) {
            char text[48];
            std::snprintf(text, sizeof text, "%llde%d", candidate, last);
            if (candidate > 0 && std::strtof(text, nullptr) == static_cast<float>(magnitude)) {
                mantissa = candidate;
                exponent = last;
                break;
            }
        }
    }
    std::string digits = std::to_string(mantissa);
    exponent += static_cast<int>(digits.size()) - 1;  // now of the leading digit
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::string exponentForm = digits.substr(0, 1);
    if (count > 1) exponentForm += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    exponentForm += tail;

    std::string plainForm;
    if (exponent >= count - 1) {
        // A whole number in plain form is written with all its digits, as the float holds it
        // (134217728, not 134217730): the length is the same either way.
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", magnitude);
        plainForm = whole;
    } else if (exponent >= 0) {
        plainForm = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
    } else {
        plainForm = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    const std::string& shortest = exponentForm.size() < plainForm.size() ? exponentForm : plainForm;
    return negative ? "-" + shortest : shortest;
}

bool parseFixedFloat(std::string_view text, float& out) {
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
    if (rest.empty()) return false;
    // The special values read as the standard reading takes them, in any case.
    const auto special = [&](std::string_view word) {
        if (rest.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if ((rest[i] | 0x20) != word[i]) return false;
        return true;
    };
    const bool named = special("inf") || special("infinity") || special("nan");
    if (!named) {
        size_t digits = 0;
        bool point = false;
        for (char c : rest) {
            if (c >= '0' && c <= '9') ++digits;
            else if (c == '.' && !point) point = true;
            else return false;
        }
        if (digits == 0) return false;
    }
    const std::string copy(text);
    errno = 0;
    const float value = std::strtof(copy.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(value) || value == 0.0f)) return false;
    out = value;
    return true;
}

}  // namespace portable

std::string floatText(float value) {
#if HALFLIGHT_FLOAT_CHARCONV
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
#else
    return portable::floatText(value);
#endif
}

bool parseFixedFloat(std::string_view text, float& out) {
#if HALFLIGHT_FLOAT_CHARCONV
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc{} || end != text.data() + text.size()) return false;
    out = value;
    return true;
#else
    return portable::parseFixedFloat(text, out);
#endif
}

}  // namespace engine
