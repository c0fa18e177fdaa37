/*
 * Plays one clip as a voice of the world's audio backend and keeps that voice in step with the
 * source's fields. play() stores the voice id, the backend's serial and the settings it sent.
 * Later calls reach the voice through currentBackend(), which answers only while that id belongs
 * to the installed backend.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(AudioSource, Component) {
    type.field<&AudioSource::clip>("clip");
    type.field<&AudioSource::volume>("volume");
    type.field<&AudioSource::pitch>("pitch");
    type.field<&AudioSource::loop>("loop");
    type.field<&AudioSource::playOnAwake>("playOnAwake");
    type.method<&AudioSource::play>("play");
    type.method<&AudioSource::stop>("stop");
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clipData) { clipData_ = std::move(clipData); }

std::shared_ptr<const AudioClip> AudioSource::resolvedClip() const {
    if (clipData_) return clipData_;
    if (clip.empty()) return nullptr;
    const auto* library = world().findService<AudioClipLibrary>();
    return library ? library->find(clip) : nullptr;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    // Comes before the clip lookup, so a failed lookup still ends the old sound.
    stop();
    auto data = resolvedClip();
    if (!data) {
        // A world with no clips at all is silent on purpose (tools, harnesses) or has not made
        // its sounds yet (the window makes them after its first frame): only a name missing from
        // a filled library is worth a line.
        const auto* library = world().findService<AudioClipLibrary>();
        const bool silentWorld = !library || library->size() == 0;
        // Compares names, so changing `clip` to another missing name logs again.
        if (!clip.empty() && !silentWorld && warnedClip_ != clip) {
            warnedClip_ = clip;
            Log::warning("audio: " + gameObject().path() + " has no clip named \"" + clip + "\"");
        }
        return;
    }
    AudioBackend& backend = audioBackend(world());
    // Remembered so that syncVoice() sends nothing until a setting differs.
    pushed_ = voiceSettings();
    voice_ = backend.start(std::move(data), pushed_);
    backendSerial_ = backend.serial();
}

void AudioSource::stop() {
    if (AudioBackend* backend = currentBackend()) backend->stop(voice_);
    // Cleared even when the backend has been replaced, since the id means nothing to the new one.
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    const AudioBackend* backend = currentBackend();
    return backend && backend->isPlaying(voice_);
}

double AudioSource::time() const {
    const AudioBackend* backend = currentBackend();
    return backend ? backend->position(voice_) : 0.0;
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onLateUpdate() { syncVoice(); }

VoiceSettings AudioSource::voiceSettings() const {
    return {volume * gainFactor(), pitch, loop, channel()};
}

void AudioSource::syncVoice() {
    AudioBackend* backend = currentBackend();
    if (!backend) return;
    const VoiceSettings wanted = voiceSettings();
    if (wanted == pushed_) return;
    pushed_ = wanted;
    backend->update(voice_, wanted);
}

AudioBackend* AudioSource::currentBackend() const {
    if (voice_ == 0) return nullptr;
    AudioBackend* backend = world().findService<AudioBackend>();
    // After a replacement the same id could name another source's voice, so a serial mismatch
    // counts as having no voice.
    return backend && backend->serial() == backendSerial_ ? backend : nullptr;
}

}  // namespace engine
