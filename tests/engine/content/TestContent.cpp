/*
 * Registers the test components for reflection and manages a scratch folder for content files.
 * Each Probe adds an entry to one process-wide log when it is created, which shows creation order
 * and whether its peer was already set. A ContentDir creates its folder, takes files through write
 * and deletes everything on destruction.
 */
#include "tests/engine/content/TestContent.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

#include "engine/reflect/TypeBuilder.h"

namespace content_test {

// Nothing here empties the log, so entries of earlier tests in the same process remain until a
// caller clears it.
std::vector<Created>& createdLog() {
    static std::vector<Created> log;
    return log;
}

HL_REGISTER_RECORD(Step) {
    type.field<&Step::at>("at");
    type.field<&Step::weight>("weight");
}

// The state dump test expects the fields in this order.
HL_REGISTER_OBJECT(Probe, engine::Component) {
    type.field<&Probe::count>("count");
    type.field<&Probe::small>("small");
    type.field<&Probe::ratio>("ratio");
    type.field<&Probe::label>("label");
    type.field<&Probe::shade>("shade");
    type.field<&Probe::spot>("spot");
    type.field<&Probe::numbers>("numbers");
    type.field<&Probe::steps>("steps");
    type.field<&Probe::other>("other");
    type.field<&Probe::peer>("peer");
    type.field<&Probe::onPoke>("onPoke");
    type.method<&Probe::Poke>("Poke");
    type.method<&Probe::SetCount>("SetCount");
}

void Probe::onCreate() { createdLog().push_back({gameObject().path(), static_cast<bool>(peer)}); }

HL_REGISTER_OBJECT(Marker, engine::Component) { type.field<&Marker::id>("id"); }

ContentDir::ContentDir() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("halflight-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

ContentDir::~ContentDir() { std::filesystem::remove_all(root_); }

void ContentDir::write(const std::string& relativePath, const std::string& text) {
    const auto file = root_ / relativePath;
    // Lets a nested path such as data/table.json be written in one call.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace content_test
