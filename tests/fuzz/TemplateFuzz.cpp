// Any bytes as a template file, built as a prefab and placed in a scene: never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentReport.h"
#include "engine/object/World.h"
#include "tests/fuzz/FuzzContent.h"

namespace {

const fuzz::FuzzContent& content() {
    static const fuzz::FuzzContent folder("template");
    static const bool sceneWritten = [] {
        // Two instances of the fuzzed template, one with overrides of its own.
        const std::string scene = R"({ "objects": [ { "name": "a", "template": "Fuzz" },
            { "name": "b", "template": "Fuzz", "position": [1, 1], "active": false } ] })";
        folder.write("fuzzscene.json", reinterpret_cast<const uint8_t*>(scene.data()), scene.size());
        return true;
    }();
    (void)sceneWritten;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    content().write("templates/fuzz/Fuzz.json", data, size);
    std::unique_ptr<engine::World> world = content().world();
    if (!world) return 0;
    engine::ContentLibrary library(content().dir().string());
    engine::ContentReport report;
    library.templateObject(*world, "Fuzz", report);
    if (world->loadSceneNow("fuzzscene")) fuzz::stepFrames(*world, 8);
    return 0;
}
