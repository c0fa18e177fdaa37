#pragma once
// The graphics quality level the game runs at: 0 "Low", 1 "High", 2 "Extreme". The renderer reads
// it each frame (bloom and light shadows only above 0); the game's settings screen sets it.
#include <array>
#include <string>

#include "engine/object/WorldService.h"

namespace engine {

class QualitySettings final : public WorldService {
public:
    explicit QualitySettings(World&) {}

    static constexpr int kLevelCount = 3;
    static const std::array<std::string, kLevelCount>& names();

    int level() const { return level_; }
    // Clamped to 0..2; returns the level in force.
    int setLevel(int level);
    const std::string& levelName() const { return names()[static_cast<size_t>(level_)]; }
    // A tier chosen for this run from outside the game (a command-line option): the game applies
    // it instead of the saved one until the player picks a tier in the settings.
    void pinLevel(int level) { pinned_ = setLevel(level); }
    void unpin() { pinned_ = -1; }
    // The pinned tier, or -1 when the run follows the saved one.
    int pinnedLevel() const { return pinned_; }
    bool bloomAllowed() const { return level_ >= 1; }
    bool shadowsAllowed() const { return level_ >= 1; }

private:
    int level_ = 2;
    int pinned_ = -1;
};

}  // namespace engine
