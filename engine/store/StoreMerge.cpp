/*
 * Merges two sets of settings that have both moved on from a common base. For each key,
 * `mergeStoreValues` compares both sides with the base; a change on one side is taken as it is,
 * and only a key present and changed on both sides goes to the rule found by its name pattern. An
 * absent key is treated as a state of its own, a null pointer, so deletions merge like other
 * changes.
 */
#include "engine/store/StoreMerge.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

const StoreValue* find(const StoreValues& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

// Two absent values are equal, and an absent one differs from a present one. The type counts as
// well: int 1 and float 1.0 are not the same.
bool same(const StoreValue* a, const StoreValue* b) {
    if (!a || !b) return a == b;
    return *a == *b;
}

// Empty lines are dropped, so "a\n\nb\n" gives "a" and "b". Without a final newline, `find`
// returns `npos` and `min` turns it into the end of the text.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Keeps `mine` whole and appends the lines new in `theirs`. A line that `base` had but `mine`
// lacks was removed here and stays removed: base "a\nb", mine "a\nc" and theirs "a\nb\nd" give
// "a\nc\nd".
std::string mergeLines(const std::string& mine, const std::string* base, const std::string& theirs) {
    const std::vector<std::string> kept = linesOf(mine);
    const std::vector<std::string> before = base ? linesOf(*base) : std::vector<std::string>{};
    auto holds = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    std::string out = mine;
    for (const std::string& line : linesOf(theirs))
        if (!holds(kept, line) && !holds(before, line)) out += (out.empty() ? "" : "\n") + line;
    return out;
}

// Both present and changed on both sides since `base`.
StoreValue mergeBoth(const StoreValue& mine, const StoreValue* base, const StoreValue& theirs, StoreMergeRule rule) {
    // From here on both values have the same type, so the comparisons and `std::get` calls on
    // `theirs` below cannot meet another one.
    if (mine.index() != theirs.index()) return mine;
    switch (rule) {
    case StoreMergeRule::Newest:
        return mine;
    case StoreMergeRule::Highest:
        if (std::holds_alternative<std::string>(mine)) return mine;
        return mine < theirs ? theirs : mine;
    case StoreMergeRule::Lowest:
        if (std::holds_alternative<std::string>(mine)) return mine;
        return theirs < mine ? theirs : mine;
    case StoreMergeRule::Changes:
        // Without a base of the same type there is no telling how much was changed here.
        if (!base || base->index() != mine.index()) return mine;
        if (const int* m = std::get_if<int>(&mine)) {
            // Adds this process's change to the file's value: base 10, mine 13 and theirs 15 give
            // 18. The sum is made in 64 bits and clamped, as it may leave the range of int.
            const int64_t sum = int64_t{std::get<int>(theirs)} + (int64_t{*m} - int64_t{std::get<int>(*base)});
            return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        }
        if (const float* m = std::get_if<float>(&mine)) return std::get<float>(theirs) + (*m - std::get<float>(*base));
        return mine;
    case StoreMergeRule::Lines:
        if (!std::holds_alternative<std::string>(mine)) return mine;
        return mergeLines(std::get<std::string>(mine), base ? std::get_if<std::string>(base) : nullptr, std::get<std::string>(theirs));
    }
    return mine;
}

}  // namespace

// `#` stands for a whole number with an optional minus, and `*` for the rest of the key, even an
// empty rest, but only as the last character. So `level#.best` matches `level12.best` and
// `level-3.best` but not `level.best`. `#` takes every digit it finds and never gives one back, so
// a digit right after it in a pattern cannot match.
bool storeKeyMatches(std::string_view pattern, std::string_view key) {
    size_t k = 0;
    for (size_t p = 0; p < pattern.size(); ++p) {
        const char c = pattern[p];
        if (c == '*' && p + 1 == pattern.size()) return true;
        if (c == '#') {
            if (k < key.size() && key[k] == '-') ++k;
            const size_t digits = k;
            while (k < key.size() && std::isdigit(static_cast<unsigned char>(key[k]))) ++k;
            if (k == digits) return false;
            continue;
        }
        if (k >= key.size() || key[k] != c) return false;
        ++k;
    }
    return k == key.size();
}

StoreMergeRules& StoreMergeRules::add(std::string pattern, StoreMergeRule rule) {
    rules_.emplace_back(std::move(pattern), rule);
    return *this;
}

StoreMergeRule StoreMergeRules::ruleFor(std::string_view key) const {
    // The first matching pattern wins, so a narrow pattern must be added before a wider one that
    // covers it.
    for (const auto& [pattern, rule] : rules_)
        if (storeKeyMatches(pattern, key)) return rule;
    return StoreMergeRule::Newest;
}

StoreValues mergeStoreValues(const StoreValues& mine, const StoreValues& base, const StoreValues& theirs,
                             const StoreMergeRules& rules) {
    StoreValues merged;
    auto consider = [&](const std::string& key) {
        if (merged.count(key)) return;
        const StoreValue* m = find(mine, key);
        const StoreValue* b = find(base, key);
        const StoreValue* t = find(theirs, key);
        const StoreValue* kept = nullptr;
        // Declared outside the branches because `kept` may point to it until the key is stored.
        StoreValue both;
        if (same(m, b)) kept = t;        // only the file changed it (or nobody did)
        else if (same(t, b)) kept = m;   // only this process changed it
        else if (!m || !t) kept = m ? m : t;  // one deleted it, the other changed it
        else {
            // Equal new values come here too: under `Changes`, two copies that both went from 10
            // to 12 make 14.
            both = mergeBoth(*m, b, *t, rules.ruleFor(key));
            kept = &both;
        }
        // A null `kept` means the key was deleted, and leaving it out carries the deletion over.
        if (kept) merged.emplace(key, *kept);
    };
    for (const auto& entry : mine) consider(entry.first);
    for (const auto& entry : theirs) consider(entry.first);
    for (const auto& entry : base) consider(entry.first);
    return merged;
}

}  // namespace engine
