#include "engine/core/ProcessClock.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <time.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

const std::chrono::steady_clock::time_point kEngineLoaded = std::chrono::steady_clock::now();

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// The 22nd field of /proc/self/stat: clock ticks from boot to the process's start. The command
// name (field 2) is in parentheses and may hold spaces, so counting starts after its last ')'.
bool processStartTicks(long long& ticks) {
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (!file) return false;
    char text[1024];
    const size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[got] = '\0';
    const char* at = std::strrchr(text, ')');
    if (!at) return false;
    // After ')' come field 3 (state) ... field 22 (starttime): skip 19 fields.
    ++at;
    for (int field = 3; field < 22; ++field) {
        at = std::strchr(at + 1, ' ');
        if (!at) return false;
    }
    return std::sscanf(at, " %lld", &ticks) == 1;
}
#endif

}  // namespace

long long millisecondsSinceProcessStart() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    long long ticks = 0;
    timespec boot{};
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (perSecond > 0 && processStartTicks(ticks) && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
        const long long nowMs = static_cast<long long>(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
        const long long startMs = ticks * 1000 / perSecond;
        if (nowMs >= startMs) return nowMs - startMs;
    }
#endif
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kEngineLoaded).count();
}

long long processorMilliseconds() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) == 0)
        return static_cast<long long>(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
#endif
    return -1;
}

}  // namespace engine
