#pragma once
// What the renderer draws for an interface element: the element's UiRect on the same object
// gives its place and size. Text and Image are the two kinds. A graphic with `raycastTarget`
// stops touches from reaching what lies under it and counts as "the pointer is over the UI".
#include "engine/core/Color.h"
#include "engine/object/Component.h"

namespace engine {

class UiGraphic : public Component {
    HL_OBJECT(UiGraphic)
public:
    Color color = Color::white();  // tint; alpha is the opacity (alpha tweens drive it)
    bool raycastTarget = true;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
