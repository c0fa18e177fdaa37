/*
 * Plays voices through OpenAL sources while the VoiceClock, not the device, decides what is
 * playing and where. start() registers a voice with the clock, then tries to borrow a source from
 * the free list or to make one. sourceOf_ links the two; a voice missing from it is kept by the
 * clock alone and makes no sound. release() returns a source for reuse, after stop() or when
 * onFrameEnd() finds the voice ended. The current context is shared state, so methods make this
 * backend's own context current before they touch sources.
 */
#include "engine/audio/openal/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"

namespace engine {

namespace {
// Software mixers offer a few hundred sources; the game never needs more than this many at once,
// and a voice without a source still keeps time silently.
constexpr size_t kMaxSources = 64;
}  // namespace

struct OpenALAudioBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    void makeCurrent() const { alcMakeContextCurrent(context); }
    // A context must not be current when it is destroyed, and a device cannot be closed while it
    // still has contexts, hence this order. The null checks let open() drop a Device that is only
    // half made.
    ~Device() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::open(World& world, const char* deviceName, std::string* error) {
    // The library's own error chatter would repeat what the one line below says.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(deviceName);
    if (!device->device) {
        if (error) *error = deviceName ? std::string("the sound device \"") + deviceName + "\" did not open"
                                       : "no sound device opened";
        return nullptr;
    }
    device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        if (error) *error = "the sound device opened but gave no context";
        return nullptr;
    }
    return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(world, std::move(device)));
}

OpenALAudioBackend::OpenALAudioBackend(World& world, std::unique_ptr<Device> device)
    : world_(world), device_(std::move(device)) {}

OpenALAudioBackend::~OpenALAudioBackend() {
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source. device_ is destroyed after this body, so the context is still there for these
    // calls.
    device_->makeCurrent();
    for (const auto& [voice, source] : sourceOf_) {
        alSourceStop(source);
        freeSources_.push_back(source);
    }
    for (ALuint source : freeSources_) alDeleteSources(1, &source);
    for (const auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
}

VoiceId OpenALAudioBackend::start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip) return 0;
    const VoiceId voice = clock_.start(clip->length(), settings, now());
    device_->makeCurrent();
    ALuint source = 0;
    if (!freeSources_.empty()) {
        source = freeSources_.back();
        freeSources_.pop_back();
    } else if (sourceCount_ < kMaxSources) {
        // Clears any older error, so that the check below judges alGenSources alone. If it fails,
        // the voice id is still returned: the clock times the voice, and update() and release()
        // find no source for it and leave the device alone.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return voice;
        ++sourceCount_;
    } else {
        return voice;
    }
    const ALuint buffer = bufferFor(clip);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // no listener: every sound plays centred
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    applySettings(source, settings);
    alSourcePlay(source);
    sourceOf_[voice] = source;
    return voice;
}

void OpenALAudioBackend::update(VoiceId voice, const VoiceSettings& settings) {
    clock_.update(voice, settings, now());
    if (const auto it = sourceOf_.find(voice); it != sourceOf_.end()) {
        device_->makeCurrent();
        applySettings(it->second, settings);
    }
}

void OpenALAudioBackend::stop(VoiceId voice) {
    clock_.stop(voice);
    release(voice);
}

bool OpenALAudioBackend::isPlaying(VoiceId voice) const { return clock_.isPlaying(voice, now()); }
double OpenALAudioBackend::position(VoiceId voice) const { return clock_.position(voice, now()); }
size_t OpenALAudioBackend::playingCount() const { return clock_.playingCount(now()); }

void OpenALAudioBackend::onFrameEnd(World&) {
    for (VoiceId voice : clock_.collectFinished(now())) release(voice);
}

void OpenALAudioBackend::volumesChanged() {
    device_->makeCurrent();
    // Goes by the clock's list because that is where each voice's last settings are kept;
    // outputGain() is then worked out afresh from them.
    for (const VoiceClock::Voice& v : clock_.voices())
        if (const auto it = sourceOf_.find(v.id); it != sourceOf_.end()) applySettings(it->second, v.settings);
}

unsigned OpenALAudioBackend::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    // The clip's address can serve as the key because the entry also holds the clip: while it is
    // listed, no other clip can be created at that address.
    if (const auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.second;
    // 16-bit PCM: every OpenAL implementation takes it, unlike float samples.
    std::vector<int16_t> pcm(clip->samples().size());
    // Clamping keeps the product within 16 bits: 2.0 becomes 32767 and -1.0 becomes -32767, while
    // 0.5 gives 16383.5 and rounds to 16384. A sample that is not finite becomes silence.
    std::transform(clip->samples().begin(), clip->samples().end(), pcm.begin(), [](float s) {
        const float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        return static_cast<int16_t>(std::lround(v * 32767.0f));
    });
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate());
    buffers_[clip.get()] = {clip, buffer};  // keeps the clip alive as long as its buffer
    return buffer;
}

void OpenALAudioBackend::applySettings(unsigned source, const VoiceSettings& settings) {
    alSourcef(source, AL_GAIN, outputGain(settings));
    alSourcef(source, AL_PITCH, std::isfinite(settings.pitch) ? std::max(settings.pitch, 0.01f) : 1.0f);
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
}

void OpenALAudioBackend::release(VoiceId voice) {
    const auto it = sourceOf_.find(voice);
    if (it == sourceOf_.end()) return;
    device_->makeCurrent();
    alSourceStop(it->second);
    // Detaches the clip's buffer, so an idle source in the free list holds on to nothing; start()
    // attaches the next one.
    alSourcei(it->second, AL_BUFFER, 0);
    freeSources_.push_back(it->second);
    sourceOf_.erase(it);
}

double OpenALAudioBackend::now() const { return world_.time().unscaledTime; }

AudioBackend& installAudioDevice(World& world, const char* deviceName) {
    std::string error;
    if (auto backend = OpenALAudioBackend::open(world, deviceName, &error))
        return world.install<OpenALAudioBackend, AudioBackend>(std::move(backend));
    Log::warning("audio: " + error + "; the game plays silently");
    return world.install<NullAudioBackend, AudioBackend>(std::make_unique<NullAudioBackend>(world));
}

}  // namespace engine
