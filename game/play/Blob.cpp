/*
 * Keeps a creature's mood in step with the lamps on the board. Start-up gathers the tagged lamps
 * and begins a polling routine; each pass counts the lamps showing the wanted colour and switches
 * between the two faces, firing an event on a change. A win query recounts first, so it does not
 * depend on when the last pass ran.
 */
#include "game/play/Blob.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/AObstacle.h"
#include "game/beams/LasersManager.h"
#include "game/colour/ColorSymbol.h"
#include "game/colour/GameData.h"
#include "game/presentation/animation/sprite_container.h"

namespace game {

void Blob::onStart() {
    // A blob is written out in each level rather than taken from a template, so its symbol (on
    // its forehead, above the eyes) is added here.
    if (AColorableObject* colour = myColorController.get(); colour && !gameObject().GetComponentInChildren<ColorSymbol>(true))
        ColorSymbol::attachTo(*colour, {0.0f, 0.31f, 0.0f}, 0.26f, 6);
    if (anim_) anim_->uptodate("Blob");
    if (sprite_container* sprites = sprite_container::instance) {
        if (HappySprite)
            if (auto sprite = sprites->GetRandomSprite("Happy Blob")) HappySprite->sprite = *sprite;
        if (SadSprite)
            if (auto sprite = sprites->GetRandomSprite("Sad Blob")) SadSprite->sprite = *sprite;
    }
    // One draw shared by both faces and the animated parts, so a change of mood does not turn the
    // blob round.
    const bool mirrored = world().random().range(0, 2) == 1;
    if (HappySprite) HappySprite->flipX = mirrored;
    if (SadSprite) SadSprite->flipX = mirrored;
    if (anim_)
        for (const auto& sub : anim_->subs)
            if (sub) sub->flipX = mirrored;
    // Called even though isSad starts true: it brings the two faces into line with the flag, and
    // OnSad fires once here.
    BecomeSad();
    lamps.clear();
    for (engine::GameObject* lamp : world().findGameObjectsWithTag("Lamp")) lamps.emplace_back(lamp);
    StartRoutine(check());
}

engine::Routine Blob::check() {
    if (anim_) {
        anim_->PlayAnimation("Idle");
        anim_->PlayAnimation("Eyes_Idle");
    }
    // won latches, so OnWin fires on a single pass although GameData::Win stays set on later ones.
    if (GameData::Win && !won) {
        won = true;
        OnWin.invoke();
    }
    syncMood();
    // Stored after the mood is synced, with no wait between. The field starts at -1 and the count
    // is 0 without a manager, so onUpdate asks for frames until the first pass has run.
    seenRecalculation_ = latestRecalculation();
    // A poll: the mood follows the lamps, which only a recalculation changes, and onUpdate asks
    // for the frames up to the pass that sees one.
    co_await engine::PollSeconds{kCheckSeconds};
    // Each pass starts its successor, so StopAllRoutines in the force methods ends the polling for
    // good.
    StartRoutine(check());
}

int Blob::latestRecalculation() const {
    return LasersManager::instance ? LasersManager::instance->completedRecalculations() : 0;
}

void Blob::onUpdate() {
    // While time is stopped the poll's wait in game seconds cannot end, so asking for frames would
    // only keep the window busy.
    const bool behind = seenRecalculation_ != latestRecalculation() || (GameData::Win && !won);
    if (behind && world().time().timeScale > 0.0f) world().requestFrame();
}

// Counts matching lamps and acts only on a change of mood, so the events do not repeat. With two
// required, the first match changes nothing and the second makes the blob happy. The test sits
// after a match, so even a requirement of zero needs one matching lamp.
void Blob::syncMood() {
    const int16_t wanted = myColorController ? myColorController->currentColor() : 6;
    int count = 0;
    bool met = false;
    for (const auto& lamp : lamps) {
        if (!lamp) continue;
        auto* element = lamp->GetComponent<AObstacle>();
        if (!element || !element->ColorController || element->ColorController->currentColor() != wanted) continue;
        ++count;
        if (count >= requiredLightsQuantity) {
            met = true;
            if (isSad) BecomeHappy();
        }
    }
    if (!met && !isSad) BecomeSad();
}

void Blob::BecomeHappy() {
    if (HappySprite) HappySprite->gameObject().SetActive(true);
    if (SadSprite) SadSprite->gameObject().SetActive(false);
    OnHappy.invoke();
    isSad = false;
}

void Blob::BecomeSad() {
    if (HappySprite) HappySprite->gameObject().SetActive(false);
    if (SadSprite) SadSprite->gameObject().SetActive(true);
    OnSad.invoke();
    isSad = true;
}

bool Blob::IsMet() {
    syncMood();
    return !isSad;
}

// The mood holds against the poll only; a later IsMet or syncMood still recounts the lamps.
void Blob::forceBecomeHappy() {
    BecomeHappy();
    StopAllRoutines();
}

void Blob::forceBecomeSad() {
    BecomeSad();
    StopAllRoutines();
}

HL_REGISTER_OBJECT(Blob, engine::Component) {
    type.field<&Blob::anim_>("anim_");
    type.field<&Blob::HappySprite>("HappySprite");
    type.field<&Blob::SadSprite>("SadSprite");
    type.field<&Blob::myColorController>("myColorController");
    type.field<&Blob::OnHappy>("OnHappy");
    type.field<&Blob::OnSad>("OnSad");
    type.field<&Blob::OnWin>("OnWin");
    type.field<&Blob::isSad>("isSad");
    type.field<&Blob::requiredLightsQuantity>("requiredLightsQuantity");
    type.field<&Blob::won>("won");
    type.method<&Blob::syncMood>("syncMood");
    type.method<&Blob::forceBecomeHappy>("forceBecomeHappy");
    type.method<&Blob::forceBecomeSad>("forceBecomeSad");
    type.implements("IWinCondition");
}

}  // namespace game
