#include "app/boot/WorldSetup.h"

#include <filesystem>
#include <future>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/Music.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/render/Camera.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalAnalyticsService.h"
#include "engine/services/ServicesConfig.h"
#include "engine/services/ui/UiAdOverlay.h"
#include "engine/store/Store.h"
#include "engine/ui/UiEventSystem.h"
#include "game/art/ArtLibrary.h"
#include "game/art/SoundBank.h"
#include "game/editor/LevelProver.h"
#include "game/progression/SavedProgressMerge.h"

namespace app {
namespace {

// Sounds being synthesized on a worker thread; added to the clip library on the main thread,
// at the latest when the first frame begins.
// Or synthesized on the main thread once the first frame is on screen.
class PendingSounds final : public engine::WorldService {
public:
    explicit PendingSounds(engine::World&) {}
    void start() {
        clips_ = std::async(std::launch::async, [] { return game::SoundBank::build(); });
    }
    void startAfterFirstFrame() { afterFirstFrame_ = true; }
    void finish(engine::World& world) {
        if (!clips_.valid()) return;
        add(world, clips_.get());
    }
    void onFrameBegin(engine::World& world) override {
        if (afterFirstFrame_ && world.time().frameCount >= 1) {
            afterFirstFrame_ = false;
            add(world, game::SoundBank::build());
            // Music that began before its clip existed played nothing; it starts now.
            for (engine::Music* music : world.findObjectsOfType<engine::Music>())
                if (music->playOnAwake && music->isActiveAndEnabled() && !music->isPlaying()) music->fadeIn(music->fadeInSeconds);
        }
        finish(world);
    }

private:
    static void add(engine::World& world, std::vector<engine::AudioClip> clips) {
        auto& library = world.service<engine::AudioClipLibrary>();
        for (engine::AudioClip& clip : clips) library.add(std::move(clip));
    }
    std::future<std::vector<engine::AudioClip>> clips_;
    bool afterFirstFrame_ = false;
};

}  // namespace

void finishWorldSetup(engine::World& world) {
    if (auto* pending = world.findService<PendingSounds>()) pending->finish(world);
}

void prepareProofWorlds(const std::string& contentDir) {
    // Once only, and before any proof can start: the solver sets worlds up on several threads
    // at once, and the first of them sets this.
    static std::once_flag proverSetUp;
    std::call_once(proverSetUp, [&contentDir] {
        if (game::LevelProver::worldSetUp()) return;
        game::LevelProver::worldSetUp() = [contentDir](engine::World& proving, std::string& why) {
            WorldSetupOptions quiet;
            quiet.contentDir = contentDir;
            quiet.memoryStore = true;
            quiet.sounds = false;
            return setUpWorld(proving, quiet, &why) != nullptr;
        };
    });
}

std::shared_ptr<engine::ContentLibrary> setUpWorld(engine::World& world, const WorldSetupOptions& options, std::string* error) {
    const std::string contentDir = options.contentDir.empty() ? std::string(HALFLIGHT_CONTENT_DIR) : options.contentDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        if (error) *error = "the content folder " + contentDir + " is not a readable directory";
        return nullptr;
    }
    // The store comes first: everything after may read saved settings.
    std::filesystem::path storePath = options.storePath;
    if (storePath.empty() && !options.memoryStore) storePath = engine::Store::defaultPath();
    if (storePath.empty()) {
        world.service<engine::Store>();
    } else {
        std::string refused;
        std::unique_ptr<engine::Store> store = engine::Store::openFile(world, storePath.string(), &refused);
        if (!store) {
            if (error) *error = refused;
            return nullptr;
        }
        // Another window (or the command-line tool) may share the file: saves merge with it.
        store->setMergeRules(game::savedProgressMergeRules());
        world.install<engine::Store>(std::move(store));
    }
    world.random().setSeed(options.seed);
    engine::Log::info("seed " + std::to_string(options.seed));

    world.service<engine::Input>();
    // World-space interface (drag handles, board overlays) maps through the board camera once
    // there is one; before that the event system's own default view stands.
    engine::UiEventSystem& events = world.service<engine::UiEventSystem>();
    events.screenToWorld = [&world, fallback = events.screenToWorld](engine::Vec2 screen) {
        const engine::Camera* camera = engine::Camera::main(world);
        return camera ? camera->screenToWorldPoint(screen) : fallback(screen);
    };
    events.worldToScreen = [&world, fallback = events.worldToScreen](engine::Vec3 point) {
        const engine::Camera* camera = engine::Camera::main(world);
        return camera ? camera->worldToScreenPoint(point) : fallback(point);
    };

    prepareProofWorlds(contentDir);

    auto library = std::make_shared<engine::ContentLibrary>(contentDir);
    for (const std::string& line : library->indexProblems().lines()) engine::Log::error(line);
    world.setSceneSource(std::make_unique<engine::ContentSceneSource>(library));

    std::string artError;
    if (!game::ArtLibrary::registerArt(world, contentDir, artError)) engine::Log::error(artError);

    if (options.installAudioDevice) options.installAudioDevice(world);
    else world.install<engine::NullAudioBackend, engine::AudioBackend>(std::make_unique<engine::NullAudioBackend>(world));
    // Without a sound device nothing is heard: the sounds are silent stand-ins of the same lengths,
    // made in no time, and the world plays them exactly as it would the real ones.
    const bool heard = static_cast<bool>(options.installAudioDevice);
    if (options.sounds && !heard) game::registerSounds(world, false);
    else if (options.sounds && options.soundsAfterFirstFrame) world.service<PendingSounds>().startAfterFirstFrame();
    else if (options.sounds && options.soundsInBackground) world.service<PendingSounds>().start();
    else if (options.sounds) game::registerSounds(world);

    // Analytics events go next to the store; a memory-only world keeps them in memory.
    if (storePath.empty()) {
        world.install<engine::LocalAnalyticsService, engine::AnalyticsService>(std::make_unique<engine::LocalAnalyticsService>(world));
    } else {
        world.install<engine::LocalAnalyticsService, engine::AnalyticsService>(
            std::make_unique<engine::LocalAnalyticsService>(world, storePath.parent_path() / "analytics.jsonl"));
    }
    // The services configuration comes with the content the world was set up with (the web's is
    // packaged with the page); a content folder without one leaves the build's default.
    if (std::error_code ec; std::filesystem::is_regular_file(engine::ServicesConfig::pathIn(contentDir), ec))
        world.install<engine::ServicesConfig>(
            std::make_unique<engine::ServicesConfig>(world, engine::ServicesConfig::pathIn(contentDir)));
    // No advertising network here: interstitial occasions pass with nothing shown, and the
    // rewarded stand-in that earns a hint stays, labelled as such.
    engine::LocalAdSettings ads;
    ads.fillInterstitials = false;
    world.install<engine::LocalAdService, engine::AdService>(
        std::make_unique<engine::LocalAdService>(world, ads, std::make_unique<engine::UiAdOverlay>()));
    return library;
}

}  // namespace app
