/*
 * Shows the sweep arc for a turning element by swapping the sprite on one shared renderer and
 * mirroring it on request.
 */
#include "game/manipulation/RotationLimitsVizualizer.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/manipulation/RotationController.h"

namespace game {

HL_REGISTER_OBJECT(RotationLimitsVizualizer, engine::Component) {
    type.field<&RotationLimitsVizualizer::RotController>("RotController");
    type.field<&RotationLimitsVizualizer::limitsVizImage>("limitsVizImage");
    type.field<&RotationLimitsVizualizer::rotSprites>("rotSprites");
    type.method<&RotationLimitsVizualizer::SetRotationLimit>("SetRotationLimit");
    type.method<&RotationLimitsVizualizer::SetFlip>("SetFlip");
}

// The sweep has to equal an entry's rotation exactly. With no match the previous picture stays,
// and with duplicate entries the last one wins.
void RotationLimitsVizualizer::SetRotationLimit(int32_t sweep) {
    engine::SpriteRenderer* image = limitsVizImage.get();
    if (!image) return;
    for (const RotationSprite& entry : rotSprites)
        if (entry.rotation == sweep) image->sprite = entry.sprite;
}

void RotationLimitsVizualizer::SetFlip(bool flip) {
    if (engine::SpriteRenderer* image = limitsVizImage.get()) image->flipX = flip;
}

}  // namespace game
