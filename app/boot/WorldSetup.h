#pragma once
// One place that prepares a world the way the game expects it, so that the window, the headless
// tool and the tests see the same game: the store, the content library and scene source, the
// look (materials and sprites), the synthesized sounds, audio, input, interface events, and the
// offline advertisement and analytics services.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class ContentLibrary;
class World;
}  // namespace engine

namespace app {

struct WorldSetupOptions {
    std::string contentDir;      // empty: the content folder the build knows
    std::string storePath;       // empty: memory only (memoryStore) or the platform's default path
    bool memoryStore = false;    // tools and tests: nothing is written unless storePath is given
    // Opens the sound device (the window passes the OpenAL backend's installer). Empty: the null
    // backend, so headless programs stay silent and never link a sound library; their sounds are
    // then silent clips of the real lengths, never synthesized, so they behave the same.
    std::function<void(engine::World&)> installAudioDevice;
    // Synthesize the sounds on a worker thread while the caller opens its window; they are in
    // the clip library by the first frame (or by finishWorldSetup, whichever comes first).
    bool soundsInBackground = false;
    // Synthesize them at the start of the second frame instead, on the main thread (the web has no
    // threads, and the first frame comes sooner without them); music waiting for its clip starts then.
    bool soundsAfterFirstFrame = false;
    // Harnesses that set up thousands of worlds skip synthesizing the sounds (each world would
    // make them anew); the game then plays nothing, as with a sound missing from the bank.
    bool sounds = true;
    uint64_t seed = 1;
};

// The editor proves a level (and a proven code gets its hint) in worlds of its own, set up like
// the program's from the same content but silent and with their saved data in memory. The first
// world set up calls this; a program that proves without setting a world up calls it itself.
void prepareProofWorlds(const std::string& contentDir);

// Returns the content library the scene source reads from; nullptr, with one line in `error`,
// when the world cannot be set up as asked (the store path is a directory or a device, the
// content folder is missing).
std::shared_ptr<engine::ContentLibrary> setUpWorld(engine::World& world, const WorldSetupOptions& options,
                                                   std::string* error = nullptr);
// Waits for work setUpWorld left running (the sounds); call before loading the first scene.
void finishWorldSetup(engine::World& world);

}  // namespace app
