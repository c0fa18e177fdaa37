/*
 * Turns script text into a list of commands, refusing a malformed one before any can run.
 * Script::load reads the file and hands its text to Script::parse, which splits each line into a
 * verb and its words and passes them to check; the first complaint ends the parse. Arguments stay
 * text in the ScriptCommand: the checks settle their form and range but keep no converted value.
 * The rule for a screen side is shared by the resize command and parseScreenSize.
 */
#include "app/cli/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/cli/ScriptInput.h"

namespace cli {
namespace {

bool isNumber(const std::string& text) {
    // strtod would leave `end` on the terminator of an empty text, which would then pass as a
    // number.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old error would fail a good
    // number. With it cleared, "1e999" is refused here, "5px" by the leftover "px", and "inf" and
    // "nan" by isfinite.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    return *end == '\0' && errno == 0 && std::isfinite(value);
}

// Nine digits at most, so the largest count, 999999999, fits a 32-bit int and atoi can't overflow
// on it. Signs are refused.
bool isCount(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isScreenSide(const std::string& text) {
    return isCount(text) && std::atoi(text.c_str()) >= 1 && std::atoi(text.c_str()) <= kMaxScreenSide;
}

// One leading minus is allowed, then the rule for counts applies, so the range is -999999999 to
// 999999999. A lone "-" leaves an empty text and fails.
bool isInt(const std::string& text) {
    return !text.empty() && isCount(text[0] == '-' ? text.substr(1) : text);
}

// An empty string when the command is well formed, else what is wrong.
std::string check(const ScriptCommand& c) {
    const size_t n = c.args.size();
    // Each branch must run this before it indexes c.args, since only the arity test proves that
    // the arguments are there.
    auto arity = [&](size_t min, size_t max, const char* form) -> std::string {
        return n < min || n > max ? std::string("expected \"") + form + "\"" : "";
    };
    if (c.verb == "frames") {
        if (auto e = arity(1, 1, "frames N"); !e.empty()) return e;
        if (!isCount(c.args[0])) return "\"" + c.args[0] + "\" is not a frame count";
    } else if (c.verb == "settle") {
        if (auto e = arity(0, 1, "settle [MAX_FRAMES]"); !e.empty()) return e;
        if (n == 1 && (!isCount(c.args[0]) || c.args[0] == "0")) return "\"" + c.args[0] + "\" is not a frame count above 0";
    } else if (c.verb == "seconds") {
        if (auto e = arity(1, 1, "seconds T"); !e.empty()) return e;
        if (!isNumber(c.args[0]) || std::strtod(c.args[0].c_str(), nullptr) < 0) return "\"" + c.args[0] + "\" is not a number of seconds";
    } else if (c.verb == "tap") {
        if (auto e = arity(2, 2, "tap X Y"); !e.empty()) return e;
        for (const std::string& a : c.args)
            if (!isNumber(a)) return "\"" + a + "\" is not a number";
    } else if (c.verb == "tap-object") {
        if (auto e = arity(1, 1, "tap-object PATH"); !e.empty()) return e;
    } else if (c.verb == "drag") {
        if (auto e = arity(4, 5, "drag X1 Y1 X2 Y2 [FRAMES]"); !e.empty()) return e;
        // Only the first four are coordinates, which may be negative or fractional; the optional
        // fifth is a count.
        for (size_t i = 0; i < 4; ++i)
            if (!isNumber(c.args[i])) return "\"" + c.args[i] + "\" is not a number";
        if (n == 5 && (!isCount(c.args[4]) || c.args[4] == "0")) return "\"" + c.args[4] + "\" is not a frame count above 0";
    } else if (c.verb == "tap-ui") {
        if (auto e = arity(1, 1, "tap-ui PATH"); !e.empty()) return e;
    } else if (c.verb == "drag-screen") {
        if (auto e = arity(4, 5, "drag-screen X1 Y1 X2 Y2 [FRAMES]"); !e.empty()) return e;
        for (size_t i = 0; i < 4; ++i)
            if (!isNumber(c.args[i])) return "\"" + c.args[i] + "\" is not a number";
        if (n == 5 && (!isCount(c.args[4]) || c.args[4] == "0")) return "\"" + c.args[4] + "\" is not a frame count above 0";
    } else if (c.verb == "key") {
        if (auto e = arity(1, 1, "key NAME"); !e.empty()) return e;
        if (!isKeyName(c.args[0])) return "unknown key \"" + c.args[0] + "\"";
    } else if (c.verb == "store-set") {
        if (auto e = arity(3, 3, "store-set KEY int|float|string VALUE"); !e.empty()) return e;
        // A string value is taken as it is, but the arity test above still demands one.
        const std::string& type = c.args[1];
        if (type == "int") {
            if (!isInt(c.args[2])) return "\"" + c.args[2] + "\" is not an int";
        } else if (type == "float") {
            if (!isNumber(c.args[2])) return "\"" + c.args[2] + "\" is not a float";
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
        // A new verb needs its own branch in this chain, or every script using it is refused here.
        return "unknown command \"" + c.verb + "\"";
    }
    return {};
}

}  // namespace

// Splits at the first "x": "540x960" gives 540 and 960, while "5x4x3" leaves "4x3" as the height
// and fails. The outputs are written only once both sides have passed.
bool parseScreenSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    if (!isScreenSide(w) || !isScreenSide(h)) return false;
    width = std::atoi(w.c_str());
    height = std::atoi(h.c_str());
    return true;
}

bool Script::parse(const std::string& text, const std::string& fileName, Script& out, std::string& error) {
    out.commands.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the file.
        ++number;
        // The cut comes before the words are split, so a `#` inside a store string ends the value
        // too.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        ScriptCommand command;
        command.line = number;
        // Extraction skips all white space, including the carriage return of a Windows line
        // ending.
        if (!(words >> command.verb)) continue;
        for (std::string word; words >> word;) command.args.push_back(word);
        // A store string keeps its spaces: everything after the type is the value.
        if (command.verb == "store-set" && command.args.size() > 3 && command.args[1] == "string") {
            // For `store-set title string a b c` the five arguments become three, the last "a b
            // c", and pass the arity test. Extra words after an int or a float are left alone and
            // fail it.
            for (size_t i = 3; i < command.args.size(); ++i) command.args[2] += " " + command.args[i];
            command.args.resize(3);
        }
        if (const std::string problem = check(command); !problem.empty()) {
            error = fileName + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        out.commands.push_back(std::move(command));
    }
    return true;
}

bool Script::load(const std::string& path, Script& out, std::string& error, bool* unreadable) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // An empty file sets the failure flag on `text`, not on `in`, so it loads as a script without
    // commands.
    if (in) text << in.rdbuf();
    if (unreadable) *unreadable = !in;
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    return parse(text.str(), path, out, error);
}

}  // namespace cli
