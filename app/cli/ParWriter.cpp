#include "app/cli/ParWriter.h"

#include <regex>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace cli {

namespace {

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
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth == 2 && c == '{') start = i;
        } else if (c == ']' || c == '}') {
            if (depth == 2 && c == '}') entries.push_back({start, i + 1});
            if (--depth == 0) break;
        }
    }
    return entries;
}

}  // namespace

bool splicePar(const std::string& catalogue, const std::map<int, int>& pars, std::string& out, std::string& error) {
    out.clear();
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
                if (depth == 1 && catalogue.compare(i, 8, "\"levels\"") == 0) open = catalogue.find('[', i);
                else inString = true;
            }
        }
    }
    if (open == std::string::npos) {
        error = "not a catalogue: no list \"levels\"";
        return false;
    }
    const std::regex index(R"("LevelIndex"\s*:\s*(-?\d+))");
    const std::regex par(R"("par"\s*:\s*-?\d+)");
    std::string text = catalogue;
    std::set<int> written;
    // From the last entry to the first, so the ranges still ahead stay where they were.
    std::vector<Range> entries = entriesOf(text, open);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        const std::string entry = text.substr(e->begin, e->end - e->begin);
        std::smatch m;
        if (!std::regex_search(entry, m, index)) continue;
        const int level = std::stoi(m[1].str());
        const auto wanted = pars.find(level);
        if (wanted == pars.end()) continue;
        const std::string value = "\"par\": " + std::to_string(wanted->second);
        std::smatch old;
        std::string updated;
        if (std::regex_search(entry, old, par))
            updated = entry.substr(0, static_cast<size_t>(old.position(0))) + value +
                      entry.substr(static_cast<size_t>(old.position(0) + old.length(0)));
        else
            updated = entry.substr(0, static_cast<size_t>(m.position(0) + m.length(0))) + ", " + value +
                      entry.substr(static_cast<size_t>(m.position(0) + m.length(0)));
        text.replace(e->begin, e->end - e->begin, updated);
        written.insert(level);
    }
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
        if (wanted != pars.end() && entry.value("par", -1) != wanted->second) {
            error = "the par of level " + std::to_string(wanted->first) + " did not go into its entry";
            return false;
        }
    }
    out = std::move(text);
    return true;
}

}  // namespace cli
