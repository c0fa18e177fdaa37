#pragma once
// A hue's symbol, for players who cannot tell some hues apart by colour alone. It mirrors the
// colour of the colourable that lists it among its associated objects and, while the
// colour-blind setting is on, shows the shape of that hue ("Symbol0" … "Symbol5" of the sprite
// table) on a sprite, an interface image or as marks along a beam. "No colour" shows none.
// It never takes in beams and never changes a colour: the board's logic is blind to it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/object/Ref.h"
#include "game/colour/AColorableObject.h"

namespace engine {
class World;
class SpriteRenderer;
class Image;
class LineRenderer;
}  // namespace engine

namespace game {

class ColorSymbol : public AColorableObject {
    HL_OBJECT(ColorSymbol)
public:
    // The saved setting: int, 1 while symbols are shown.
    static constexpr const char* kStoreKey = "ColorBlind";
    // The dark ink of a symbol drawn on a bright element body.
    static constexpr engine::Color kInkColor{0.03f, 0.04f, 0.10f, 0.92f};

    engine::Ref<engine::SpriteRenderer> glyph;
    // Shown and hidden with the glyph: a dark disc behind a symbol that stands over other drawing.
    engine::Ref<engine::SpriteRenderer> backing;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::LineRenderer> beam;
    // The glyph or image is drawn in the hue itself (the "Colour<value>" material) rather than
    // in its authored colour: for symbols that stand beside an element instead of on it.
    bool inHue = false;
    int16_t currentColorValue = 6;

    void CalculateColor(const std::vector<engine::Ref<Laser>>&) override {}
    void UpdateColor() override;
    void FallbackToDefaultColor() override {}
    int16_t currentColor() override { return currentColorValue; }
    void currentColor(int16_t value) override;
    void SetColor(int16_t color) override;
    void SetDefaultColor(int16_t) override {}

    void onCreate() override;
    void onLateUpdate() override;

    // Whether the setting is on in `world`'s store (read every time: the store is the one truth).
    static bool shown(engine::World& world);
    // Turns the setting on or off: saved, and every symbol follows within the frame.
    static void setShown(engine::World& world, bool on);
    // "Symbol3" for 3; empty for a value that has no symbol.
    static std::string spriteName(int value);
    // Gives `owner` a symbol drawn on it: a child sprite of `size` world units at `offset`,
    // above the owner's own drawing (`sortingOrder`). For elements whose layout is written out
    // in each level rather than taken from a template (blobs).
    static ColorSymbol& attachTo(AColorableObject& owner, engine::Vec3 offset, float size, int sortingOrder);

private:
    void apply();
    void standUpright();

    int8_t appliedMode = -1;
    int16_t appliedValue = -1;
};

}  // namespace game
