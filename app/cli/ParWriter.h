#pragma once
// Writes each level's par (the fewest moves that win it, as the solver proved) into the
// catalogue's text: the level's entry gets `"par": N` after its `"LevelIndex"`, or has its par
// replaced, and every other byte of the file stays as it was, so the hand-laid catalogue keeps
// its shape.
#include <map>
#include <string>

namespace cli {

// `pars` maps level numbers to their par. Fails, leaving `out` empty, when the text is not a
// catalogue or names a level of `pars` in no entry.
bool splicePar(const std::string& catalogue, const std::map<int, int>& pars, std::string& out, std::string& error);

}  // namespace cli
