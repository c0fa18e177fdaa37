/*
 * Plays an object's sprite frames, clips and transitions by name. uptodate binds the animation
 * records, the resting sprite and the clip player that later requests use. A play request goes to
 * a listed clip if there is one, otherwise to a routine that steps through the frames; animPlays
 * marks that run and priority decides whether a later request may replace it. Transitions run
 * beside it, with isPlaying held until a timer ends. Both kinds use this component's routines, so
 * stopping them all touches both.
 */
#include "game/presentation/animation/animationcontroller.h"

#include <utility>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/presentation/audio/audiodata.h"
#include "game/presentation/animation/sprite_container.h"

namespace game {

HL_REGISTER_OBJECT(animationcontroller, engine::Component) {
    type.implements("IColorTransitionPlayer");
    type.implements("IElementAnimation");
    type.field<&animationcontroller::availableAnimations>("availableAnimations");
    type.field<&animationcontroller::animations>("animations");
    type.field<&animationcontroller::subs>("subs");
    type.field<&animationcontroller::original_sprite>("original_sprite");
    type.field<&animationcontroller::animPlays>("animPlays");
    type.field<&animationcontroller::i>("i");
    type.field<&animationcontroller::m>("m");
    type.field<&animationcontroller::fr>("fr");
    type.field<&animationcontroller::neverInvokedResult>("neverInvokedResult");
    type.field<&animationcontroller::name_>("name_");
    type.field<&animationcontroller::SlowDownApplied>("SlowDownApplied");
    type.field<&animationcontroller::animComp>("animComp");
    type.field<&animationcontroller::availableTransitions>("availableTransitions");
    type.field<&animationcontroller::priority>("priority");
    type.field<&animationcontroller::AvailableClips>("AvailableClips");
    type.method<&animationcontroller::uptodate>("uptodate");
    // The casts pick the one-string overloads; the bare address of an overloaded method would be
    // ambiguous.
    type.method<static_cast<void (animationcontroller::*)(const std::string&)>(&animationcontroller::PlayAnimation)>(
        "PlayAnimation");
    type.method<static_cast<void (animationcontroller::*)(const std::string&)>(&animationcontroller::playTransition)>(
        "playTransition");
}

void animationcontroller::uptodate(const std::string& objectName) {
    name_ = objectName;
    original_sprite.clear();
    // Kept the same length as availableAnimations, because spriteFrames finds an index in the
    // names and uses it on the records. Without a registry the records stay blank.
    animations.assign(availableAnimations.size(), AnimationSet{});
    animComp = GetComponent<engine::ClipAnimation>();
    if (sprite_container* registry = sprite_container::instance) {
        if (auto sprite = registry->GetDefaultSprite(objectName)) original_sprite = *sprite;
        for (size_t j = 0; j < availableAnimations.size(); ++j)
            animations[j] = registry->request(objectName, availableAnimations[j]);
    }
    showOnSubs(original_sprite);
}

void animationcontroller::PlayAnimation(const std::string& animName) { play({animName, 0, false, {}, {}}); }

void animationcontroller::PlayAnimation(const std::string& animName, int32_t OperationPriority) {
    play({animName, OperationPriority, false, {}, {}});
}

void animationcontroller::PlayAnimation(const std::string& animName, const std::string& lookForFrame,
                                        std::function<void()> result_out) {
    play({animName, 0, true, lookForFrame, std::move(result_out)});
}

void animationcontroller::PlayAnimation(const std::string& animName, const std::string& lookForFrame,
                                        std::function<void()> result_out, int32_t OperationPriority) {
    play({animName, OperationPriority, true, lookForFrame, std::move(result_out)});
}

// Clips are tried first and do not depend on the active check. A sprite request on an inactive
// object is dropped, and its callback is not called.
void animationcontroller::play(Request request) {
    if (playClip(request.animName)) return;
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(spriteFrames(std::move(request)));
}

bool animationcontroller::playClip(const std::string& animName) {
    engine::ClipAnimation* clips = animComp.get();
    if (!clips) return false;
    for (const std::string& clip : AvailableClips) {
        if (clip != animName) continue;
        // A clip name never falls back to sprite frames, even when it cannot play now.
        if (clips->hasClip(animName) && !clips->isPlaying()) clips->play(animName);
        // True means the name belongs to a clip, so the request ends here and its priority, marker
        // and callback are not used.
        return true;
    }
    return false;
}

engine::Routine animationcontroller::spriteFrames(Request request) {
    if (animPlays) {
        // Only a strictly higher priority interrupts: during a run at 2, a request at 2 is dropped
        // and one at 3 takes over.
        if (request.priority > priority) {
            StopAllRoutines();
            // Stopping all routines also stops the transition timers, which would have cleared
            // these guards; left set, they would block those transitions from then on.
            releaseGuards();
            // Cleared so that the routine started below passes the check at its top.
            animPlays = false;
            priority = request.priority;
            StartRoutine(spriteFrames(std::move(request)));
        }
        co_return;
    }
    size_t j = 0;
    while (j < availableAnimations.size() && availableAnimations[j] != request.animName) ++j;
    // An unknown name ends here, before animPlays is set, so it cannot block later requests.
    if (j == availableAnimations.size()) co_return;

    animPlays = true;
    i = static_cast<int32_t>(j);
    m = 0;
    priority = request.priority;
    if (request.withCallback) neverInvokedResult = true;

    // The bound record is re-read at every frame: a rebinding mid-run must not leave a dangling
    // reference, and an unbound name plays as an animation without frames.
    auto current = [this]() -> const AnimationSet* {
        return static_cast<size_t>(i) < animations.size() ? &animations[static_cast<size_t>(i)] : nullptr;
    };
    while (const AnimationSet* set = current()) {
        if (static_cast<size_t>(m) >= set->frames.size()) break;
        // A copy, since the callback or a rebinding during the wait below may replace the record
        // while frameTime is still needed.
        const KeyFrame frame = set->frames[static_cast<size_t>(m)];
        showOnSubs(frame.sprite);
        for (int32_t at : set->playAudioAt)
            if (at == m && AudioDataNamespace::audiodata::instance)
                AudioDataNamespace::audiodata::instance->playAudio(name_);
        if (request.withCallback) {
            // Copied because the callback may call uptodate, which would replace the vector being
            // looped over.
            const std::vector<ImportantFrame> markers = set->ImportantFrames;
            for (const ImportantFrame& marker : markers) {
                if (marker.index == request.lookForFrame && marker.frameNumber == m) {
                    neverInvokedResult = false;
                    if (request.result_out) request.result_out();
                }
            }
        }
        fr = 0;
        // With frameTime 3 and SlowDownApplied 1.5 the limit is 4.5, so the frame is held for five
        // steps, fr 0 to 4. A frameTime of 0 does not wait at all. The factor is read again at
        // every step, so a change acts on the current frame.
        while (SlowDownApplied * static_cast<float>(frame.frameTime) > static_cast<float>(fr)) {
            co_await waitFor_fUpdate;
            ++fr;
        }
        ++m;
    }
    showOnSubs(original_sprite);
    animPlays = false;
    // If the marker was never reached, the callback comes at the end instead, so a caller waiting
    // on it still goes on. animPlays is already false by then, so the callback can start another
    // animation.
    if (request.withCallback && neverInvokedResult && request.result_out) request.result_out();
}

// Begins every entry of this name that is not already running. The guard is released after the
// entry's duration, not by the player itself; on an inactive object no timer is started, so it is
// released at once.
void animationcontroller::playTransition(const std::string& trName) {
    for (size_t k = 0; k < availableTransitions.size(); ++k) {
        TransitionSet& entry = availableTransitions[k];
        if (entry.index != trName || entry.isPlaying) continue;
        if (entry.transitions) entry.transitions->begin(true);
        entry.isPlaying = true;
        // In fast mode the transition has already ended (engine::World::fastMode).
        if (gameObject().activeInHierarchy() && !world().fastMode()) StartRoutine(transitionTimer(k, entry.duration));
        else entry.isPlaying = false;
    }
}

// The guard is checked when the delay is over, not when the call is made.
void animationcontroller::playTransition(const std::string& trName, float delay) {
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(delayedTransition(trName, delay));
}

void animationcontroller::playColorTransition(const std::string& trName, engine::Object* material) {
    if (material) playTransition(trName, std::vector<KeyObject>{KeyObject("Material", material)});
    else playTransition(trName);
}

// Neither reads nor sets isPlaying, so a repeated call begins the transition again. Slots are
// bound before begin and keep their new targets afterwards; if two aliases share a key, the last
// one wins.
void animationcontroller::playTransition(const std::string& trName, const std::vector<KeyObject>& aliases) {
    for (TransitionSet& entry : availableTransitions) {
        if (entry.index != trName) continue;
        engine::TransitionPlayer* player = entry.transitions.get();
        if (!player) continue;
        for (engine::TransitionSlot& slot : player->slots)
            for (const KeyObject& alias : aliases)
                if (slot.key == alias.key) slot.target = alias.obj;
        player->begin(true);
    }
}

engine::Routine animationcontroller::transitionTimer(size_t entry, float duration) {
    co_await engine::Seconds{duration};
    // The entry is held by index and checked again, because the list may have changed during the
    // wait.
    if (entry < availableTransitions.size()) availableTransitions[entry].isPlaying = false;
}

// The name is taken by value, since the routine outlives the caller's string.
engine::Routine animationcontroller::delayedTransition(std::string trName, float delay) {
    co_await engine::Seconds{delay};
    playTransition(trName);
}

void animationcontroller::showOnSubs(const std::string& sprite) {
    for (const engine::Ref<engine::SpriteRenderer>& sub : subs)
        if (engine::SpriteRenderer* renderer = sub.get()) renderer->sprite = sprite;
}

void animationcontroller::releaseGuards() {
    for (TransitionSet& entry : availableTransitions) entry.isPlaying = false;
}

// The resting sprite is put back only if a run was cut short. priority can keep its old value, as
// it is compared only while animPlays is true.
void animationcontroller::onRoutinesDropped() {
    if (animPlays) showOnSubs(original_sprite);
    animPlays = false;
    releaseGuards();
}

}  // namespace game
