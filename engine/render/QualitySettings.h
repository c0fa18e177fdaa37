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
    bool bloomAllowed() const { return level_ >= 1; }
    bool shadowsAllowed() const { return level_ >= 1; }

private:
    int level_ = 2;
};

}  // namespace engine
