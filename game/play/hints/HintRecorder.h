#pragma once
// A level's hint, made from a solution: one step per element the player's moves change, in the
// order the moves first change them, each watching what that element is in the winning board
// (its cell, its facing, its colour, on or off), with short instructions for the player. One
// recorder serves the shipped levels (`halflight-cli solve --write-hints`) and the levels made in
// the editor, whose proof gives their hint.
//
//   game::HintRecorder recorder(world);           // the level at its start, settled
//   for each move: play it; recorder.afterMove(world, move's input target);
//   nlohmann::ordered_json hints = game::hintsObject(levelIndex, recorder.steps(world));
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Vec2.h"
#include "game/play/hints/PropertyType.h"

namespace engine {
class World;
}

namespace game {

// What the player can change about one board element.
struct ElementState {
    engine::Vec2 position;
    engine::Vec2 rotation;
    bool active = true;
    int16_t color = 6;
};

struct HintStep {
    std::string elementPath;  // scene path of the element's object
    std::string elementType;  // the element component's type
    std::vector<PropertyType> properties;
    ElementState required;
    std::vector<std::string> texts;
};

class HintRecorder {
public:
    // Records the board elements the player can change, as they stand at the level's start.
    explicit HintRecorder(engine::World& world);
    // After a move whose input went to the object at `targetPath` (the tapped button, the
    // dragged element): the elements that move acts on join the steps, in order.
    void afterMove(engine::World& world, const std::string& targetPath);
    // The steps against the board as it stands now (the winning board).
    std::vector<HintStep> steps(engine::World& world) const;

private:
    struct Element {
        std::string key;  // path and type
        std::string path;
        std::string type;
        std::string noun;
        bool picked = false;   // its colour is the player's choice
        bool dragged = false;  // it moves freely rather than along a rail
        ElementState start;
    };
    std::vector<Element> elements_;
    std::vector<std::string> order_;  // keys, first change first
};

// The "Hints" scene object holding the level's TipsManager and its steps.
nlohmann::ordered_json hintsObject(int levelIndex, const std::vector<HintStep>& steps);

}  // namespace game
