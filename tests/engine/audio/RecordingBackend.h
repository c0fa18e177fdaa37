/*
 * Implements the audio backend without output: a VoiceClock decides when voices end, and a map
 * keeps the settings each was last given. Start and update feed both, and tests read the map
 * directly or through lastGain.
 */
#pragma once
// A backend for tests that remembers what each voice was last told, on the shared voice clock.
#include <map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceClock.h"
#include "engine/object/World.h"

namespace audiotest {

class RecordingBackend final : public engine::AudioBackend {
public:
    explicit RecordingBackend(engine::World& world) : world_(world) {}

    engine::VoiceId start(std::shared_ptr<const engine::AudioClip> clip, const engine::VoiceSettings& s) override {
        // Without a clip no voice is made: 0 is returned and neither the map nor the counter
        // changes.
        if (!clip) return 0;
        const engine::VoiceId id = clock_.start(clip->length(), s, now());
        last[id] = s;
        ++starts;
        return id;
    }
    void update(engine::VoiceId v, const engine::VoiceSettings& s) override {
        clock_.update(v, s, now());
        last[v] = s;
    }
    // The entry in last stays, so a voice's final settings can be read after it stops.
    void stop(engine::VoiceId v) override { clock_.stop(v); }
    bool isPlaying(engine::VoiceId v) const override { return clock_.isPlaying(v, now()); }
    double position(engine::VoiceId v) const override { return clock_.position(v, now()); }
    size_t playingCount() const override { return clock_.playingCount(now()); }
    const char* name() const override { return "recording"; }

    // Output gain of the most recent voice.
    float lastGain() const { return last.empty() ? -1.0f : outputGain(last.rbegin()->second); }

    // Ordered by id, so the last entry is the newest voice as long as ids increase.
    std::map<engine::VoiceId, engine::VoiceSettings> last;
    int starts = 0;

private:
    // Unscaled time lets voices run out while the game is paused.
    double now() const { return world_.time().unscaledTime; }
    engine::World& world_;
    engine::VoiceClock clock_;
};

}  // namespace audiotest
