#pragma once
// Floats as text, the same on every platform: the shortest decimal that reads back as the same
// float (what saved data, board coordinates and dump hashes are written with), and the plain
// decimal reading that catalogue values use. Where the standard library has float
// std::to_chars / std::from_chars they do the work; a library without them (the web build's)
// uses the portable versions below, which give the same text.
#include <string>
#include <string_view>

namespace engine {

// "0.1", "12.5", "-0", "1e+10", "inf", "nan": the shortest text that reads back as `value`, in
// plain or exponent form, whichever is shorter (plain on a tie).
std::string floatText(float value);

// A whole text that is a plain decimal ("12.5", "-0.25", ".5", "3."; no exponent, no '+', no
// spaces) into `out`; false when it is not one or is out of the float range.
bool parseFixedFloat(std::string_view text, float& out);

// The same two on snprintf and strtof, whatever the library has; tests compare them with the
// standard ones.
namespace portable {
std::string floatText(float value);
bool parseFixedFloat(std::string_view text, float& out);
}  // namespace portable

}  // namespace engine
