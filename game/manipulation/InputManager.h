#pragma once
// Routes every tap on the board to the touch receiver of the object under it. A tap is a finger
// that lands on a receiver and lifts again without having travelled further than a small slop:
// a finger that lands on a mirror and drags away is a drag, and the mirror stays as it is.
// Drags read touches on their own and do not pass through here.
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"

namespace game {

class InputManager : public engine::Component {
    HL_OBJECT(InputManager)
public:
    // How far a finger may travel and still tap, as a share of the screen's shorter side (and
    // never less than kTapSlopMinimumPixels).
    static constexpr float kTapSlopShare = 0.03f;
    static constexpr float kTapSlopMinimumPixels = 8.0f;

    void onUpdate() override;
    void onDisable() override;

private:
    // A finger that landed on a receiver and has not lifted yet.
    struct Press {
        int fingerId = 0;
        engine::Vec2 start;
        engine::Ref<engine::GameObject> receiver;
        bool moved = false;
    };
    engine::Vec2 screenToBoard(engine::Vec2 screen) const;
    float tapSlop() const;
    std::vector<Press> presses_;
};

}  // namespace game
