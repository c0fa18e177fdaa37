#pragma once
// Places an object between two authored positions according to the screen's aspect: the first
// for a 9:16 screen, the second for 9:18, interpolating (or extrapolating) linearly. It places the
// object again whenever the aspect changes (a resized window, a turned tablet).
#include "engine/core/Vec3.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"

namespace game {

class AdjustToAspectRatio : public engine::Component {
    HL_OBJECT(AdjustToAspectRatio)
public:
    engine::Vec3 _16x9Position{};
    engine::Vec3 _18x9Position{};
    engine::Ref<engine::GameObject> mine;

    // Run time: the aspect the object was last placed for.
    float placedAspect = 0.0f;

    void RecalculatePosition();
    void onStart() override { RecalculatePosition(); }
    void onUpdate() override;

private:
    float currentAspect() const;
};

}  // namespace game
