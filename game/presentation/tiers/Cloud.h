#pragma once
// One puff of fog: it draws its sprite pair and tint from the sprite registry when it is made,
// takes its drawing order from its height (its shadow just behind it), and can fade away.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "game/presentation/tiers/SpriteOrderInterpolation.h"

namespace game {

class Cloud : public engine::Component {
    HL_OBJECT(Cloud)
public:
    static constexpr float kDissolveSeconds = 0.05f;

    std::string cloudName;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Ref<engine::SpriteRenderer> shadow;
    engine::Ref<SpriteOrderInterpolation> OrderInterpolation;

    void Dissolve();

    void onCreate() override;
};

}  // namespace game
