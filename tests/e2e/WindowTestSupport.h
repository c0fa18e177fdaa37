#pragma once
// What the window tests share: a display to run on (their own virtual X server when there is
// none) and the GL driver libraries to load with the game.
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace e2e {

enum class Display { Here, RanUnderXvfb, Missing };

// Without a display this very test runs again inside a virtual X server (Display::RanUnderXvfb:
// the caller stops, the result is the child's).
Display needDisplay(const char* suiteName, const char* testName);

bool commandExists(const char* name);

// The pieces one after the other. Command lines are built with this rather than a chain of
// std::string + "...": GCC 12 at -O2 warns wrongly (-Warray-bounds) on such chains when the
// first piece is a short literal and a later one a macro from the build (a known compiler fault).
std::string joined(std::initializer_list<std::string_view> pieces);

// The GL driver libraries the window loads at run time. Mesa unloads its driver when the GL
// context goes, before the leak checker looks at exit, and what it still holds could then be
// attributed to no library (and so suppressed by none); loaded with the program, they stay until
// the end and their allocations are still reachable from them.
std::string glDriverLibraries();

}  // namespace e2e

#define HALFLIGHT_NEED_DISPLAY(suite, name)                                                                 \
    switch (e2e::needDisplay(suite, name)) {                                                               \
        case e2e::Display::Here: break;                                                                    \
        case e2e::Display::RanUnderXvfb: return;                                                           \
        case e2e::Display::Missing: GTEST_SKIP() << "no X display, and xvfb-run is not installed to make one"; \
    }                                                                                                      \
    if (!e2e::commandExists("xdotool")) GTEST_SKIP() << "xdotool is not installed"
