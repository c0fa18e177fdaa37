/*
 * Installs the OpenAL audio device, once with a name that cannot open and once with the default,
 * and checks that a clip lasts equally long either way. Log lines are captured to show that a
 * fallback is reported once and that playing afterwards adds nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/openal/OpenALAudioBackend.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace {

struct CapturedLog {
    std::vector<std::string> lines;
    engine::Log::Sink previous;
    CapturedLog() {
        previous = engine::Log::setSink([this](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    // The sink captures this object, so it has to be taken out before the lines go away.
    ~CapturedLog() { engine::Log::setSink(previous); }
};

// Whatever backend is installed, a half-second clip reads as playing for half a second.
void expectClipTimesOut(testsupport::TestWorld& w) {
    // 22050 samples at 44100 Hz are 0.5 s, or 30 frames: still playing after 29 and over after one
    // more.
    w->service<engine::AudioClipLibrary>().add(engine::AudioClip("Half", std::vector<float>(22050, 0.1f), 1, 44100));
    auto& s = w.makeWith<engine::AudioSource>("source");
    s.clip = "Half";
    s.play();
    w.step(29);
    EXPECT_TRUE(s.isPlaying());
    w.step();
    EXPECT_FALSE(s.isPlaying());
}

TEST(OpenALFallbackTest, ADeviceThatDoesNotOpenFallsBackToSilenceWithOneLogLine) {
    testsupport::TestWorld w;
    CapturedLog log;
    engine::AudioBackend& backend = engine::installAudioDevice(w.world(), "halflight-no-such-device");
    EXPECT_STREQ(backend.name(), "null");
    EXPECT_EQ(&engine::audioBackend(w.world()), &backend);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("halflight-no-such-device"), std::string::npos);
    expectClipTimesOut(w);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(OpenALFallbackTest, TheDefaultDeviceOrItsFallbackKeepsTheSameTime) {
    testsupport::TestWorld w;
    CapturedLog log;
    engine::AudioBackend& backend = engine::installAudioDevice(w.world());
    // A machine may or may not have a working device, so both no line and one line are accepted.
    EXPECT_LE(log.lines.size(), 1u);
    SCOPED_TRACE(backend.name());
    expectClipTimesOut(w);
}

}  // namespace
