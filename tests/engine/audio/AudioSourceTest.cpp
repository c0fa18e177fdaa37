/*
 * Plays short silent clips through AudioSource components and checks when playback counts as over,
 * how settings reach the voice and what stops it. AudioWorld registers the clips and makes the
 * sources, while framesUntilSilent turns playing time into a number of world frames to compare.
 * Starting and stopping show at once in isPlaying, but a changed field reaches the voice at the
 * end of a frame, so such tests step the world before reading the effect. One case installs
 * RecordingBackend to read gains, and it does so before the source plays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingBackend.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

using engine::AudioChannel;
using engine::AudioClip;
using engine::AudioClipLibrary;
using engine::AudioSource;

namespace {

// The frame count is truncated before it is multiplied by the channels, so the buffer holds whole
// frames whatever the length: 0.5 s at 1000 Hz gives 500 frames, or 1000 samples in stereo.
AudioClip silentClip(std::string name, double seconds, int rate = 1000, int channels = 1) {
    return AudioClip(std::move(name), std::vector<float>(static_cast<size_t>(seconds * rate) * channels, 0.0f),
                     channels, rate);
}

struct AudioWorld : testsupport::TestWorld {
    AudioWorld() {
        auto& library = world().service<AudioClipLibrary>();
        library.add(silentClip("Half", 0.5));
        library.add(silentClip("Tick", 0.05));
    }
    // The object name matters to the test of an unknown clip, which looks for it in the log line.
    AudioSource& source(const std::string& clip) {
        auto& s = makeWith<AudioSource>("source");
        s.clip = clip;
        return s;
    }
};

// Counts frames until the source stops; -1 when it is still playing after `limit` frames.
int framesUntilSilent(testsupport::TestWorld& w, const AudioSource& s, int limit = 600) {
    for (int frame = 1; frame <= limit; ++frame) {
        // Stepping comes before the check, so the result counts completed frames: a 0.5 s clip
        // gives 30, not 29.
        w.step();
        if (!s.isPlaying()) return frame;
    }
    return -1;
}

TEST(AudioClipTest, LengthFollowsFramesAndRateAndAPartialStereoFrameIsDropped) {
    EXPECT_DOUBLE_EQ(silentClip("m", 0.5).length(), 0.5);
    // 2001 samples across two channels make 1000 whole frames and one left over. The leftover is
    // dropped, which leaves 1000 / 1000 Hz = 1 s.
    const AudioClip stereo("s", std::vector<float>(2001, 0.0f), 2, 1000);
    EXPECT_EQ(stereo.frameCount(), 1000u);
    EXPECT_EQ(stereo.samples().size(), 2000u);
    EXPECT_DOUBLE_EQ(stereo.length(), 1.0);
}

TEST(AudioSourceTest, IsPlayingEndsWhenTheClipEnds) {
    struct Case {
        const char* name;
        float pitch;
        float timeScale;
        int expectedFrames;  // 60 frames a second
    };
    const Case cases[] = {
        {"pitch 1", 1.0f, 1.0f, 30},
        {"pitch 2 halves the time", 2.0f, 1.0f, 15},
        {"a paused game still hears it end", 1.0f, 0.0f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world, so no voice or time scale carries over from the one
        // before.
        AudioWorld w;
        w->time().timeScale = c.timeScale;
        AudioSource& s = w.source("Half");
        s.pitch = c.pitch;
        s.play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(framesUntilSilent(w, s), c.expectedFrames);
        // Once the clip has ended, the time reads 0 and not the clip's length.
        EXPECT_EQ(s.time(), 0.0);
    }
}

TEST(AudioSourceTest, LoopingPlaysOnUntilStoppedAndWrapsItsTime) {
    AudioWorld w;
    AudioSource& s = w.source("Half");
    s.loop = true;
    s.play();
    w.step(45);  // 0.75 s into a 0.5 s clip
    EXPECT_TRUE(s.isPlaying());
    // One full pass is taken off: 0.75 - 0.5 = 0.25. The tolerance absorbs the rounding of 45
    // added frame times.
    EXPECT_NEAR(s.time(), 0.25, 1e-4);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSourceTest, TurningLoopOffMidwayLetsTheCurrentPassFinish) {
    AudioWorld w;
    AudioSource& s = w.source("Half");
    s.loop = true;
    s.play();
    w.step(36);  // 0.6 s: second pass, 0.1 s in
    s.loop = false;
    // The change reaches the voice at the end of the next frame: 0.6 s + 1 frame is 0.1167 s into
    // the second pass, whose remainder is 0.3833 s = 23 frames.
    EXPECT_EQ(framesUntilSilent(w, s), 24);
}

TEST(AudioSourceTest, PlayRestartsAndDisableOrDestroyStops) {
    AudioWorld w;
    AudioSource& s = w.source("Half");
    s.play();
    // Ten of the 30 frames remain here, so a second play that merely carried on would end after
    // 10.
    w.step(20);
    s.play();
    EXPECT_EQ(framesUntilSilent(w, s), 30) << "a second play starts from the beginning";

    s.play();
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_FALSE(s.isPlaying()) << "a disabled source does not play";
    s.setEnabled(true);
    s.play();
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());

    // The first source is stopped and inactive by now, so the single voice counted below belongs
    // to the new one.
    auto& backend = engine::audioBackend(w.world());
    AudioSource& other = w.source("Half");
    other.play();
    EXPECT_EQ(backend.playingCount(), 1u);
    w->Destroy(other.gameObject());
    // Destruction waits for the end of the frame. The backend is asked afterwards because the
    // reference to the destroyed source can no longer be used.
    w.step();
    EXPECT_EQ(backend.playingCount(), 0u);
}

TEST(AudioSourceTest, PlayOnAwakeStartsEachTimeTheSourceIsEnabled) {
    AudioWorld w;
    auto& object = w.make("awake");
    // An active object would enable the component as soon as it is added, before playOnAwake could
    // be set.
    object.SetActive(false);
    auto& s = object.AddComponent<AudioSource>();
    s.clip = "Half";
    s.playOnAwake = true;
    object.SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    // Forty frames outlast the 30 of the clip, so the later start can only come from enabling the
    // source again.
    w.step(40);
    EXPECT_FALSE(s.isPlaying());
    s.setEnabled(false);
    s.setEnabled(true);
    EXPECT_TRUE(s.isPlaying());
}

TEST(AudioSourceTest, ASilentSourceStillPlaysAndVolumesMultiply) {
    AudioWorld w;
    auto& backend = w->install<audiotest::RecordingBackend, engine::AudioBackend>(
        std::make_unique<audiotest::RecordingBackend>(w.world()));
    AudioSource& s = w.source("Half");
    s.volume = 0.0f;
    s.play();
    EXPECT_TRUE(s.isPlaying()) << "a muted sound still occupies its source";
    EXPECT_FLOAT_EQ(backend.lastGain(), 0.0f);

    s.volume = 0.8f;
    w.step();  // field changes reach the voice at the end of the frame
    EXPECT_FLOAT_EQ(backend.lastGain(), 0.8f);
    // The gain is the product of source, channel and master volume: 0.8 * 0.5 * 0.5 = 0.2. No step
    // is needed, because lastGain works it out from the current volumes when it is called.
    backend.setVolume(AudioChannel::Effects, 0.5f);
    backend.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(backend.lastGain(), 0.2f);
    backend.setVolume(AudioChannel::Music, 0.0f);
    EXPECT_FLOAT_EQ(backend.lastGain(), 0.2f) << "the music volume leaves effects alone";
    // A master volume above the range is clamped to 1.
    backend.setMasterVolume(7.0f);
    EXPECT_FLOAT_EQ(backend.masterVolume(), 1.0f);
}

TEST(AudioSourceTest, AClipSetInCodeWinsOverTheNamedOne) {
    AudioWorld w;
    AudioSource& s = w.source("Half");
    s.setClip(std::make_shared<const AudioClip>(silentClip("code", 0.1)));
    s.play();
    // 0.1 s at 60 frames a second is 6 frames, while the named clip would take 30.
    EXPECT_EQ(framesUntilSilent(w, s), 6);
    // Clearing the clip set in code brings the named one back into use.
    s.setClip(nullptr);
    s.play();
    EXPECT_EQ(framesUntilSilent(w, s), 30);
}

TEST(AudioSourceTest, AMissingClipIsReportedOnceAndNothingPlays) {
    AudioWorld w;
    std::vector<std::string> lines;
    auto previous = engine::Log::setSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    AudioSource& s = w.source("Nope");
    s.play();
    s.play();
    // The old sink returns before the checks, because a failed ASSERT leaves the function and
    // would otherwise keep a sink that refers to the destroyed lines vector.
    engine::Log::setSink(previous);
    EXPECT_FALSE(s.isPlaying());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Nope\""), std::string::npos);
    EXPECT_NE(lines[0].find("source"), std::string::npos) << "the line names the object";
}

TEST(AudioSourceTest, ACloneKeepsTheFieldsAndPlaysOnItsOwn) {
    AudioWorld w;
    AudioSource& original = w.source("Tick");
    original.volume = 0.3f;
    original.loop = true;
    original.play();
    // The copy is made while the original is playing, which is the moment at which a running voice
    // could be carried over by mistake.
    auto& copy = *w->Instantiate(original.gameObject()).GetComponent<AudioSource>();
    EXPECT_EQ(copy.clip, "Tick");
    EXPECT_FLOAT_EQ(copy.volume, 0.3f);
    EXPECT_TRUE(copy.loop);
    EXPECT_FALSE(copy.isPlaying()) << "a clone does not inherit the original's voice";
    copy.play();
    original.stop();
    EXPECT_TRUE(copy.isPlaying());
}

TEST(AudioSourceTest, ReplacingTheBackendEndsVoicesOfTheOldOne) {
    AudioWorld w;
    AudioSource& s = w.source("Half");
    s.play();
    // The voice the source holds was issued by the replaced backend. It must read as ended, and
    // the next play must obtain a new voice from the new backend.
    w->install<engine::NullAudioBackend, engine::AudioBackend>(std::make_unique<engine::NullAudioBackend>(w.world()));
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
}

}  // namespace
