#pragma once
// The colourable of a steam cloud: it has no colour of its own and shows its machine's.
#include <cstdint>
#include <vector>

#include "engine/object/Ref.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ColorScheme.h"

namespace engine {
class Renderer;
class SpriteRenderer;
}  // namespace engine

namespace game {

class ColoredSteam : public AColorableObject {
    HL_OBJECT(ColoredSteam)
public:
    std::vector<engine::Ref<engine::Renderer>> renderer;
    std::vector<engine::Ref<engine::SpriteRenderer>> spRenderer;
    std::vector<ColorScheme> Colors = std::vector<ColorScheme>(8);
    int16_t currentColorValue = 6;
    engine::Ref<AColorableObject> parent;

    void CalculateColor(const std::vector<engine::Ref<Laser>>&) override { currentColor(parentColour()); }
    void UpdateColor() override {}
    // What arrived is forgotten at every recalculation, as every element's colour is, so a board
    // restored to one where no beam crosses the steam holds what it held the first time.
    void FallbackToDefaultColor() override { currentColorValue = 6; }
    int16_t currentColor() override { return parentColour(); }
    void currentColor(int16_t value) override {
        currentColorValue = value;
        passOn(value);
    }
    void SetColor(int16_t) override {}
    void SetDefaultColor(int16_t) override {}
    AColorableObject* showsColourOf() override {
        AColorableObject* p = parent.get();
        return p && p != this ? p : nullptr;
    }

    void onCreate() override;
    void onDestroy() override;

private:
    // A steam that names itself as parent would recurse without end but for the test against this.
    // Without a parent the stored value answers, 6 until one is set.
    int16_t parentColour() {
        AColorableObject* p = parent.get();
        return p && p != this ? p->currentColor() : currentColorValue;
    }
};

}  // namespace game
