#pragma once
// Routes every finger that lands on the board to the touch receiver of the object under it.
// Drags read touches on their own and do not pass through here.
#include "engine/core/Vec2.h"
#include "engine/object/Component.h"

namespace game {

class InputManager : public engine::Component {
    HL_OBJECT(InputManager)
public:
    void onUpdate() override;

private:
    engine::Vec2 screenToBoard(engine::Vec2 screen) const;
};

}  // namespace game
