/*
 * Puts the hint into the scene by cutting and joining text instead of printing the parsed JSON
 * again, which would lose the file's layout. spliceHints checks the whole text, rootObjects finds
 * where each root object begins and ends, and each of those spans is parsed by itself to see what
 * it holds. The new text is then joined in at those offsets. The scanning helpers do little
 * checking of their own, so the validity check has to come first.
 */
#include "app/cli/HintWriter.h"

#include <algorithm>
#include <cmath>

namespace cli {
namespace {

// A small scanner over JSON text: enough to find the spans of the scene's root objects.
struct Span {
    size_t begin = 0;  // the opening brace
    size_t end = 0;    // one past the closing brace
};

// `i` is at the opening quote and the result is one past the closing one. A backslash skips the
// character after it, so the escaped quote in "a\"b" does not end the string, and the result is i
// + 6.
size_t skipString(const std::string& t, size_t i) {
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\') ++i;
        else if (t[i] == '"') return i + 1;
    }
    return std::string::npos;
}

// One past the value that opens at `i` (an object or array).
size_t skipContainer(const std::string& t, size_t i) {
    // One counter serves braces and brackets alike, which is enough because valid JSON nests them
    // properly. Strings are jumped over whole, so a brace inside one is not counted.
    int depth = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = skipString(t, i);
            if (i == std::string::npos) return i;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        }
        ++i;
    }
    return std::string::npos;
}

bool rootObjects(const std::string& t, size_t& arrayOpen, size_t& arrayClose, std::vector<Span>& spans, std::string& error) {
    // The top-level key "objects": walk the outer object's keys.
    size_t i = t.find('{');
    if (i == std::string::npos) {
        error = "the scene is not a JSON object";
        return false;
    }
    ++i;
    while (i < t.size()) {
        while (i < t.size() && (std::isspace(static_cast<unsigned char>(t[i])) || t[i] == ',')) ++i;
        if (i >= t.size() || t[i] == '}') break;
        if (t[i] != '"') {
            error = "unexpected text in the scene";
            return false;
        }
        const size_t keyEnd = skipString(t, i);
        if (keyEnd == std::string::npos) break;
        // keyEnd is one past the closing quote, hence the 2: for "objects" at i = 10, keyEnd is 19
        // and the length is 7. Escapes in the key are left undecoded.
        const std::string key = t.substr(i + 1, keyEnd - i - 2);
        i = t.find(':', keyEnd);
        if (i == std::string::npos) break;
        ++i;
        while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        // Objects, arrays and strings have their ends found by the helpers; a number or literal
        // runs up to the next comma or closing brace.
        size_t valueEnd = i;
        if (t[i] == '{' || t[i] == '[') valueEnd = skipContainer(t, i);
        else if (t[i] == '"') valueEnd = skipString(t, i);
        else
            while (valueEnd < t.size() && t[valueEnd] != ',' && t[valueEnd] != '}') ++valueEnd;
        if (valueEnd == std::string::npos) break;
        if (key == "objects" && t[i] == '[') {
            arrayOpen = i;
            // valueEnd is one past the array, so this is the position of the closing bracket
            // itself.
            arrayClose = valueEnd - 1;
            size_t j = i + 1;
            while (j < arrayClose) {
                if (t[j] == '{') {
                    const size_t end = skipContainer(t, j);
                    if (end == std::string::npos || end > arrayClose + 1) break;
                    spans.push_back({j, end});
                    // Jumping past the whole object keeps the objects nested in it out of `spans`.
                    j = end;
                } else {
                    ++j;
                }
            }
            return true;
        }
        i = valueEnd;
    }
    error = "the scene has no list \"objects\"";
    return false;
}

// The whitespace before position `i` on its line.
std::string lineIndent(const std::string& t, size_t i) {
    // When the object does not start its line, this still gives the indentation at the start of
    // that line.
    size_t start = t.rfind('\n', i);
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = start;
    while (end < i && (t[end] == ' ' || t[end] == '\t')) ++end;
    return t.substr(start, end - start);
}

// The file's indent step: the indentation of the first indented line.
int indentStep(const std::string& t) {
    // Only spaces are counted, so a file indented with tabs or laid out on one line gets a step of
    // 1.
    for (size_t i = t.find('\n'); i != std::string::npos && i + 1 < t.size(); i = t.find('\n', i + 1)) {
        size_t n = 0;
        while (i + 1 + n < t.size() && t[i + 1 + n] == ' ') ++n;
        if (n > 0) return static_cast<int>(n);
    }
    return 1;
}

// `value` printed in the file's style, its lines after the first indented by `indent`.
std::string render(const nlohmann::ordered_json& value, int step, const std::string& indent) {
    // Line breaks inside JSON strings are printed as escapes, so each newline in this text is a
    // layout break and can take the indent.
    const std::string text = value.dump(step);
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n') out += indent;
    }
    return out;
}

}  // namespace

bool spliceHints(const std::string& text, const nlohmann::ordered_json& hints, std::string& out, std::string& error) {
    if (!nlohmann::json::accept(text)) {
        error = "the scene is not valid JSON";
        return false;
    }
    size_t open = 0, close = 0;
    std::vector<Span> spans;
    if (!rootObjects(text, open, close, spans, error)) return false;
    const int step = indentStep(text);

    // Parses without exceptions: on failure the result is a discarded value, which the is_object()
    // tests turn away.
    const auto parsed = [&](const Span& s) { return nlohmann::json::parse(text.substr(s.begin, s.end - s.begin), nullptr, false); };
    // All the objects are searched for "Hints" before a LevelManager is looked for, so a hint
    // placed after the manager is replaced and not doubled.
    for (const Span& s : spans) {
        const nlohmann::json object = parsed(s);
        if (object.is_object() && object.value("name", "") == "Hints") {
            out = text.substr(0, s.begin) + render(hints, step, lineIndent(text, s.begin)) + text.substr(s.end);
            return true;
        }
    }
    for (const Span& s : spans) {
        const nlohmann::json object = parsed(s);
        bool holdsManager = false;
        if (object.is_object() && object.contains("components") && object["components"].is_array())
            for (const auto& c : object["components"])
                if (c.is_object() && c.value("type", "") == "LevelManager") holdsManager = true;
        if (!holdsManager) continue;
        const std::string indent = lineIndent(text, s.begin);
        // The text before s.begin already ends with the manager's indentation, which now serves
        // the hint; the manager then gets a new line with the same indent.
        out = text.substr(0, s.begin) + render(hints, step, indent) + ",\n" + indent + text.substr(s.begin);
        return true;
    }
    if (spans.empty()) {
        const std::string indent = lineIndent(text, open) + std::string(static_cast<size_t>(step), ' ');
        // What stood between the brackets is replaced: the hint goes one step deeper than the
        // list's line, and the closing bracket gets a line of its own.
        out = text.substr(0, open + 1) + "\n" + indent + render(hints, step, indent) + "\n" + lineIndent(text, open) +
              text.substr(close);
        return true;
    }
    const Span& last = spans.back();
    const std::string indent = lineIndent(text, last.begin);
    // The comma goes right after the last object's brace, and the line break before the closing
    // bracket is kept from the old text.
    out = text.substr(0, last.end) + ",\n" + indent + render(hints, step, indent) + text.substr(last.end);
    return true;
}

}  // namespace cli
