#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Worlds on several threads may log at once: one line at a time reaches the sink. A sink may
// itself log (recursive lock).
std::recursive_mutex& sinkMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}
std::atomic<bool>& quietFlag() {
    static std::atomic<bool> quiet{false};
    return quiet;
}

}  // namespace

void Log::write(LogLevel level, std::string_view message) {
    if (level == LogLevel::Info && quietFlag()) return;
    std::lock_guard lock(sinkMutex());
    if (const Sink& sink = currentSink()) {
        sink(level, message);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void Log::setQuiet(bool quiet) { quietFlag() = quiet; }

}  // namespace engine
