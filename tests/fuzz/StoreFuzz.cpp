// Any bytes as the settings file: it loads (whole, in part, or set aside), and what is loaded,
// saved and loaded again is the same, key for key, and saves to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/store/Store.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "store round trip: %s\n", what);
    std::abort();
}

// A folder of its own, removed when the harness ends.
struct Scratch {
    Scratch() {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        // Every save is flushed to disk; in memory-backed /dev/shm that costs nothing.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir = base / ("halflight-fuzz-store-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Scratch scratch;
    const fs::path& dir = scratch.dir;
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    const fs::path path = dir / "store.json";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::World world;
    auto loaded = engine::Store::openFile(world, path.string());
    if (!loaded) fail("a regular file was refused");
    if (!loaded->save()) fail("the first save failed");
    const std::string saved = readAll(path);
    auto reloaded = engine::Store::openFile(world, path.string());
    if (!reloaded) fail("the saved file was refused");
    if (reloaded->values() != loaded->values()) fail("the keys read back differ from the keys saved");
    if (reloaded->changed()) fail("the saved file had keys to set aside");
    if (!reloaded->save()) fail("the second save failed");
    if (readAll(path) != saved) fail("saving the reloaded keys gave another text");
    return 0;
}
