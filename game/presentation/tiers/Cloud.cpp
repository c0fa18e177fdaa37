/*
 * Dresses a cloud once at creation: a sprite pair, then a tint, then the drawing order. The random
 * numbers come from the fog creator's stream, so the number and sequence of draws here are part of
 * what makes a seed give the same fog. Fading is separate and runs through the tween service.
 */
#include "game/presentation/tiers/Cloud.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/presentation/tiers/FogCreator.h"
#include "game/presentation/animation/sprite_container.h"

namespace game {

HL_REGISTER_OBJECT(Cloud, engine::Component) {
    type.field<&Cloud::cloudName>("cloudName");
    type.field<&Cloud::_spriteRenderer>("_spriteRenderer");
    type.field<&Cloud::shadow>("shadow");
    type.field<&Cloud::OrderInterpolation>("OrderInterpolation");
    type.method<&Cloud::Dissolve>("Dissolve");
}

void Cloud::onCreate() {
    engine::SpriteRenderer* body = _spriteRenderer.get();
    engine::SpriteRenderer* under = shadow.get();
    // Picked from the registry's "Fog" pairs and the cloud's colour set with the atmosphere's
    // own numbers, not the registry's pickers, which draw from the game's.
    engine::Random& random = FogCreator::atmosphereRandom(world());
    if (sprite_container* registry = sprite_container::instance) {
        // Without a "Fog" pair in the registry the cloud keeps its authored sprites.
        for (const ImagesSetSet& pairs : registry->SetVariants) {
            if (pairs.index != "Fog" || pairs.sprites.empty()) continue;
            // This draw comes before the tint's; swapping the two would change how a given seed
            // looks.
            const auto& pair = pairs.sprites[static_cast<size_t>(random.range(0, static_cast<int>(pairs.sprites.size())))].sprites;
            // The first sprite is the body and the second its shadow; a set with a single sprite
            // leaves the shadow as authored.
            if (body && !pair.empty()) body->sprite = pair[0];
            if (under && pair.size() > 1) under->sprite = pair[1];
            break;
        }
        for (const ColorsSet& tints : registry->ColorVariants) {
            // Tints are matched by this cloud's own name, and without a match the authored colour
            // stays.
            if (tints.index != cloudName || tints.colors.empty()) continue;
            if (body) body->color = tints.colors[static_cast<size_t>(random.range(0, static_cast<int>(tints.colors.size())))];
            break;
        }
    }
    if (SpriteOrderInterpolation* order = OrderInterpolation.get()) order->Interpolate();
    // Must follow the interpolation, which may change the body's order: a body at 40 puts its
    // shadow at 39.
    if (body && under) under->sortingOrder = body->sortingOrder - 1;
}

// Only the alpha is faded here; the objects themselves are neither switched off nor destroyed.
void Cloud::Dissolve() {
    auto& tweens = world().service<engine::TweenManager>();
    if (engine::SpriteRenderer* body = _spriteRenderer.get()) tweens.alpha(body->gameObject(), 0.0f, kDissolveSeconds);
    if (engine::SpriteRenderer* under = shadow.get()) tweens.alpha(under->gameObject(), 0.0f, kDissolveSeconds);
}

}  // namespace game
