#pragma once
// A text bubble that appears and disappears on a timer (or when hooks ask): forward plays its
// showing transition and opens its touch area, backward hides it and closes it.
#include "engine/input/Collider2D.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/routine/Routine.h"
#include "game/colour/IHaveDoubleSideTransition.h"

namespace game {

class LiveText : public engine::Component {
    HL_OBJECT(LiveText)
public:
    bool AutoAppear = true;
    float AppearAfter = 0.0f;
    float DisappearAfter = 100.0f;
    engine::Ref<IHaveDoubleSideTransition> transitions;
    engine::Ref<engine::BoxCollider2D> collider;
    bool disappeared = false;

    void Appear();
    void Disappear();
    engine::Routine life();

    void onStart() override;
};

}  // namespace game
