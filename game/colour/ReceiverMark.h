#pragma once
// The mark inside a receiver, which tells the player whether it is satisfied: one shape while
// the colour it wants has not arrived (a cross), another once it has (a tick).
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"

namespace engine {
class ShapeRenderer;
}

namespace game {

class ColoredLaserReceiver;

class ReceiverMark : public engine::Component {
    HL_OBJECT(ReceiverMark)
public:
    engine::Ref<ColoredLaserReceiver> receiver;
    engine::Ref<engine::ShapeRenderer> mark;
    std::string OpenShape = "Cross";
    std::string MatchedShape = "Check";

    void onStart() override { show(); }
    void onLateUpdate() override { show(); }
    // Brings the mark up to the receiver's match state now (a fast board passes no frames).
    void show();
};

}  // namespace game
