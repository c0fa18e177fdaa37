/*
 * Helps window tests get a display: with DISPLAY unset, the calling test is run again as a child
 * process under xvfb-run. It also lists the GL driver libraries found on this machine.
 */
#include "tests/e2e/WindowTestSupport.h"

#include <cstdlib>
#include <filesystem>

namespace e2e {

namespace fs = std::filesystem;

bool commandExists(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string joined(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::string_view piece : pieces) text.append(piece);
    return text;
}

Display needDisplay(const char* suiteName, const char* testName) {
    if (std::getenv("DISPLAY")) return Display::Here;
    if (!commandExists("xvfb-run")) return Display::Missing;
    // Resolved here because, inside the shell that std::system starts, /proc/self/exe would name
    // another program.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // xvfb-run sets DISPLAY for its child, so the same call there returns Display::Here and the
    // nesting stops at one level.
    const int status = std::system(("xvfb-run -a -s '-screen 0 720x1280x24' '" + self + "' --gtest_filter=" + suiteName +
                                    "." + testName)
                                       .c_str());
    EXPECT_EQ(status, 0) << "the test failed under xvfb-run (its output is above)";
    return Display::RanUnderXvfb;
}

std::string glDriverLibraries() {
    std::string list = "libGL.so.1 libGLX_mesa.so.0";
    std::error_code ec;
    for (const fs::path root : {"/usr/lib", "/usr/lib64", "/lib"}) {
        if (fs::exists(root / "dri" / "swrast_dri.so", ec)) list += " " + (root / "dri" / "swrast_dri.so").string();
        // One level of subdirectories covers multiarch paths such as
        // /usr/lib/x86_64-linux-gnu/dri.
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (fs::exists(it->path() / "dri" / "swrast_dri.so", ec)) list += " " + (it->path() / "dri" / "swrast_dri.so").string();
    }
    return list;
}

}  // namespace e2e
