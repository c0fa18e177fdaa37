// The real game in a window, heard as a player hears it: OpenAL Soft writes what it plays to a
// wave file, level 1 is played with real clicks, and the recording is checked — the soundtrack
// from the start at the set volume, a click at the tap, the victory sound at the win, and nothing
// at all with both volumes at 0. Also F12 without --screenshot: a new picture in the data folder.
// Every wait is for something to happen: a log line, a saved key, the recording reaching a length.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/WindowTestSupport.h"
#include "tests/support/TempFolder.h"
#include "engine/audio/AudioClip.h"
#include "game/art/SoundSynth.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int run(const std::string& command) { return std::system(command.c_str()); }

using e2e::glDriverLibraries;

std::string readFile(const fs::path& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

// Polls `done` every 50 ms until it holds or `limit` runs out.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The recording so far: the left and right samples of each frame, summed (the data chunk's size
// in the header is written only when the device closes, so the samples are read to the file's end).
struct Recording {
    int rate = 0;
    std::vector<float> samples;
    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
    size_t at(double second) const { return std::min(samples.size(), static_cast<size_t>(std::max(second, 0.0) * rate)); }
};

Recording readWave(const fs::path& path) {
    Recording out;
    const std::string bytes = readFile(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return out;
    int channels = 0, bits = 0;
    uint16_t format = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            uint16_t ch = 0, bitsPerSample = 0;
            uint32_t rate = 0;
            std::memcpy(&format, bytes.data() + body, 2);
            std::memcpy(&ch, bytes.data() + body + 2, 2);
            std::memcpy(&rate, bytes.data() + body + 4, 4);
            std::memcpy(&bitsPerSample, bytes.data() + body + 14, 2);
            channels = ch;
            bits = bitsPerSample;
            out.rate = static_cast<int>(rate);
        } else if (id == "data") {
            if (channels <= 0 || (bits != 16 && bits != 32)) return out;
            const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
            // 32-bit samples are floats (plain or extensible format); 16-bit ones are integers.
            for (size_t p = body; p + frameBytes <= bytes.size(); p += frameBytes) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c) {
                    if (bits == 32) {
                        float v = 0.0f;
                        std::memcpy(&v, bytes.data() + p + c * 4, 4);
                        sum += v;
                    } else {
                        int16_t v = 0;
                        std::memcpy(&v, bytes.data() + p + c * 2, 2);
                        sum += static_cast<float>(v) / 32768.0f;
                    }
                }
                out.samples.push_back(sum);
            }
            return out;
        }
        at = body + size + (size & 1);
    }
    return out;
}

double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The loudest 10 ms of the sample-to-sample change between two times: high sounds (the click,
// the victory arpeggio) change fast, the soundtrack's low pads slowly.
double brightest(const Recording& r, double from, double to) {
    const size_t a = std::max<size_t>(r.at(from), 1), b = r.at(to), window = static_cast<size_t>(r.rate / 100);
    double best = 0.0;
    for (size_t start = a; start + window <= b; start += window / 2) {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i) {
            const double d = static_cast<double>(r.samples[i]) - r.samples[i - 1];
            sum += d * d;
        }
        best = std::max(best, std::sqrt(sum / static_cast<double>(window)));
    }
    return best;
}

double loudest(const Recording& r) {
    double peak = 0.0;
    for (float s : r.samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

// The game on level 1 in a 540 x 960 window, its sound going to dir/sound.wav.
class HeardGame {
public:
    HeardGame(const std::string& name, int musicVolume, int effectsVolume)
        : folder_("sound-" + name), dir_(folder_.path()) {
        std::ofstream(dir_ / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << wave().string() << "\n";
        std::ofstream(store()) << R"({"float": {}, "int": {"Tutorial": 1, "Level": 2, "Graphics": 0, "Hints": 1, "FPSProfiler": 0, "Music": )"
                               << musicVolume << R"(, "Audio": )" << effectsVolume << R"(}, "string": {}})";
        const std::string lsan = e2e::joined({"suppressions=", HALFLIGHT_LSAN_SUPPRESSIONS, ":print_suppressions=0"});
        const std::string preload = glDriverLibraries();
        game_ = ::fork();
        if (game_ == 0) {
            const int log = ::open(this->log().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0) {
                ::dup2(log, 1);
                ::dup2(log, 2);
            }
            ::setenv("ALSOFT_CONF", (dir_ / "alsoft.conf").c_str(), 1);
            ::setenv("LSAN_OPTIONS", lsan.c_str(), 1);
            if (!preload.empty()) ::setenv("LD_PRELOAD", preload.c_str(), 1);
            ::execl(HALFLIGHT_GAME_BINARY, HALFLIGHT_GAME_BINARY, "--scene", "level01", "--window", "540x960", "--store",
                    store().c_str(), "--seed", "1", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
    }
    // The game must quit cleanly when asked: in a sanitizer build a leak or an error found at
    // exit fails the test.
    ~HeardGame() {
        if (game_ > 0) {
            ::kill(game_, SIGTERM);
            int status = 0;
            ::waitpid(game_, &status, 0);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (code != 0) ADD_FAILURE() << "the game exited with " << code << " when asked to quit:\n" << logText();
        }
    }
    fs::path wave() const { return dir_ / "sound.wav"; }
    fs::path store() const { return dir_ / "store.json"; }
    fs::path log() const { return dir_ / "log.txt"; }
    std::string logText() const { return readFile(log()); }
    Recording recording() const { return readWave(wave()); }
    // Waits until the recording is at least `seconds` long.
    bool recordedFor(double seconds, std::chrono::seconds limit) const {
        return waitUntil([&] { return recording().seconds() >= seconds; }, limit);
    }
    bool key(const std::string& name) const { return run("xdotool key --window " + window() + " " + name) == 0; }
    bool click(int x, int y) const {
        return run("xdotool mousemove --window " + window() + " " + std::to_string(x) + " " + std::to_string(y) + " click 1") == 0;
    }

private:
    // By process id: another test's game may have a window of the same title.
    std::string window() const {
        return "$(xdotool search --sync --pid " + std::to_string(game_) + " --name '^Halflight$' | head -n 1)";
    }
    testsupport::TempFolder folder_;
    fs::path dir_;
    pid_t game_ = -1;
};

// Level 1's mirror at board (0.5, -2): the camera shows 9.4 units on the window's 960 pixels.
constexpr int kMirrorX = 321, kMirrorY = 684;

// The moments of a play, in seconds of the recording.
struct Moments {
    double started = 0.0;  // the first frame was drawn: the level, and its soundtrack, have begun
    double tapped = 0.0;
    double won = 0.0;  // the win was saved
};

// Plays level 1 (one tap on the mirror wins it) and returns the recording with its moments;
// false when the window or its sound is missing (`noSound` says when it is the machine that has
// no wave output).
bool playLevelOne(HeardGame& game, Recording& heard, Moments& at, bool& noSound) {
    const auto limit = std::chrono::seconds(60);  // a sanitizer build on a busy machine is slow
    if (!waitUntil([&] { return game.logText().find("first frame drawn") != std::string::npos; }, limit)) {
        ADD_FAILURE() << "the window did not draw: " << game.logText();
        return false;
    }
    at.started = game.recording().seconds();
    // The soundtrack fades in over 1.5 s of frames, which a busy machine draws slowly.
    if (!game.recordedFor(at.started + 4.5, limit)) {
        noSound = game.logText().find("no sound device") != std::string::npos;
        if (!noSound) ADD_FAILURE() << "no recording grew: " << game.logText();
        return false;
    }
    at.tapped = game.recording().seconds();
    EXPECT_TRUE(game.click(kMirrorX, kMirrorY));
    if (!waitUntil([&] { return readFile(game.store()).find("LevelCompleted1") != std::string::npos; }, limit)) {
        ADD_FAILURE() << "the tap did not win level 1";
        return false;
    }
    at.won = game.recording().seconds();
    // The end screen plays the victory sound 2.7 s after the win; it lasts 1.1 s.
    EXPECT_TRUE(game.recordedFor(at.won + 5.0, limit));
    heard = game.recording();
    return true;
}

TEST(WindowSound, TheSoundtrackPlaysFromTheStartAndTheTapAndTheWinAreHeard) {
    HALFLIGHT_NEED_DISPLAY("WindowSound", "TheSoundtrackPlaysFromTheStartAndTheTapAndTheWinAreHeard");
    HeardGame game("heard", 100, 100);
    Recording heard;
    Moments at;
    bool noSound = false;
    if (!playLevelOne(game, heard, at, noSound)) {
        if (noSound) GTEST_SKIP() << "OpenAL Soft's wave output is not available here";
        return;
    }

    // The soundtrack, faded in, before the tap: full music setting is half volume, and the
    // recording sums the two channels of the stereo pads.
    const engine::AudioClip music = game::SoundSynth::musicLoop("Music");
    std::vector<float> pads;
    for (size_t i = 0; i + 1 < music.samples().size(); i += 2) pads.push_back(music.samples()[i] + music.samples()[i + 1]);
    const double expected = 0.5 * rms(pads, 0, pads.size());
    const double before = rms(heard.samples, heard.at(at.tapped - 1.5), heard.at(at.tapped));
    EXPECT_GT(before, 0.4 * expected) << "the soundtrack should be playing before the first tap";
    EXPECT_LT(before, 2.0 * expected) << "the soundtrack should play at half volume with the setting full";
    EXPECT_GT(rms(heard.samples, heard.at(at.started), heard.at(at.started + 1.5)), 0.0) << "the soundtrack starts with the game";

    // The soundtrack alone is dull to the sample-to-sample measure; the click and the victory
    // arpeggio are bright.
    const double quiet = brightest(heard, at.tapped - 1.5, at.tapped);
    const double tap = brightest(heard, at.tapped, at.won);
    const double victory = brightest(heard, at.won + 2.0, at.won + 5.0);
    EXPECT_GT(tap, 3.0 * quiet) << "a click at the tap";
    EXPECT_GT(victory, 3.0 * quiet) << "the victory sound at the end screen";
    EXPECT_LT(brightest(heard, at.won + 0.5, at.won + 2.3), 3.0 * quiet) << "nothing bright between the win and the end screen";
}

TEST(WindowSound, BothVolumesAtZeroAreSilence) {
    HALFLIGHT_NEED_DISPLAY("WindowSound", "BothVolumesAtZeroAreSilence");
    HeardGame game("silent", 0, 0);
    Recording heard;
    Moments at;
    bool noSound = false;
    if (!playLevelOne(game, heard, at, noSound)) {
        if (noSound) GTEST_SKIP() << "OpenAL Soft's wave output is not available here";
        return;
    }
    EXPECT_EQ(loudest(heard), 0.0) << "no music, no click, no victory sound";
}

TEST(WindowSound, F12WithoutAScreenshotFileSavesANewPictureInTheDataFolder) {
    HALFLIGHT_NEED_DISPLAY("WindowSound", "F12WithoutAScreenshotFileSavesANewPictureInTheDataFolder");
    HeardGame game("shots", 0, 0);
    auto pictures = [&] {
        int n = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(game.store().parent_path(), ec))
            n += entry.path().extension() == ".png" && entry.path().filename().string().rfind("halflight-", 0) == 0 &&
                 fs::file_size(entry.path(), ec) > 0;
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return game.logText().find("first frame drawn") != std::string::npos; }, std::chrono::seconds(60)));
    for (int shots = 1; shots <= 2; ++shots) {
        ASSERT_TRUE(game.key("F12"));
        EXPECT_TRUE(waitUntil([&] { return pictures() == shots; }, std::chrono::seconds(20)))
            << "shot " << shots << " should be a new file beside the store: " << game.logText();
    }
}

}  // namespace
