#pragma once
// The music: a looping source on the music channel that can fade in, out or to a level. Fades
// run on the unscaled clock, so the music keeps fading while the game is paused. The fade is a
// factor on top of `volume`, so whoever sets the volume (the settings screen) and a fade in
// progress do not fight.
#include "engine/audio/AudioSource.h"

namespace engine {

class Music : public AudioSource {
    HL_OBJECT(Music)
public:
    Music();

    float fadeInSeconds = 0.0f;  // a fade-in when the music starts on enable (playOnAwake)

    // Starts from silence when not playing, then rises to full over `seconds`.
    void fadeIn(float seconds);
    // Falls to silence over `seconds`, then stops.
    void fadeOut(float seconds);
    // Moves the fade factor to `level` (0..1) over `seconds` and keeps playing.
    void fadeTo(float level, float seconds);
    float fade() const { return fade_; }
    bool isFading() const { return fadeRemaining_ > 0.0f; }

    AudioChannel channel() const override { return AudioChannel::Music; }
    void onEnable() override;
    void onLateUpdate() override;

protected:
    float gainFactor() const override { return fade_; }

private:
    float fade_ = 1.0f;
    float fadeFrom_ = 1.0f;
    float fadeTarget_ = 1.0f;
    float fadeDuration_ = 0.0f;
    float fadeRemaining_ = 0.0f;
    bool stopAtFadeEnd_ = false;
};

}  // namespace engine
