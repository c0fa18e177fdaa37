#pragma once

namespace game {

struct levelAchievment;

// A live display of one mission during the level (a clock, a ring of colours). It sits with the
// catalogue because a mission record names the display that shows it.
class IRealtimeTask {
public:
    virtual ~IRealtimeTask() = default;
    virtual void Initialize(const levelAchievment& levAchievment, int currentLevel) = 0;
};

}  // namespace game
