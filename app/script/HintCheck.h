#pragma once
// Plays a level the way a player follows its hint: opens the hint through the level's own
// buttons (pause, hint, confirm), then, for each step the hint shows, brings the lit element to
// what the step asks with the player's own moves (taps on its button, a drag of a free piece)
// and waits for the next step, until the level is won.
#include <functional>
#include <string>

namespace engine {
class World;
}

namespace cli {

using HintScriptRunner = std::function<bool(engine::World& world, const std::string& script, std::string& error)>;

struct HintCheckResult {
    bool won = false;
    int steps = 0;  // steps shown
    int moves = 0;  // player moves made
    std::string error;
};

// `world` holds the level as it starts (loaded, first frame stepped).
HintCheckResult followHints(engine::World& world, const HintScriptRunner& run);

}  // namespace cli
