/*
 * Builds a ring of child sound sources for each named sound, then plays a sound by stepping its
 * ring and starting the next source if that one is idle and no cool-down holds. The rings must
 * exist before playAudio has any effect, so onCreate builds them at once. A volume change is
 * applied by destroying the children and building the rings again from the saved settings.
 */
#include "game/presentation/audio/audiodata.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/object/SingleInstance.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"

namespace game::AudioDataNamespace {

HL_REGISTER_OBJECT(audiodata, engine::Component) {
    type.field<&audiodata::Audios>("Audios");
    type.field<&audiodata::emptysource>("emptysource");
    type.field<&audiodata::sources>("sources");
    type.field<&audiodata::SoundTrack>("SoundTrack");
    type.method<&audiodata::playAudio>("playAudio");
    type.method<&audiodata::ReloadVolume>("ReloadVolume");
}

void audiodata::onCreate() {
    // A copy that gives way returns here, so it neither builds sources nor takes over the
    // interface pointer.
    if (!engine::keepSingleInstance(instance, *this)) return;
    ISoundRegistry::instance = this;
    InitializeAllSources();
}

void audiodata::onDestroy() {
    if (instance == this) instance = nullptr;
    if (ISoundRegistry::instance == this) ISoundRegistry::instance = nullptr;
}

int audiodata::settingPercent(const char* key) const {
    const engine::Store* store = world().findService<engine::Store>();
    // Without a store, or without a saved value, the volume is the full 100 percent.
    return store ? store->getInt(key, 100) : 100;
}

void audiodata::InitializeAllSources() {
    // Music tops out at half volume: a setting of 60 gives 0.6 * 0.5 = 0.3.
    if (engine::AudioSource* music = SoundTrack.get())
        music->volume = static_cast<float>(settingPercent("Music")) / 100.0f * 0.5f;
    const float effects = static_cast<float>(settingPercent("Audio")) / 100.0f;
    if (!emptysource) {
        if (!Audios.empty())
            engine::Log::warning("audiodata on \"" + gameObject().path() + "\": no emptysource template, sounds stay silent");
        // Emptied rings make playAudio skip these sounds, so no source of an earlier build is
        // used.
        for (AudioForObject& sound : Audios) {
            sound.audio.sources.clear();
            sound.audio.currentSource = 0;
        }
        return;
    }
    for (AudioForObject& sound : Audios) {
        // The member list is only a scratch buffer here: filled for one sound, copied into its
        // ring, then cleared for the next.
        sources.clear();
        int32_t copies = sound.audio.maxAllowedSources;
        if (copies > kMaxSourcesPerSound) {
            engine::Log::warning("audiodata on \"" + gameObject().path() + "\": sound \"" + sound.index + "\" asks for " +
                                 std::to_string(copies) + " sources; it gets " + std::to_string(kMaxSourcesPerSound));
            copies = kMaxSourcesPerSound;
        }
        // A count of zero or less makes no copies, which leaves the sound silent.
        for (int32_t k = 0; k < copies; ++k) {
            engine::GameObject& copy = world().Instantiate(*emptysource, &gameObject());
            copy.setName(sound.index + "-" + std::to_string(k));
            engine::AudioSource* source = copy.GetComponent<engine::AudioSource>();
            if (!source) {
                engine::Log::warning("audiodata on \"" + gameObject().path() + "\": emptysource has no sound source");
                continue;
            }
            source->clip = sound.audio.clip;
            // A sound authored at 0.8 with the effects setting at 50 plays at 0.4.
            source->volume = sound.audio.volume * effects;
            source->loop = false;
            source->playOnAwake = false;
            sources.emplace_back(source);
        }
        sound.audio.sources = sources;
        sound.audio.currentSource = 0;
    }
    sources.clear();
}

void audiodata::ReloadVolume() {
    engine::AudioSource* music = SoundTrack.get();
    for (size_t k = 0; k < gameObject().childCount(); ++k) {
        engine::GameObject* child = gameObject().child(k);
        // The music is not rebuilt: it keeps playing, wherever it was authored.
        if (music && &music->gameObject() == child) continue;
        // The index moves on after Destroy, so the loop relies on destroyed children staying
        // listed for now; those already on their way out are passed over.
        if (child->isDestroying()) continue;
        for (engine::AudioSource* source : child->GetComponents<engine::AudioSource>()) source->stop();
        world().Destroy(*child);
    }
    InitializeAllSources();
}

void audiodata::onRoutinesDropped() {
    for (AudioForObject& sound : Audios) sound.audio.Cooling = false;
}

void audiodata::playAudio(const std::string& name) {
    for (size_t k = 0; k < Audios.size(); ++k) {
        // The scan goes on after a match, so entries that share a name are all tried.
        if (Audios[k].index != name) continue;
        audioSet& sound = Audios[k].audio;
        const int32_t count = static_cast<int32_t>(sound.sources.size());
        if (count == 0) continue;
        // The ring steps before the checks below, so a refused call also moves it. With 3 sources
        // the order is 1, 2, 0, and the first play after a build uses source 1.
        sound.currentSource = sound.currentSource + 1 >= count ? 0 : sound.currentSource + 1;
        engine::AudioSource* source = sound.sources[static_cast<size_t>(sound.currentSource)].get();
        if (!source || source->isPlaying()) continue;
        // A cool-down shorter than 0.1 s counts as none.
        if (sound.Cooling && std::fabs(sound.coolDown) >= 0.1f) continue;
        source->play();
        sound.Cooling = true;
        if (sound.coolDown > 0.0f) StartRoutine(coolDownRoutine(k, sound.coolDown));
        else sound.Cooling = false;
    }
}

// Takes an index rather than a reference, since Audios may change during the wait; the bounds
// check covers a list that has shrunk.
engine::Routine audiodata::coolDownRoutine(size_t sound, float coolDown) {
    co_await engine::Seconds{coolDown};
    if (sound < Audios.size()) Audios[sound].audio.Cooling = false;
}

}  // namespace game::AudioDataNamespace
