/*
 * Draws a colour value as a shape while the stored setting is on. Values arrive through
 * currentColor or SetColor; apply turns setting and value into a sprite name and hands it to
 * whichever of the glyph, image and beam are set. appliedMode and appliedValue remember what was
 * last drawn, and onLateUpdate compares them with the present state, so a changed setting or a
 * value recorded without drawing is caught there.
 */
#include "game/colour/ColorSymbol.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"

namespace game {

HL_REGISTER_OBJECT(ColorSymbol, AColorableObject) {
    type.field<&ColorSymbol::glyph>("glyph");
    type.field<&ColorSymbol::backing>("backing");
    type.field<&ColorSymbol::image>("image");
    type.field<&ColorSymbol::beam>("beam");
    type.field<&ColorSymbol::inHue>("inHue");
    type.field<&ColorSymbol::currentColorValue>("currentColorValue");
}

// Asked by every symbol at every repaint and every frame: the answer is kept with the store's
// revision, per thread (each world runs on one thread at a time).
bool ColorSymbol::shown(engine::World& world) {
    struct Kept {
        const engine::Store* store = nullptr;
        uint64_t revision = 0;
        bool on = false;
    };
    thread_local Kept kept;
    const engine::Store& store = world.service<engine::Store>();
    // The store's address is compared as well as its revision, since worlds taking turns on one
    // thread may have different stores whose revisions happen to be equal.
    if (kept.store != &store || kept.revision != store.revision()) {
        kept.store = &store;
        kept.revision = store.revision();
        kept.on = store.getInt(kStoreKey, 0) == 1;
    }
    return kept.on;
}

void ColorSymbol::setShown(engine::World& world, bool on) { world.service<engine::Store>().setInt(kStoreKey, on ? 1 : 0); }

std::string ColorSymbol::spriteName(int value) {
    return value >= 0 && value <= 5 ? "Symbol" + std::to_string(value) : std::string();
}

void ColorSymbol::currentColor(int16_t value) {
    currentColorValue = value;
    passOn(value);
}

void ColorSymbol::UpdateColor() {
    apply();
    repaintAssociated(currentColorValue);
}

// Unlike currentColor, this draws at once but does not pass the colour on to associated objects.
void ColorSymbol::SetColor(int16_t color) {
    currentColorValue = color;
    apply();
}

void ColorSymbol::onCreate() {
    AColorableObject::onCreate();
    apply();
}

void ColorSymbol::onLateUpdate() {
    // A colour handed on without a repaint (a colourable painting itself when created) still
    // reaches the drawing within the frame.
    if ((shown(world()) ? 1 : 0) != appliedMode || currentColorValue != appliedValue) apply();
    else if (appliedMode == 1) standUpright();
}

// A symbol is read by its shape, so it never turns or flips with the element it stands on.
void ColorSymbol::standUpright() {
    for (engine::SpriteRenderer* r : {backing.get(), glyph.get()}) {
        if (!r) continue;
        engine::Transform& t = r->transform();
        const engine::Vec3 angles = t.eulerAngles();
        // Angles are written only when their absolute values sum to more than 0.01, so an upright
        // symbol is not rewritten every frame.
        if (std::fabs(angles.x) + std::fabs(angles.y) + std::fabs(angles.z) > 0.01f) t.setEulerAngles({0.0f, 0.0f, 0.0f});
    }
}

void ColorSymbol::apply() {
    const bool on = shown(world());
    // Recorded even when nothing ends up visible, so onLateUpdate does not call apply again until
    // the setting or the value changes.
    appliedMode = on ? 1 : 0;
    appliedValue = currentColorValue;
    // An empty name means hidden: with the setting on, 3 gives "Symbol3", while 6 gives no name
    // and so disables the glyph, backing and image.
    const std::string name = on ? spriteName(currentColorValue) : std::string();
    const bool visible = !name.empty();
    engine::Color hue = engine::Color::white();
    if (visible && inHue) hue = world().service<engine::MaterialLibrary>().get("Colour" + std::to_string(currentColorValue))->color();
    if (engine::SpriteRenderer* g = glyph.get()) {
        g->setEnabled(visible);
        if (visible) {
            g->sprite = name;
            if (inHue) g->color = hue.withAlpha(g->color.a);
        }
    }
    if (engine::SpriteRenderer* b = backing.get()) b->setEnabled(visible);
    if (engine::Image* i = image.get()) {
        i->setEnabled(visible);
        if (visible) {
            i->sprite = name;
            if (inHue) i->color = hue.withAlpha(i->color.a);
        }
    }
    // Assigned even when hidden, so that the empty name replaces the mark of the previous colour.
    if (engine::LineRenderer* b = beam.get()) b->markSprite = name;
    if (visible) standUpright();
}

ColorSymbol& ColorSymbol::attachTo(AColorableObject& owner, engine::Vec3 offset, float size, int sortingOrder) {
    engine::World& w = owner.world();
    engine::GameObject& object = w.createDetached("symbol");
    object.transform().localPosition = offset;
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.size = {size, size};
    sprite.sortingOrder = sortingOrder;
    sprite.color = kInkColor;
    auto& symbol = object.AddComponent<ColorSymbol>();
    symbol.glyph = &sprite;
    // The starting colour is copied by hand because the symbol joins the owner's associated
    // objects only further down.
    symbol.currentColorValue = owner.currentColor();
    w.attach(object, &owner.gameObject());
    owner.associatedObjects.emplace_back(&symbol);
    symbol.apply();
    return symbol;
}

}  // namespace game
