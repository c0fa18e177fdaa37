/*
 * Dresses a cloud and its shadow from the sprite registry when it is created, and fades both out
 * on request. Either renderer may be missing, and its steps are then skipped.
 */
#include "game/presentation/Cloud.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/presentation/sprite_container.h"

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
    if (sprite_container* registry = sprite_container::instance) {
        // Without a "Fog" pair in the registry the cloud keeps its authored sprites.
        if (const std::vector<std::string>* pair = registry->GetRandomSpriteSet("Fog")) {
            // A set with a single sprite changes the body and leaves the shadow as it was.
            if (body && !pair->empty()) body->sprite = (*pair)[0];
            if (under && pair->size() > 1) under->sprite = (*pair)[1];
        }
        // The colour is looked up by cloudName, not by "Fog", and the shadow is not tinted.
        if (body) body->color = registry->GetRandomColor(cloudName);
    }
    if (SpriteOrderInterpolation* order = OrderInterpolation.get()) order->Interpolate();
    // Read after Interpolate, so a new order given to the body carries over: a body at 7 puts its
    // shadow at 6.
    if (body && under) under->sortingOrder = body->sortingOrder - 1;
}

void Cloud::Dissolve() {
    auto& tweens = world().service<engine::TweenManager>();
    if (engine::SpriteRenderer* body = _spriteRenderer.get()) tweens.alpha(body->gameObject(), 0.0f, kDissolveSeconds);
    if (engine::SpriteRenderer* under = shadow.get()) tweens.alpha(under->gameObject(), 0.0f, kDissolveSeconds);
}

}  // namespace game
