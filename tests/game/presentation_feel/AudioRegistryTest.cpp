/*
 * Builds a sound registry in a test world with a null audio backend and checks which effects it
 * lets through, at what volume and from which source. The fixture's make() wires the registry up
 * while it is still detached, and attaching it creates the sources, so saved settings must be in
 * the store beforehand. Tests then trigger sounds by name, through the registry, a player
 * component or an animation, and read the result back from the sources themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/object/World.h"
#include "engine/store/Store.h"
#include "game/presentation/animation/animationcontroller.h"
#include "game/presentation/audio/audioPlayer.h"
#include "game/presentation/animation/sprite_container.h"
#include "game/presentation/audio/audiodata.h"
#include "tests/support/TestWorld.h"

namespace {

using game::AudioDataNamespace::audiodata;

class Sounds : public ::testing::Test {
protected:
    Sounds() {
        w->install<engine::NullAudioBackend, engine::AudioBackend>(std::make_unique<engine::NullAudioBackend>(w.world()));
        // The 44100 samples at 44100 Hz last one second, so a started source is still busy when a
        // test triggers again within the same frame.
        w->service<engine::AudioClipLibrary>().add(engine::AudioClip("Click", std::vector<float>(44100, 0.1f), 1, 44100));
        store = &w->service<engine::Store>();
    }
    // The destructor body runs before the members go, so the registry is destroyed while its world
    // still exists.
    ~Sounds() override {
        if (registry) w->DestroyImmediate(registry->gameObject());
    }

    struct Entry {
        const char* name;
        int sources;
        float coolDown;
        float volume = 1.0f;
    };
    // Call once per test: registry holds just the latest result, and that is what the destructor
    // destroys. Entries share the one clip and differ in name, ring size, cool-down and volume.
    audiodata& make(std::vector<Entry> entries) {
        auto& empty = w->createDetached("Empty");
        empty.AddComponent<engine::AudioSource>();
        auto& object = w->createDetached("Sounds");
        registry = &object.AddComponent<audiodata>();
        registry->emptysource = &empty;
        auto& music = w.make("Music").AddComponent<engine::AudioSource>();
        registry->SoundTrack = &music;
        for (const Entry& e : entries) {
            game::AudioForObject sound;
            sound.index = e.name;
            sound.audio.clip = "Click";
            sound.audio.volume = e.volume;
            sound.audio.maxAllowedSources = e.sources;
            sound.audio.coolDown = e.coolDown;
            registry->Audios.push_back(sound);
        }
        // Attaching comes last because the sources are built from Audios at this point; entries
        // pushed later would miss it.
        w->attach(object);
        return *registry;
    }
    // The position in the result is the source's position in the ring, so {false, true, false}
    // means that source 1 alone sounds.
    std::vector<bool> playing(size_t entry = 0) const {
        std::vector<bool> out;
        for (const auto& s : registry->Audios[entry].audio.sources) out.push_back(s->isPlaying());
        return out;
    }

    long sounding(size_t entry) const {
        const std::vector<bool> now = playing(entry);
        return std::count(now.begin(), now.end(), true);
    }

    testsupport::TestWorld w;
    engine::Store* store = nullptr;
    audiodata* registry = nullptr;
};

// The ring moves on before it plays: from 0, three calls use sources 1, 2 and 0, and the fourth
// comes back to 1.
TEST_F(Sounds, TheRingPlaysUpToItsSizeAndDropsWhenTheNextSourceIsBusy) {
    auto& a = make({{"Click", 3, 0.0f}});
    a.playAudio("Click");
    EXPECT_EQ(playing(), (std::vector<bool>{false, true, false})) << "the first sound uses source 1";
    a.playAudio("Click");
    a.playAudio("Click");
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, true}));
    a.playAudio("Click");  // source 1 is busy again: dropped
    EXPECT_EQ(a.Audios[0].audio.currentSource, 1) << "the ring advanced all the same";
    // An unknown name has no expectation of its own; the call just has to return normally.
    a.playAudio("Nothing");
}

// Three rounds in one frame give three sounds for the 0.05 s entry and one for the 0.5 s entry.
// With the time scale at 0, stepping 0.6 s leaves the cool-down pending; the same 0.6 s at scale 1
// outlasts it.
TEST_F(Sounds, CoolDownsRefuseRetriggersOnGameTimeAndShortOnesCountAsNone) {
    auto& a = make({{"Short", 4, 0.05f}, {"Long", 4, 0.5f}});
    for (int k = 0; k < 3; ++k) {
        a.playAudio("Short");
        a.playAudio("Long");
    }
    EXPECT_EQ(sounding(0), 3);
    EXPECT_EQ(sounding(1), 1);

    w->time().timeScale = 0.0f;
    w.stepSeconds(0.6f);
    a.playAudio("Long");
    EXPECT_EQ(sounding(1), 1) << "a pause holds the cool-down";
    w->time().timeScale = 1.0f;
    w.stepSeconds(0.6f);
    EXPECT_FALSE(a.Audios[1].audio.Cooling);
    a.playAudio("Long");
    EXPECT_TRUE(playing(1)[static_cast<size_t>(a.Audios[1].audio.currentSource)]);
}

// Effects scale with the entry's own volume: 0.8 at a setting of 50 gives 0.4. The music at 50 is
// expected at 0.25, not at half.
TEST_F(Sounds, VolumesComeFromTheSavedSettingsAndTwinEntriesBothPlay) {
    store->setInt("Music", 50);
    store->setInt("Audio", 0);
    auto& a = make({{"Click", 1, 0.0f, 0.8f}, {"Click", 1, 0.0f}});
    EXPECT_FLOAT_EQ(a.SoundTrack->volume, 0.25f);
    EXPECT_FLOAT_EQ(a.Audios[0].audio.sources[0]->volume, 0.0f);
    a.playAudio("Click");
    EXPECT_TRUE(playing(0)[0]) << "a silent effect still takes its source";
    EXPECT_TRUE(playing(1)[0]);

    store->setInt("Audio", 50);
    a.ReloadVolume();
    w.step();
    ASSERT_TRUE(a.SoundTrack) << "the music survives a rebuild";
    EXPECT_FLOAT_EQ(a.Audios[0].audio.sources[0]->volume, 0.4f);
    EXPECT_FALSE(playing(0)[0]);
    // Two entries with one source each make two children, so the rebuild has left none of the old
    // sources behind.
    EXPECT_EQ(a.gameObject().childCount(), 2u);
}

TEST_F(Sounds, ALaterRegistryGivesWayAndPlayersReachTheFirst) {
    auto& first = make({{"Click", 2, 0.0f}});
    auto& second = w->createDetached("Again");
    second.AddComponent<audiodata>();
    w->attach(second);
    w.step();
    EXPECT_EQ(audiodata::instance, &first);
    EXPECT_EQ(w->find("Again"), nullptr);

    auto& player = w.makeWith<game::audioPlayer>("Player");
    player.audioIndex = "Click";
    player.PlayAudio();
    EXPECT_TRUE(playing()[1]);
}

TEST_F(Sounds, AnimationsSoundOnTheirChosenFramesUnderTheObjectsName) {
    // Four sources leave room for the three expected sounds, so none is lost to a busy ring.
    auto& a = make({{"Blob", 4, 0.0f}});
    auto& sprites = w.makeWith<game::sprite_container>("Sprites");
    game::Character blob;
    blob.index = "Blob";
    game::AnimationSet idle;
    idle.animName = "Idle";
    idle.frames = {{"a", 1}, {"b", 1}, {"c", 1}};
    idle.playAudioAt = {2, 0, 2};  // a repeated frame sounds twice
    blob.SpriteSets.animations = {idle};
    sprites.Objects = {blob};
    auto& anim = w.makeWith<game::animationcontroller>("Blob");
    anim.availableAnimations = {"Idle"};
    anim.uptodate("Blob");

    anim.PlayAnimation("Idle");
    // Frame 0 shows at once and sounds inside PlayAnimation; the two sounds of frame 2 follow
    // while time is stepped, taking the ring to source 3.
    EXPECT_EQ(sounding(0), 1);
    w.stepSeconds(0.1f);
    EXPECT_EQ(sounding(0), 3);
    EXPECT_EQ(a.Audios[0].audio.currentSource, 3);
    w->DestroyImmediate(sprites.gameObject());
}

}  // namespace
