#pragma once
// How the saved progress of two copies of the game (two windows, two browser tabs) merges,
// key by key: the one table of rules, read in order, the first matching pattern deciding
// (`#` a level number, a trailing `*` any rest; see engine/store/StoreMerge.h). docs/saved-data.md
// lists the same rules for players and designers; a key no rule names takes the newest write.
#include "engine/store/StoreMerge.h"

namespace game {

engine::StoreMergeRules savedProgressMergeRules();

}  // namespace game
