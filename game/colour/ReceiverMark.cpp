#include "game/colour/ReceiverMark.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/ShapeRenderer.h"
#include "game/colour/ColoredLaserReceiver.h"

namespace game {

HL_REGISTER_OBJECT(ReceiverMark, engine::Component) {
    type.field<&ReceiverMark::receiver>("receiver");
    type.field<&ReceiverMark::mark>("mark");
    type.field<&ReceiverMark::OpenShape>("OpenShape");
    type.field<&ReceiverMark::MatchedShape>("MatchedShape");
}

// The receiver's match state changes only inside a recalculation, so looking once a frame is
// enough and needs no hook into the receiver's authored OnMatch / OnUnMatch lists.
void ReceiverMark::show() {
    ColoredLaserReceiver* r = receiver.get();
    engine::ShapeRenderer* m = mark.get();
    if (!r || !m) return;
    const std::string& wanted = r->currentState ? MatchedShape : OpenShape;
    if (m->shape != wanted) m->shape = wanted;
}

}  // namespace game
