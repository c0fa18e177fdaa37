#pragma once
// Runs the command-line tool as a user would, from a test: one command line, its exit code and
// what it printed on each stream.
#include <filesystem>
#include <string>

namespace testsupport {

struct CliResult {
    int code = -1;  // the exit code; -1 when the tool did not exit by itself (a signal)
    std::string out;
    std::string err;
};

// Runs `cli args` through the shell (so `args` is a shell word list, quoted where it must be),
// with the streams caught in files of `scratch` (overwritten by the next run there).
CliResult runCli(const std::string& cli, const std::string& args, const std::filesystem::path& scratch);

}  // namespace testsupport
