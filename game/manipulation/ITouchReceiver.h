#pragma once

namespace game {

// Something on the board that a tap can land on.
class ITouchReceiver {
public:
    virtual ~ITouchReceiver() = default;
    virtual void OnTouch() = 0;
};

}  // namespace game
