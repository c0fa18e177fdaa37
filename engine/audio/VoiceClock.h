#pragma once
// Play-time bookkeeping that every backend shares: when each voice started, how far into its
// clip it is at a given moment, and when a non-looping voice has ended.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class VoiceClock {
public:
    struct Voice {
        VoiceId id = 0;
        double clipLength = 0.0;  // seconds at pitch 1
        VoiceSettings settings;
        double position = 0.0;    // seconds into the clip at `since`
        double since = 0.0;       // clock time of the last start or change
    };

    VoiceId start(double clipLength, const VoiceSettings& settings, double now);
    // Keeps the position reached so far, then plays on with the new settings.
    void update(VoiceId id, const VoiceSettings& settings, double now);
    void stop(VoiceId id);
    bool isPlaying(VoiceId id, double now) const;
    double position(VoiceId id, double now) const;
    size_t playingCount(double now) const;
    // Forgets voices that have ended and returns their ids (a device backend frees their output).
    std::vector<VoiceId> collectFinished(double now);
    const std::vector<Voice>& voices() const { return voices_; }

private:
    const Voice* find(VoiceId id) const;
    static double unwrapped(const Voice& voice, double now);
    static bool ended(const Voice& voice, double now);

    std::vector<Voice> voices_;  // ordered by id
    VoiceId nextId_ = 1;
};

}  // namespace engine
