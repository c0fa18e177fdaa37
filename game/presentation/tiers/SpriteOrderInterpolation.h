#pragma once
// Gives a sprite a drawing order from its height on the screen, so that lower things are drawn
// in front of higher ones.
#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

class SpriteOrderInterpolation : public engine::Component {
    HL_OBJECT(SpriteOrderInterpolation)
public:
    engine::Ref<engine::SpriteRenderer> spriteR;
    // The drawing order at the lower and at the upper height.
    engine::Vec2 minMaxOrder{0.0f, 100.0f};
    // The lower and upper world height.
    engine::Vec2 minMaxY{-5.0f, 5.0f};
    bool globalPos = false;

    void Interpolate();

    void onStart() override { Interpolate(); }
};

}  // namespace game
