/*
 * Checks looping, fading and volume of the Music component by reading the gain its voice was last
 * given. MusicWorld installs a RecordingBackend and registers a two-second clip before music is
 * made, so the voice is recorded from its start. Fades are advanced by stepping frames at 60 a
 * second, often with one spare frame so that rounding cannot leave the fade just short of its end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RecordingBackend.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/Music.h"
#include "tests/support/TestWorld.h"

using engine::AudioChannel;
using engine::Music;

namespace {

struct MusicWorld : testsupport::TestWorld {
    // Points at the backend the world owns, so it is valid for as long as this world lives.
    audiotest::RecordingBackend* backend = nullptr;
    MusicWorld() {
        backend = &world().install<audiotest::RecordingBackend, engine::AudioBackend>(
            std::make_unique<audiotest::RecordingBackend>(world()));
        world().service<engine::AudioClipLibrary>().add(
            engine::AudioClip("Loop", std::vector<float>(2000, 0.0f), 1, 1000));
    }
    // Builds the music object inactive so fields are set before it wakes.
    Music& music(float fadeInSeconds = 0.0f) {
        auto& object = make("music");
        object.SetActive(false);
        auto& m = object.AddComponent<Music>();
        m.clip = "Loop";
        m.fadeInSeconds = fadeInSeconds;
        object.SetActive(true);
        return m;
    }
};

TEST(MusicTest, StartsLoopingOnTheMusicChannel) {
    MusicWorld w;
    Music& m = w.music();
    ASSERT_TRUE(m.isPlaying());
    w.step(600);
    EXPECT_TRUE(m.isPlaying()) << "ten seconds of a two-second loop";
    EXPECT_EQ(w.backend->last.rbegin()->second.channel, AudioChannel::Music);
    w.backend->setVolume(AudioChannel::Music, 0.5f);
    m.volume = 0.5f;
    w.step();
    // Channel volume times the component's own volume: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(w.backend->lastGain(), 0.25f);
}

TEST(MusicTest, FadesRunOnTheUnscaledClockAndFadeOutStops) {
    MusicWorld w;
    w->time().timeScale = 0.0f;
    Music& m = w.music(1.0f);
    EXPECT_FLOAT_EQ(w.backend->lastGain(), 0.0f);
    w.step(30);
    // Thirty frames are half of the one-second fade. One frame moves the gain by 1/60, about
    // 0.017, so the tolerance allows being one frame off.
    EXPECT_NEAR(w.backend->lastGain(), 0.5f, 0.02f);
    w.step(31);
    EXPECT_FLOAT_EQ(w.backend->lastGain(), 1.0f);
    EXPECT_FALSE(m.isFading());

    m.fadeOut(0.5f);
    w.step(15);
    EXPECT_TRUE(m.isPlaying());
    // Here one frame is 1/30 of the fade, about 0.033, hence the wider tolerance.
    EXPECT_NEAR(w.backend->lastGain(), 0.5f, 0.04f);
    w.step(16);
    EXPECT_FALSE(m.isPlaying());

    m.fadeIn(0.0f);
    EXPECT_TRUE(m.isPlaying());
    EXPECT_FLOAT_EQ(w.backend->lastGain(), 1.0f) << "a zero-length fade is immediate";
}

TEST(MusicTest, FadeToKeepsPlayingAndAVolumeChangeMidFadeKeepsTheFade) {
    MusicWorld w;
    Music& m = w.music();
    m.fadeTo(0.2f, 1.0f);
    w.step(30);
    m.volume = 0.5f;
    w.step(31);
    EXPECT_TRUE(m.isPlaying());
    EXPECT_FLOAT_EQ(m.fade(), 0.2f);
    // The fade level and the new volume multiply: 0.2 * 0.5 = 0.1.
    EXPECT_FLOAT_EQ(w.backend->lastGain(), 0.1f);
}

}  // namespace
