#pragma once
// The game's sound effects by name, alive for the whole run. Each sound owns a small ring of
// sources so that it can overlap itself a bounded number of times, and an optional cool-down
// against rapid retriggering. The effects and music volumes come from the saved settings.
#include <string>
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/colour/ISoundRegistry.h"
#include "game/presentation/audio/AudioForObject.h"

namespace game::AudioDataNamespace {

class audiodata : public engine::Component, public ISoundRegistry {
    HL_OBJECT(audiodata)
public:
    // Code below the presentation reaches the registry as ISoundRegistry::instance.
    static inline engine::PerWorld<audiodata*> instance;
    // More copies of one sound than could ever be heard at once; a larger authored count is a
    // content fault, capped with a warning rather than building millions of sources.
    static constexpr int32_t kMaxSourcesPerSound = 32;

    std::vector<AudioForObject> Audios;
    engine::Ref<engine::GameObject> emptysource;
    std::vector<engine::Ref<engine::AudioSource>> sources;
    engine::Ref<engine::AudioSource> SoundTrack;

    void playAudio(const std::string& name) override;
    void ReloadVolume();
    void InitializeAllSources();

    void onCreate() override;
    void onDestroy() override;
    // A dropped cool-down would never end: its sound is free again.
    void onRoutinesDropped() override;

private:
    engine::Routine coolDownRoutine(size_t sound, float coolDown);
    int settingPercent(const char* key) const;
};

}  // namespace game::AudioDataNamespace
