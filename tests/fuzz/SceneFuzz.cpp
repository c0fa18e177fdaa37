// Any bytes as a scene file: loading and playing it a few frames never crashes, hangs or leaks.
#include <cstddef>
#include <cstdint>

#include "engine/object/World.h"
#include "tests/fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::FuzzContent content("scene");
    content.write("fuzz.json", data, size);
    std::unique_ptr<engine::World> world = content.world();
    if (world && world->loadSceneNow("fuzz")) fuzz::stepFrames(*world, 8);
    return 0;
}
