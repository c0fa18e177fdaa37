#pragma once
// Marks a sprite renderer that other content drives (with the keyed targets its authored
// transitions use); it finds its own object's sprite when none is set.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "game/presentation/animation/KeyObject.h"

namespace game {

class Subordinate : public engine::Component {
    HL_OBJECT(Subordinate)
public:
    engine::Ref<engine::SpriteRenderer> spRenderer;
    std::vector<KeyObject> aliases;

    void onCreate() override {
        if (!spRenderer) spRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
    }
};

}  // namespace game
