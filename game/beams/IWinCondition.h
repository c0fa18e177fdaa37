#pragma once

namespace game {

// One of a level's win conditions; the level is won when all of them hold.
class IWinCondition {
public:
    virtual ~IWinCondition() = default;
    virtual bool IsMet() = 0;
};

}  // namespace game
