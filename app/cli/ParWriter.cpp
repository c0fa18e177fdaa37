/*
 * Edits the catalogue as text instead of writing parsed JSON back out, which would lose its
 * layout. splicePar parses it once to check its shape, finds the bracket that opens the level
 * list, has entriesOf cut the list into byte ranges and findMember locate the numbers inside each.
 * The edited copy is parsed again and compared with the wanted pars before it reaches the caller,
 * so a failed call hands back no half-done text.
 */
#include "app/cli/ParWriter.h"

#include <cctype>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace cli {

namespace {

// Byte offsets into the text, half open, so end - begin is the length.
struct Range {
    size_t begin = 0;
    size_t end = 0;  // one past the closing brace
};

// The byte ranges of the objects directly inside the array that starts at `open` (a '[').
std::vector<Range> entriesOf(const std::string& text, size_t open) {
    std::vector<Range> entries;
    int depth = 0;
    bool inString = false;
    size_t start = 0;
    // Depth counts from the list's own bracket: 1 is the list, 2 an entry, 3 and more whatever an
    // entry holds. For [{"a":{}},{}] the ranges are 1 to 9 and 10 to 12; the inner braces reach
    // depth 3 and are passed over.
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside strings are not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth == 2 && c == '{') start = i;
        } else if (c == ']' || c == '}') {
            // Tested before the decrement below, while depth still names the level being closed.
            if (depth == 2 && c == '}') entries.push_back({start, i + 1});
            // The list itself has closed; what follows it in the file is not looked at.
            if (--depth == 0) break;
        }
    }
    return entries;
}

// A member `"key": <integer>` of an entry's text: where it starts and ends, and its value.
struct Member {
    // npos here means the member was not found.
    size_t begin = std::string::npos;
    size_t end = 0;
    int value = 0;
};

Member findMember(const std::string& entry, const std::string& key) {
    Member m;
    const std::string quoted = "\"" + key + "\"";
    for (size_t at = entry.find(quoted); at != std::string::npos; at = entry.find(quoted, at + 1)) {
        size_t i = at + quoted.size();
        while (i < entry.size() && std::isspace(static_cast<unsigned char>(entry[i]))) ++i;
        // The same quoted word can also stand as a value, as in "kind": "par"; without a colon
        // after it the search moves on.
        if (i >= entry.size() || entry[i] != ':') continue;
        ++i;
        while (i < entry.size() && std::isspace(static_cast<unsigned char>(entry[i]))) ++i;
        const size_t digits = i + (i < entry.size() && entry[i] == '-' ? 1 : 0);
        size_t j = digits;
        while (j < entry.size() && std::isdigit(static_cast<unsigned char>(entry[j]))) ++j;
        // No digits means the value is not a number. Nine digits at most keep std::stoi within an
        // int, since 999999999 is below 2147483647.
        if (j == digits || j - digits > 9) continue;
        m.begin = at;
        m.end = j;
        m.value = std::stoi(entry.substr(i, j - i));
        return m;
    }
    return m;
}

}  // namespace

bool splicePar(const std::string& catalogue, const std::map<int, int>& pars, std::string& out, std::string& error) {
    out.clear();
    // With false as the third argument a syntax error gives a discarded value instead of an
    // exception.
    const nlohmann::json parsed = nlohmann::json::parse(catalogue, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("levels") || !parsed["levels"].is_array()) {
        error = "not a catalogue: expected an object with a list \"levels\"";
        return false;
    }
    // The top-level "levels" key: the first one at depth 1 of the text.
    size_t open = std::string::npos;
    {
        int depth = 0;
        bool inString = false;
        for (size_t i = 0; i < catalogue.size() && open == std::string::npos; ++i) {
            const char c = catalogue[i];
            if (inString) {
                if (c == '\\') ++i;
                else if (c == '"') inString = false;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            else if (c == '}' || c == ']') --depth;
            else if (c == '"') {
                // Depth 1 is the inside of the outer object, so a "levels" nested deeper is passed
                // over. The eight characters compared include both quotes, and setting open ends
                // the loop.
                if (depth == 1 && catalogue.compare(i, 8, "\"levels\"") == 0) open = catalogue.find('[', i);
                else inString = true;
            }
        }
    }
    if (open == std::string::npos) {
        error = "not a catalogue: no list \"levels\"";
        return false;
    }
    std::string text = catalogue;
    std::set<int> written;
    // From the last entry to the first, so the ranges still ahead stay where they were.
    std::vector<Range> entries = entriesOf(text, open);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        const std::string entry = text.substr(e->begin, e->end - e->begin);
        const Member index = findMember(entry, "LevelIndex");
        if (index.begin == std::string::npos) continue;
        const int level = index.value;
        const auto wanted = pars.find(level);
        if (wanted == pars.end()) continue;
        const std::string value = "\"par\": " + std::to_string(wanted->second);
        const Member old = findMember(entry, "par");
        // With par 12, {"LevelIndex": 7, "x": 1} becomes {"LevelIndex": 7, "par": 12, "x": 1}. An
        // entry that has a par gets the new text in the old one's place, from its opening quote to
        // its last digit.
        const std::string updated = old.begin != std::string::npos
                                        ? entry.substr(0, old.begin) + value + entry.substr(old.end)
                                        : entry.substr(0, index.end) + ", " + value + entry.substr(index.end);
        text.replace(e->begin, e->end - e->begin, updated);
        written.insert(level);
    }
    // Levels that no entry matched are missing from written; a single one fails the whole call.
    for (const auto& [level, value] : pars) {
        (void)value;
        if (!written.count(level)) {
            error = "the catalogue has no entry for level " + std::to_string(level);
            return false;
        }
    }
    // What was written must read back as the catalogue it was, with the new pars.
    nlohmann::json check = nlohmann::json::parse(text, nullptr, false);
    if (check.is_discarded()) {
        error = "the catalogue would no longer read as JSON";
        return false;
    }
    for (const auto& entry : check["levels"]) {
        const auto wanted = pars.find(entry.value("LevelIndex", 0));
        // -1 stands in for a par that is absent, so an entry that lost its par is caught here too.
        if (wanted != pars.end() && entry.value("par", -1) != wanted->second) {
            error = "the par of level " + std::to_string(wanted->first) + " did not go into its entry";
            return false;
        }
    }
    out = std::move(text);
    return true;
}

}  // namespace cli
