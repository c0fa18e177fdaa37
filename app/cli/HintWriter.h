#pragma once
// Writes a level's hint (game::hintsObject, made by game::HintRecorder from a solution) into the
// level's scene file.
//
//   cli::spliceHints(levelFileText, hints, updatedText, error);   // the rest stays byte for byte
#include <string>

#include <nlohmann/json.hpp>

#include "game/play/hints/HintRecorder.h"

namespace cli {

using game::HintRecorder;
using game::HintStep;
using game::hintsObject;

// Writes `hints` into the level scene's text: in place of its "Hints" object when it has one,
// else just before the object that holds the LevelManager (the level manager reads the hint when
// it is created), else at the end of the objects. Everything else stays as it was, byte for byte.
bool spliceHints(const std::string& text, const nlohmann::ordered_json& hints, std::string& out, std::string& error);

}  // namespace cli
