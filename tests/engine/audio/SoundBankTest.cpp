/*
 * Synthesises the game's sounds and checks their length, level and sample range, the loop point of
 * the music, and that registering them can be repeated. The clips are built once for the whole
 * suite and shared through a static map keyed by name, so tests read them and must not change
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/audio/AudioClipLibrary.h"
#include "game/art/SoundBank.h"
#include "game/art/SoundSynth.h"
#include "tests/support/TestWorld.h"

using engine::AudioClip;

namespace {

double rms(const AudioClip& clip) {
    double sum = 0.0;
    for (float s : clip.samples()) sum += static_cast<double>(s) * s;
    // The divisor is at least 1, so an empty clip yields 0 and fails the loudness check instead of
    // dividing by zero.
    return std::sqrt(sum / std::max<size_t>(clip.samples().size(), 1));
}

class SoundBankTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (AudioClip& clip : game::SoundBank::build()) clips().emplace(clip.name(), std::move(clip));
    }
    static std::map<std::string, AudioClip>& clips() {
        static std::map<std::string, AudioClip> built;
        return built;
    }
};

TEST_F(SoundBankTest, EverySoundIsAudibleInRangeAndOfItsLength) {
    const std::map<std::string, double> expected = {
        {"Click", 0.04}, {"Error", 0.34}, {"Victory", 1.1}, {"Music", 16.0},
    };
    for (const auto& [name, seconds] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(clips().contains(name));
        const AudioClip& clip = clips().at(name);
        EXPECT_NEAR(clip.length(), seconds, 1e-3);
        EXPECT_GT(rms(clip), 0.01);
        EXPECT_TRUE(std::all_of(clip.samples().begin(), clip.samples().end(),
                                [](float s) { return std::isfinite(s) && std::abs(s) <= 1.0f; }));
    }
    // Equal sizes mean the bank holds nothing beyond the table, so a new sound must be listed
    // there as well.
    EXPECT_EQ(clips().size(), expected.size());
}

TEST_F(SoundBankTest, MusicLoopsWithoutASeam) {
    const AudioClip& music = clips().at("Music");
    ASSERT_EQ(music.channels(), 2);
    const auto& s = music.samples();
    const size_t frames = music.frameCount();
    // Samples are interleaved, so frame i of a channel sits at i * 2 + channel. Each channel is
    // judged by its own largest step between neighbouring frames, and the wrap from last to first
    // may not exceed it.
    for (size_t channel = 0; channel < 2; ++channel) {
        float largestStep = 0.0f;
        for (size_t i = 1; i < frames; ++i)
            largestStep = std::max(largestStep, std::abs(s[i * 2 + channel] - s[(i - 1) * 2 + channel]));
        const float seam = std::abs(s[channel] - s[(frames - 1) * 2 + channel]);
        EXPECT_LE(seam, largestStep) << "the jump from the last sample to the first is a click";
    }
    // Adds up the left channel's absolute samples over one quarter of the clip, 4 s of the 16.
    const auto quarter = [&](size_t q) {
        double sum = 0.0;
        for (size_t i = q * frames / 4; i < (q + 1) * frames / 4; ++i) sum += std::abs(s[i * 2]);
        return sum;
    };
    // The first and third quarters may differ in level by up to half: the ratio has to lie between
    // 0.5 and 1.5.
    EXPECT_NEAR(quarter(0) / quarter(2), 1.0, 0.5) << "the pads keep a steady level across chords";
}

TEST_F(SoundBankTest, SoundsAreTheSameEveryRunAndRegisterIntoTheLibrary) {
    // A second synthesis must match sample for sample, with no tolerance.
    EXPECT_EQ(game::SoundSynth::click("Click").samples(), clips().at("Click").samples());

    testsupport::TestWorld w;
    game::registerSounds(w.world());
    // The repeated call is deliberate: sounds already registered must not be added twice, which
    // the size check confirms.
    game::registerSounds(w.world());
    const auto& library = w->service<engine::AudioClipLibrary>();
    EXPECT_EQ(library.size(), clips().size());
    for (const char* name : {"Click", "Error", "Victory", "Music"})
        EXPECT_TRUE(library.contains(name)) << name;
}

}  // namespace
