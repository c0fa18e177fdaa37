#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}
bool& quietFlag() {
    static bool quiet = false;
    return quiet;
}

}  // namespace

void Log::write(LogLevel level, std::string_view message) {
    if (level == LogLevel::Info && quietFlag()) return;
    if (const Sink& sink = currentSink()) {
        sink(level, message);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Log::Sink Log::setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void Log::setQuiet(bool quiet) { quietFlag() = quiet; }

}  // namespace engine
