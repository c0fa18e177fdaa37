// Any bytes as a `halflight-cli run` script: the checker refuses or accepts it without fault, and
// an accepted script plays against level 1 without a crash. Scripts that would step more frames
// than a harness can afford are checked but not played.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script/Script.h"
#include "app/script/ScriptPlayer.h"
#include "engine/object/World.h"
#include "tests/fuzz/FuzzContent.h"

namespace {

constexpr long kFrameBudget = 2000;

// The most frames the script can step, by its own numbers (a settle or a load may stop sooner).
long frameCost(const cli::Script& script) {
    long frames = 0;
    for (const cli::ScriptCommand& c : script.commands) {
        const auto arg = [&](size_t i, long fallback) { return c.args.size() > i ? std::atol(c.args[i].c_str()) : fallback; };
        if (c.verb == "frames") frames += arg(0, 0);
        else if (c.verb == "seconds") frames += static_cast<long>(std::strtod(c.args[0].c_str(), nullptr) * 60.0) + 1;
        else if (c.verb == "settle") frames += arg(0, 600);
        else if (c.verb == "drag" || c.verb == "drag-screen") frames += arg(4, 10) + 2;
        else if (c.verb == "load") frames += 600;
        else frames += 2;
        if (frames > kFrameBudget) return frames;
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::FuzzContent content("script");
    static const bool levelCopied = [] {
        const std::string scene = std::string(HALFLIGHT_CONTENT_DIR) + "/scenes/levels/level01.json";
        std::filesystem::copy_file(scene, content.dir() / "level01.json");
        return true;
    }();
    (void)levelCopied;
    cli::Script script;
    std::string error;
    if (!cli::Script::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", script, error)) return 0;
    if (frameCost(script) > kFrameBudget) return 0;
    std::unique_ptr<engine::World> world = content.world();
    if (!world || !world->loadSceneNow("level01")) return 0;
    cli::ScriptPlayer player(*world, "fuzz.txt");
    player.step(1);
    player.play(script, error);
    return 0;
}
