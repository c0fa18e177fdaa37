/*
 * Registers the test components and their record with the engine's reflection, and holds the
 * process-wide state behind them: the creation log and the folder counter.
 */
#include "tests/engine/content/TestContent.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

#include "engine/reflect/TypeBuilder.h"

namespace content_test {

// One log for the whole process, handed out by reference; entries stay until a caller clears them.
std::vector<Created>& createdLog() {
    static std::vector<Created> log;
    return log;
}

HL_REGISTER_RECORD(Step) {
    type.field<&Step::at>("at");
    type.field<&Step::weight>("weight");
}

// The order here is the order of the keys in a dump.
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

// Records whether peer already resolves at this moment, not later.
void Probe::onCreate() { createdLog().push_back({gameObject().path(), static_cast<bool>(peer)}); }

HL_REGISTER_OBJECT(Marker, engine::Component) { type.field<&Marker::id>("id"); }

namespace {
std::atomic<int> contentDirs{0};  // a test may hold several at once
}

// Takes the number, then raises it: content-0, content-1 and so on.
ContentDir::ContentDir() : folder_("content-" + std::to_string(contentDirs++)) {}

}  // namespace content_test
