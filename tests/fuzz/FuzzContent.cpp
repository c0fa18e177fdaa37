/*
 * Gives a fuzz harness a private copy of the game's templates and data, and worlds that read from
 * it. The folder is made once per FuzzContent and reused: a harness overwrites its input with
 * write(), then asks world() for a new world, so no world state carries over between inputs.
 */
#include "tests/fuzz/FuzzContent.h"

#include <fstream>

#include <unistd.h>

#include "app/boot/WorldSetup.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"

namespace fuzz {

namespace fs = std::filesystem;

FuzzContent::FuzzContent(const std::string& harness)
    : dir_(fs::temp_directory_path() / ("halflight-fuzz-" + harness + "-" + std::to_string(::getpid()))) {
    // Thousands of inputs each report their problems; the harness looks for crashes, not lines.
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    // Process ids get reused, so a folder left by an earlier run could have this name; its files
    // must not mix with the new copy.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path content = HALFLIGHT_CONTENT_DIR;
    fs::copy(content / "templates", dir_ / "templates", fs::copy_options::recursive);
    fs::copy(content / "data", dir_ / "data", fs::copy_options::recursive);
}

FuzzContent::~FuzzContent() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    fs::remove_all(dir_, ec);
}

void FuzzContent::write(const std::string& relative, const uint8_t* data, size_t size) const {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::unique_ptr<engine::World> FuzzContent::world() const {
    auto world = std::make_unique<engine::World>();
    app::WorldSetupOptions setup;
    setup.contentDir = dir_.string();
    setup.memoryStore = true;
    setup.sounds = false;
    // Callers have to check for null before they load a scene.
    if (!app::setUpWorld(*world, setup)) return nullptr;
    return world;
}

void stepFrames(engine::World& world, int frames) {
    for (int i = 0; i < frames && !world.quitRequested(); ++i) world.frame(1.0f / 60.0f);
}

}  // namespace fuzz
