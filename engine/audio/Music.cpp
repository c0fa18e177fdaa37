/*
 * Moves a fade factor between 0 and 1 and leaves the playing itself to AudioSource. fadeTo()
 * records a start, a target and a duration, and onLateUpdate() counts the remaining time down and
 * interpolates between the two. While a fade runs, each update asks the world for another frame.
 */
#include "engine/audio/Music.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(Music, AudioSource) {
    type.field<&Music::fadeInSeconds>("fadeInSeconds");
    type.method<&Music::fadeIn>("fadeIn");
    type.method<&Music::fadeOut>("fadeOut");
}

Music::Music() {
    loop = true;
    playOnAwake = true;
}

void Music::fadeIn(float seconds) {
    if (!isPlaying()) {
        fade_ = 0.0f;
        play();
    }
    fadeTo(1.0f, seconds);
}

void Music::fadeOut(float seconds) {
    fadeTo(0.0f, seconds);
    // Set after fadeTo(), which clears the flag so that any newer fade cancels a stop still
    // waiting.
    stopAtFadeEnd_ = true;
    if (!isFading()) stop();
}

void Music::fadeTo(float level, float seconds) {
    stopAtFadeEnd_ = false;
    // Starts from the level reached so far, so interrupting a fade makes no jump: 0.5 s into a 2 s
    // fade-out from 1, the next fade begins at 0.75.
    fadeFrom_ = fade_;
    fadeTarget_ = std::clamp(level, 0.0f, 1.0f);
    fadeDuration_ = std::max(seconds, 0.0f);
    fadeRemaining_ = fadeDuration_;
    world().requestFrame();
    if (fadeDuration_ == 0.0f) fade_ = fadeTarget_;
    syncVoice();
}

void Music::onEnable() {
    if (!playOnAwake) return;
    // A copy brought by a later scene and already on its way out (the single sound registry
    // keeps the first) must not start a second soundtrack over the one playing.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (o->isDestroying()) return;
    if (fadeInSeconds > 0.0f) {
        fadeIn(fadeInSeconds);
    } else {
        fade_ = 1.0f;
        play();
    }
}

void Music::onLateUpdate() {
    if (fadeRemaining_ > 0.0f) {
        world().requestFrame();
        fadeRemaining_ = std::max(fadeRemaining_ - world().time().unscaledDeltaTime, 0.0f);
        const float t = fadeDuration_ > 0.0f ? 1.0f - fadeRemaining_ / fadeDuration_ : 1.0f;
        fade_ = fadeFrom_ + (fadeTarget_ - fadeFrom_) * t;
        if (fadeRemaining_ == 0.0f && stopAtFadeEnd_) {
            stopAtFadeEnd_ = false;
            stop();
        }
    }
    AudioSource::onLateUpdate();
}

}  // namespace engine
