#pragma once
// Log lines repeat with every fresh start of a level; while one of these lives, each distinct
// warning or error is shown once (on stderr, or passed to the sink that was there before). The
// log calls its sink under a lock of its own, so levels started on several threads can share one.
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace cli {

class OncePerLine {
public:
    OncePerLine() {
        previous_ = engine::Log::setSink([this](engine::LogLevel level, std::string_view message) {
            if (level == engine::LogLevel::Info) return;
            if (!seen_.insert(std::string(message)).second) return;
            if (previous_) previous_(level, message);
            else std::fprintf(stderr, "%s%.*s\n", level == engine::LogLevel::Error ? "error: " : "warning: ",
                              static_cast<int>(message.size()), message.data());
        });
    }
    ~OncePerLine() { engine::Log::setSink(previous_); }
    OncePerLine(const OncePerLine&) = delete;
    OncePerLine& operator=(const OncePerLine&) = delete;

private:
    engine::Log::Sink previous_;
    std::set<std::string> seen_;
};

}  // namespace cli
