#pragma once
// How two copies of the saved settings become one: the copy a process holds in memory and the
// copy another process wrote to the file since this one last read it.
//
// Each key follows a rule found by its name. A key only one side changed (since the common
// base, what this process last read or wrote) takes that side's value, a deletion included; a
// key both sides changed follows its rule:
// - Newest: the value being written now (this process's), for settings.
// - Highest / Lowest: the larger / smaller value, for progress that never goes back.
// - Changes: the other side's value plus this process's change since the base, for counters
//   that are spent and earned (two windows each earning one hint keep both).
// - Lines: a string of entries one a line (a list of levels): this process's entries in its
//   order, then the other side's that this process neither holds nor removed since the base.
// When one side deleted the key and the other changed it, the changed value stays. Values of
// different types, or a Changes key absent from the base, take the newest.
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using StoreValue = std::variant<int, float, std::string>;
using StoreValues = std::map<std::string, StoreValue, std::less<>>;

enum class StoreMergeRule { Newest, Highest, Lowest, Changes, Lines };

// Rules by key pattern, the first match deciding. A pattern is a key name in which `#` stands
// for a level number (decimal, an optional minus sign) and a trailing `*` for any rest:
// "Level" matches only Level, "LevelTime#" matches LevelTime12 and LevelTime-1,
// "Achievment*" every key that starts so. A key no pattern matches is Newest.
class StoreMergeRules {
public:
    StoreMergeRules& add(std::string pattern, StoreMergeRule rule);
    StoreMergeRule ruleFor(std::string_view key) const;
    bool empty() const { return rules_.empty(); }

private:
    std::vector<std::pair<std::string, StoreMergeRule>> rules_;
};

// Whether `key` fits `pattern` (see StoreMergeRules).
bool storeKeyMatches(std::string_view pattern, std::string_view key);

// The merged settings: `mine` as this process holds them, `base` as it last read or wrote the
// file, `theirs` as the file holds them now.
StoreValues mergeStoreValues(const StoreValues& mine, const StoreValues& base, const StoreValues& theirs,
                             const StoreMergeRules& rules);

}  // namespace engine
