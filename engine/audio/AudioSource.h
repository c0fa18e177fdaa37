#pragma once
// A sound source on a game object: plays one clip, found by name in the AudioClipLibrary (or set
// in code), at its own volume and pitch, once or looping. `isPlaying()` turns false when a
// non-looping clip has played to its end, on the unscaled clock, so a paused game (time scale 0)
// still hears its sounds end. Disabling or destroying the source stops it; with `playOnAwake`
// it starts each time it is enabled. play() on a source that is not active and enabled does nothing.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/object/Component.h"

namespace engine {

class AudioSource : public Component {
    HL_OBJECT(AudioSource)
public:
    std::string clip;          // name in the AudioClipLibrary
    float volume = 1.0f;       // 0..1; a silent source still plays (and still reads as playing)
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    // A clip made in code; it wins over `clip` until cleared with nullptr.
    void setClip(std::shared_ptr<const AudioClip> clipData);
    // The clip play() would use now, or nullptr.
    std::shared_ptr<const AudioClip> resolvedClip() const;

    // Starts from the beginning (a playing source restarts).
    void play();
    void stop();
    bool isPlaying() const;
    // Seconds into the clip; 0 when not playing.
    double time() const;

    virtual AudioChannel channel() const { return AudioChannel::Effects; }

    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

protected:
    // What the source adds to `volume` (the music's fade).
    virtual float gainFactor() const { return 1.0f; }
    VoiceSettings voiceSettings() const;
    // Pushes changed fields to a playing voice.
    void syncVoice();

private:
    AudioBackend* currentBackend() const;

    std::shared_ptr<const AudioClip> clipData_;
    VoiceId voice_ = 0;
    uint64_t backendSerial_ = 0;
    VoiceSettings pushed_;
    std::string warnedClip_;  // so a missing clip is reported once, not on every play
};

}  // namespace engine
