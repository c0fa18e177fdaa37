#pragma once
// A level started the way `halflight-cli run LEVEL` starts it, for tools that search or measure
// its board: the same world set-up, seed and first frame, then frames until the board has
// settled, so that what they find replays under `run` frame for frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/BoardMove.h"

namespace engine {
class World;
}
namespace game {
struct LevelDesign;
}

namespace cli {

struct LevelStartOptions {
    std::string scene;
    std::string contentDir;  // empty: the repository's content folder
    uint64_t seed = 1;
    // Set: the level is this made level (a decoded code), loaded from memory; `scene` is ignored.
    const game::LevelDesign* design = nullptr;
    // Set: the level is the scene in this file (a copy kept beside a benchmark or a test, so its
    // figures stay comparable while the shipped level changes), loaded from memory under the
    // name `scene`, which no content file may have.
    std::string sceneFile;
};

// The level loaded and settled, in normal mode; nullptr with `error`.
std::unique_ptr<engine::World> startLevel(const LevelStartOptions& options, std::string& error);

// A `run` script that plays the moves from the level's start and waits for the end screen.
std::string solutionScript(const std::vector<game::BoardMove>& moves);

}  // namespace cli
