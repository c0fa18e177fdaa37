#pragma once
// A decimal number held exactly (an integer count of 10^-15), so that a value that counts up in
// equal steps lands on the same digits a person would write, and halves round as written.
#include <cstdint>
#include <string>

namespace game {

class ExactDecimal {
public:
    ExactDecimal() = default;
    // The float as the seven significant digits it carries (12.3f is 12.3, not 12.30000019).
    static ExactDecimal fromFloat(float value);

    ExactDecimal& operator+=(const ExactDecimal& other) {
        units_ += other.units_;
        return *this;
    }
    // Rounded to one decimal place, halves away from zero: "7.3", "-0.5", "12.0".
    std::string toOneDecimal() const;

private:
    static constexpr int kScaleDigits = 15;
    __int128 units_ = 0;
};

}  // namespace game
