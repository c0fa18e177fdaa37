/*
 * Reads a script of one command per line and rejects it at the first malformed line, naming file
 * and line number. Each line is stripped of its comment, split into words and passed to a check of
 * its verb, argument count and value ranges. Commands that pass are kept in order with their line
 * numbers. What needs a running world, such as whether an object path exists, is not looked at
 * here.
 */
#include "app/script/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "app/script/ScriptInput.h"
#include "engine/core/FileRead.h"
#include "engine/core/Utf8.h"

namespace cli {
namespace {

// A decimal number, finite as a double.
bool isNumber(const std::string& text, double& value) {
    // Without this test an empty string would pass as 0: strtod stops at once, and the end it
    // reports is already the terminator.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // All three tests are needed: the first refuses trailing text such as `3px`, the second values
    // out of range such as `1e999`, and the last `inf` and `nan`, which strtod reads without an
    // error.
    return *end == '\0' && errno == 0 && std::isfinite(value);
}

// Digits only, so signs and blanks are refused. Nine digits at most keep the value within
// 999999999, which fits a 32-bit long or int; the atol and atoi calls on checked text therefore
// cannot overflow.
bool isCount(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number from `min` to `max`.
bool isCountIn(const std::string& text, long min, long max) {
    return isCount(text) && std::atol(text.c_str()) >= min && std::atol(text.c_str()) <= max;
}

bool isScreenSide(const std::string& text) { return isCountIn(text, 1, kMaxScreenSide); }

// strtoll skips leading blanks and takes a plus sign, so the last test refuses those: `-5` passes,
// `+5` does not. The limits are compared in long long, where 2147483648 is still held exactly and
// can be seen to be too large for a 32-bit int.
bool isInt(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0 && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() &&
           text.find_first_of(" \t+") == std::string::npos;
}

const std::string kFrameBound = "a frame count from 1 to " + std::to_string(kMaxFrames);

// Checks only the first `count` arguments, which must exist, so arity has to be tested beforehand.
// A drag passes 4 and leaves its optional frame count to the caller. The result is empty when all
// are in range, and the bound itself is allowed.
std::string boardNumbers(const std::vector<std::string>& args, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        double v = 0;
        if (!isNumber(args[i], v)) return "\"" + args[i] + "\" is not a number";
        if (std::fabs(v) > kMaxBoardCoordinate)
            return "\"" + args[i] + "\" is off the board (board positions are within " + std::to_string(static_cast<long>(kMaxBoardCoordinate)) +
                   " units)";
    }
    return {};
}

// An empty string when the command is well formed, else what is wrong.
std::string check(const ScriptCommand& c) {
    const size_t n = c.args.size();
    // Each branch calls this first, because the tests after it index the arguments without looking
    // at their number. A new command must keep that order.
    auto arity = [&](size_t min, size_t max, const char* form) -> std::string {
        return n < min || n > max ? std::string("expected \"") + form + "\"" : "";
    };
    if (c.verb == "frames") {
        if (auto e = arity(1, 1, "frames N"); !e.empty()) return e;
        // Zero frames are accepted here, while the frame counts of settle and the drags start at
        // 1.
        if (!isCountIn(c.args[0], 0, kMaxFrames))
            return "\"" + c.args[0] + "\" is not a frame count from 0 to " + std::to_string(kMaxFrames);
    } else if (c.verb == "settle") {
        if (auto e = arity(0, 1, "settle [MAX_FRAMES]"); !e.empty()) return e;
        if (n == 1 && !isCountIn(c.args[0], 1, kMaxFrames)) return "\"" + c.args[0] + "\" is not " + kFrameBound;
    } else if (c.verb == "seconds") {
        if (auto e = arity(1, 1, "seconds T"); !e.empty()) return e;
        // Beyond this the frame count would not fit the frame bound (nor an int).
        constexpr double kMaxSeconds = kMaxFrames / 60.0;
        // isNumber has already refused NaN, which would otherwise slip through both comparisons.
        double v = 0;
        if (!isNumber(c.args[0], v) || v < 0 || v > kMaxSeconds)
            return "\"" + c.args[0] + "\" is not a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxSeconds));
    } else if (c.verb == "tap") {
        if (auto e = arity(2, 2, "tap X Y"); !e.empty()) return e;
        if (auto e = boardNumbers(c.args, 2); !e.empty()) return e;
    } else if (c.verb == "tap-object") {
        if (auto e = arity(1, 1, "tap-object PATH"); !e.empty()) return e;
    } else if (c.verb == "drag") {
        if (auto e = arity(4, 5, "drag X1 Y1 X2 Y2 [FRAMES]"); !e.empty()) return e;
        if (auto e = boardNumbers(c.args, 4); !e.empty()) return e;
        if (n == 5 && !isCountIn(c.args[4], 1, kMaxFrames)) return "\"" + c.args[4] + "\" is not " + kFrameBound;
    } else if (c.verb == "tap-ui") {
        if (auto e = arity(1, 1, "tap-ui PATH"); !e.empty()) return e;
    } else if (c.verb == "drag-screen") {
        if (auto e = arity(4, 5, "drag-screen X1 Y1 X2 Y2 [FRAMES]"); !e.empty()) return e;
        for (size_t i = 0; i < 4; ++i) {
            double v = 0;
            // Positions here are fractions of the screen and not board units, so both ends, 0 and
            // 1, are valid.
            if (!isNumber(c.args[i], v) || v < 0 || v > 1) return "\"" + c.args[i] + "\" is not a screen fraction from 0 to 1";
        }
        if (n == 5 && !isCountIn(c.args[4], 1, kMaxFrames)) return "\"" + c.args[4] + "\" is not " + kFrameBound;
    } else if (c.verb == "key") {
        if (auto e = arity(1, 1, "key NAME"); !e.empty()) return e;
        if (!isKeyName(c.args[0])) return "unknown key \"" + c.args[0] + "\"";
    } else if (c.verb == "store-set") {
        if (auto e = arity(3, 3, "store-set KEY int|float|string VALUE"); !e.empty()) return e;
        const std::string& type = c.args[1];
        if (type == "int") {
            if (!isInt(c.args[2])) return "\"" + c.args[2] + "\" is not an int";
        } else if (type == "float") {
            // Checked as the float the store holds: 1e39 is a fine double but no float.
            double v = 0;
            if (!isNumber(c.args[2], v) || !std::isfinite(std::strtof(c.args[2].c_str(), nullptr)))
                return "\"" + c.args[2] + "\" is not a float (a finite number within about 3.4e38)";
        } else if (type != "string") {
            return "the type is int, float or string, not \"" + type + "\"";
        }
    } else if (c.verb == "resize") {
        if (auto e = arity(2, 2, "resize W H"); !e.empty()) return e;
        for (const std::string& a : c.args)
            if (!isScreenSide(a))
                return "\"" + a + "\" is not a screen size in pixels (1 to " + std::to_string(kMaxScreenSide) + ")";
    } else if (c.verb == "load") {
        if (auto e = arity(1, 1, "load SCENE"); !e.empty()) return e;
    } else if (c.verb == "dump") {
        if (auto e = arity(0, 1, "dump [LABEL]"); !e.empty()) return e;
    } else if (c.verb == "quit") {
        if (auto e = arity(0, 0, "quit"); !e.empty()) return e;
    } else {
        return "unknown command \"" + c.verb + "\"";
    }
    return {};
}

}  // namespace

// Splits at the first x: `540x960` gives 540 and 960. `540x960x2` fails because the second part is
// then `960x2`, and `x960` because its first part is empty. The outputs are written only on
// success.
bool parseScreenSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    if (!isScreenSide(w) || !isScreenSide(h)) return false;
    width = std::atoi(w.c_str());
    height = std::atoi(h.c_str());
    return true;
}

// Replaces what `out` held. After a failure it keeps the commands before the bad line, so it
// should be used only when this returns true.
bool Script::parse(const std::string& text, const std::string& fileName, Script& out, std::string& error) {
    out.commands.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so that errors and commands carry the line
        // number an editor shows.
        ++number;
        // The cut is made at the first # wherever it stands, even within a string value:
        // `store-set Name string a#b` stores `a`. It comes before the UTF-8 test, so comments may
        // hold any bytes.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        ScriptCommand command;
        command.line = number;
        if (!(words >> command.verb)) continue;
        // Keys, strings and labels end up in JSON, which holds only UTF-8.
        if (!engine::isValidUtf8(line)) {
            error = fileName + ":" + std::to_string(number) + ": the line is not valid UTF-8";
            return false;
        }
        for (std::string word; words >> word;) command.args.push_back(word);
        // A store string keeps its spaces: everything after the type is the value.
        if (command.verb == "store-set" && command.args.size() > 3 && command.args[1] == "string") {
            // The words are joined again with one space between them, however many the line had.
            // `store-set Title string a b` has four arguments; the third becomes `a b` and the
            // rest are dropped, which leaves the three that check expects. For other types extra
            // words stay and fail there.
            for (size_t i = 3; i < command.args.size(); ++i) command.args[2] += " " + command.args[i];
            command.args.resize(3);
        }
        // Must follow the joining above, or a string of several words would be refused for its
        // argument count.
        if (const std::string problem = check(command); !problem.empty()) {
            error = fileName + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        out.commands.push_back(std::move(command));
    }
    return true;
}

bool Script::load(const std::string& path, Script& out, std::string& error, bool* unreadable) {
    std::string text;
    const engine::FileReadResult read = engine::readRegularFile(path, kMaxScriptBytes, text);
    // Set on success as well as failure, so a caller that passes the pointer can tell a file that
    // could not be read from one with a bad command. Null means the caller does not ask.
    if (unreadable) *unreadable = !read.ok();
    if (!read.ok()) {
        error = "cannot read the script " + path + ": it " + read.problem;
        return false;
    }
    return parse(text, path, out, error);
}

}  // namespace cli
