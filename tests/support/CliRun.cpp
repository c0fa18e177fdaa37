/*
 * Redirects a shell command's two streams into files, waits for it, then returns its exit code
 * with both files' text.
 */
#include "tests/support/CliRun.h"

#include <cstdlib>
#include <sys/wait.h>

#include "tests/support/TempFolder.h"

namespace testsupport {

CliResult runCli(const std::string& cli, const std::string& args, const std::filesystem::path& scratch) {
    const std::filesystem::path out = scratch / "out";
    const std::filesystem::path err = scratch / "err";
    const std::string command = cli + " " + args + " > '" + out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the code itself: exit 3 comes back as 768 on Linux.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

}  // namespace testsupport
