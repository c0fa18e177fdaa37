#pragma once
// Plain log lines on stderr, with a sink that tests and the CLI can redirect.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }
    static void write(LogLevel level, std::string_view message);

    // Replaces the sink; returns the previous one so a scope can restore it.
    static Sink setSink(Sink sink);
    // Drops Info lines (warnings and errors still reach the sink).
    static void setQuiet(bool quiet);
};

}  // namespace engine
