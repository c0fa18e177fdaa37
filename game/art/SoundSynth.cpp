#include "game/art/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace game {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One note: a few harmonics under an attack and an exponential decay.
struct Note {
    double frequency;
    double start;      // seconds
    double length;     // seconds; the note is cut (with a short release) at its end
    double gain;
    double attack;     // seconds
    double decay;      // time constant, seconds
    int harmonics;     // 1: a pure sine
    double rolloff;    // each harmonic is this much quieter than the one below
    double sweepTo = 0.0;  // when set, the pitch glides to this frequency over the note
    bool oddOnly = false;  // odd harmonics only: a hollow, buzzing tone
};

void addNote(std::vector<float>& out, const Note& n) {
    const size_t first = static_cast<size_t>(n.start * SoundSynth::kSampleRate);
    const size_t count = static_cast<size_t>(n.length * SoundSynth::kSampleRate);
    constexpr double kRelease = 0.01;
    double phase = 0.0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SoundSynth::kSampleRate;
        const double freq = n.sweepTo > 0.0 ? n.frequency + (n.sweepTo - n.frequency) * t / n.length : n.frequency;
        phase += kTwoPi * freq / SoundSynth::kSampleRate;
        double env = std::min(t / std::max(n.attack, 1e-4), 1.0) * std::exp(-t / n.decay);
        env *= std::min((n.length - t) / kRelease, 1.0);
        double value = 0.0;
        double amplitude = 1.0;
        for (int h = 1, made = 0; made < n.harmonics; ++h) {
            if (n.oddOnly && h % 2 == 0) continue;
            value += amplitude * std::sin(phase * h);
            amplitude *= n.rolloff;
            ++made;
        }
        out[first + i] += static_cast<float>(n.gain * env * value);
    }
}

void normalize(std::vector<float>& samples, float peak) {
    float highest = 0.0f;
    for (float s : samples) highest = std::max(highest, std::abs(s));
    if (highest <= 0.0f) return;
    for (float& s : samples) s *= peak / highest;
}

std::vector<float> silence(double seconds) { return std::vector<float>(SoundSynth::framesOf(seconds), 0.0f); }

engine::AudioClip mono(std::string name, std::vector<float> samples) {
    return engine::AudioClip(std::move(name), std::move(samples), 1, SoundSynth::kSampleRate);
}

}  // namespace

engine::AudioClip SoundSynth::click(std::string name) {
    auto out = silence(kClickSeconds);
    addNote(out, {2200.0, 0.0, kClickSeconds, 1.0, 0.0008, 0.006, 2, 0.3});
    // A breath of noise gives the tick its texture; a fixed seed keeps it the same every run.
    uint32_t state = 0x2545F491u;
    for (size_t i = 0; i < out.size() && i < 400; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double noise = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
        out[i] += static_cast<float>(0.25 * noise * std::exp(-static_cast<double>(i) / 60.0));
    }
    normalize(out, 0.45f);
    return mono(std::move(name), std::move(out));
}

engine::AudioClip SoundSynth::error(std::string name) {
    auto out = silence(kErrorSeconds);
    for (double start : {0.0, 0.18}) addNote(out, {98.0, start, 0.14, 1.0, 0.008, 0.25, 5, 0.6, 0.0, true});
    normalize(out, 0.5f);
    return mono(std::move(name), std::move(out));
}

engine::AudioClip SoundSynth::victory(std::string name) {
    auto out = silence(kVictorySeconds);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};  // a major chord, climbing
    for (int i = 0; i < 4; ++i) addNote(out, {notes[i], 0.11 * i, 0.75, 1.0, 0.005, 0.28, 4, 0.45});
    normalize(out, 0.6f);
    return mono(std::move(name), std::move(out));
}

engine::AudioClip SoundSynth::musicLoop(std::string name) {
    const auto frames = static_cast<int64_t>(musicFrames());
    // Four chords, four seconds apart, each swelling over eight seconds (a raised cosine that
    // wraps round the loop), so neighbours cross-fade and the sum of the swells stays level.
    const double chords[4][4] = {
        {130.81, 196.00, 246.94, 329.63},  // C major seventh
        {110.00, 164.81, 261.63, 329.63},  // A minor
        {87.31, 174.61, 220.00, 261.63},   // F major
        {98.00, 146.83, 196.00, 293.66},   // G
    };
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    std::vector<double> swell(static_cast<size_t>(frames));
    for (int chord = 0; chord < 4; ++chord) {
        for (int64_t n = 0; n < frames; ++n) {
            const double loopPhase = static_cast<double>(n) / static_cast<double>(frames);
            const double position = std::fmod(loopPhase - chord * 0.25 + 1.0, 1.0) * 2.0;  // 0..2 over the loop
            swell[static_cast<size_t>(n)] = position >= 1.0 ? 0.0 : 0.5 - 0.5 * std::cos(kTwoPi * position);
        }
        for (double note : chords[chord]) {
            // Two voices a little apart beat slowly against each other; each is rounded to whole
            // cycles over the loop, so every oscillator is back at its start when the loop ends.
            // The oscillator turns by a fixed step each sample (a rotation instead of a sine per
            // sample keeps start-up quick), renormalised now and then against rounding drift.
            for (int voice = 0; voice < 2; ++voice) {
                const int64_t cycles = std::llround((note + 0.3 * voice) * kMusicSeconds);
                const double pan = voice == 0 ? 0.3 : 0.7;
                const double step = kTwoPi * static_cast<double>(cycles) / static_cast<double>(frames);
                const double stepCos = std::cos(step), stepSin = std::sin(step);
                double c = 1.0, sn = 0.0;
                for (int64_t n = 0; n < frames; ++n) {
                    const double amount = swell[static_cast<size_t>(n)];
                    if (amount > 0.0) {
                        const double value = amount * (sn + 0.25 * 2.0 * sn * c);  // sin φ + ¼ sin 2φ
                        out[static_cast<size_t>(n) * 2] += static_cast<float>(value * (1.0 - pan));
                        out[static_cast<size_t>(n) * 2 + 1] += static_cast<float>(value * pan);
                    }
                    const double nextC = c * stepCos - sn * stepSin;
                    sn = sn * stepCos + c * stepSin;
                    c = nextC;
                    if ((n & 4095) == 4095) {
                        const double scale = 1.0 / std::sqrt(c * c + sn * sn);
                        c *= scale;
                        sn *= scale;
                    }
                }
            }
        }
    }
    normalize(out, 0.35f);
    return engine::AudioClip(std::move(name), std::move(out), 2, kMusicSampleRate);
}

}  // namespace game
