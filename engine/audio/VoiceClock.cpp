/*
 * Works out a voice's place in its clip on demand, from a stored position, the time of the last
 * change and the pitch, so nothing has to run each frame. Callers pass `now` in and must take it
 * from one clock throughout. start() and update() set the base point, and the queries only read
 * it, so an ended voice stays listed until stop() or collectFinished() removes it.
 */
#include "engine/audio/VoiceClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Float frame times summed in double leave a few ulps of error: a clip of 0.5 s must be over after
// thirty frames of 1/60 s.
constexpr double kEndSlack = 1e-6;
// Pitch 0 would hold a voice for ever; negative pitch has no meaning here.
constexpr float kMinimumPitch = 0.01f;

VoiceSettings sane(VoiceSettings s) {
    s.pitch = std::isfinite(s.pitch) ? std::max(s.pitch, kMinimumPitch) : 1.0f;
    return s;
}
}  // namespace

VoiceId VoiceClock::start(double clipLength, const VoiceSettings& settings, double now) {
    Voice voice;
    voice.id = nextId_++;
    voice.clipLength = std::max(clipLength, 0.0);
    voice.settings = sane(settings);
    voice.since = now;
    voices_.push_back(voice);
    return voice.id;
}

void VoiceClock::update(VoiceId id, const VoiceSettings& settings, double now) {
    for (Voice& v : voices_) {
        if (v.id != id) continue;
        // The time so far is added at the old pitch before the new settings take over, or the new
        // pitch would apply to the past too. After 2 s at pitch 1, a change to pitch 2 stores
        // position 2, and one second later the voice is at 4.
        v.position = unwrapped(v, now);
        if (v.settings.loop && v.clipLength > 0.0) v.position = std::fmod(v.position, v.clipLength);
        v.since = now;
        v.settings = sane(settings);
        return;
    }
}

void VoiceClock::stop(VoiceId id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool VoiceClock::isPlaying(VoiceId id, double now) const {
    const Voice* v = find(id);
    return v && !ended(*v, now);
}

double VoiceClock::position(VoiceId id, double now) const {
    const Voice* v = find(id);
    if (!v || ended(*v, now)) return 0.0;
    const double p = unwrapped(*v, now);
    return v->settings.loop && v->clipLength > 0.0 ? std::fmod(p, v->clipLength) : p;
}

size_t VoiceClock::playingCount(double now) const {
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(),
                                             [now](const Voice& v) { return !ended(v, now); }));
}

std::vector<VoiceId> VoiceClock::collectFinished(double now) {
    std::vector<VoiceId> finished;
    std::erase_if(voices_, [&](const Voice& v) {
        if (!ended(v, now)) return false;
        finished.push_back(v.id);
        return true;
    });
    return finished;
}

const VoiceClock::Voice* VoiceClock::find(VoiceId id) const {
    // Binary search relies on start() appending ever larger ids and on erasing without reordering.
    const auto it = std::lower_bound(voices_.begin(), voices_.end(), id,
                                     [](const Voice& v, VoiceId key) { return v.id < key; });
    return it != voices_.end() && it->id == id ? &*it : nullptr;
}

double VoiceClock::unwrapped(const Voice& voice, double now) {
    return voice.position + std::max(now - voice.since, 0.0) * voice.settings.pitch;
}

bool VoiceClock::ended(const Voice& voice, double now) {
    return !voice.settings.loop && unwrapped(voice, now) >= voice.clipLength - kEndSlack;
}

}  // namespace engine
