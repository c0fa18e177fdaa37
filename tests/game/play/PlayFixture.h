#pragma once
// A level built in code: a memory store, a catalogue, lamps and blobs, and a level manager made
// last (as a level scene makes it after the board).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/object/World.h"
#include "engine/store/Store.h"
#include "game/beams/IWinCondition.h"
#include "game/beams/Lamp.h"
#include "game/colour/ColoredObject.h"
#include "game/colour/GameData.h"
#include "game/play/LevelManager.h"
#include "game/progression/SceneContainer.h"
#include "tests/support/TestWorld.h"

namespace playtest {

// A win condition the test switches by hand.
class SwitchCondition : public engine::Component, public game::IWinCondition {
    HL_OBJECT(SwitchCondition)
public:
    bool met = false;
    int asked = 0;
    bool IsMet() override {
        ++asked;
        return met;
    }
};

class Level : public ::testing::Test {
protected:
    void SetUp() override {
        game::GameData::Reset(&world().world());
        game::GameData::gameCount = 0;
    }

    engine::Store& store() { return world()->service<engine::Store>(); }

    game::SceneContainer& catalogue(std::vector<game::LevelAndScene> levels = {}, int current = 1) {
        engine::GameObject& holder = world()->createDetached("Boot");
        auto& c = holder.AddComponent<game::SceneContainer>();
        c.catalogue.clear();
        c.LevelNames = std::move(levels);
        world()->attach(holder);
        c.currentLevelIndex = current;
        return c;
    }

    game::ColoredObject& lamp(int16_t color, const char* name = "Lamp") {
        engine::GameObject& object = world().make(name);
        object.setTag("Lamp");
        auto& colour = object.AddComponent<game::ColoredObject>();
        colour.currentColorValue = color;
        object.AddComponent<game::Lamp>().ColorController = &colour;
        return colour;
    }

    game::LevelManager& manager(std::vector<game::levelData> levels) {
        engine::GameObject& holder = world()->createDetached("LevelManager");
        auto& m = holder.AddComponent<game::LevelManager>();
        m.levels = std::move(levels);
        world()->attach(holder);
        return m;
    }

    static game::levelData data(int index, std::vector<game::IWinCondition*> conditions = {}) {
        game::levelData d;
        d.levelIndex = index;
        for (auto* c : conditions) d.winConditions.emplace_back(c);
        return d;
    }

    // Steps until the first check pass has run (the clock moved), at most `limit` frames.
    void stepToFirstPass(game::LevelManager& m, int limit = 30) {
        for (int i = 0; i < limit && m.elapsedTimeValue == 0.0f; ++i) world().step();
    }

    testsupport::TestWorld& world() { return *current; }
    // A new world for the next case of a table.
    void restart() {
        current.reset();
        current = std::make_unique<testsupport::TestWorld>();
        game::GameData::Reset(&world().world());
    }

    std::unique_ptr<testsupport::TestWorld> current = std::make_unique<testsupport::TestWorld>();
};

}  // namespace playtest
