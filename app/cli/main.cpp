/*
 * Turns the command line into one call: the first argument picks a command from the table, the
 * rest go to its run function, and that function's result becomes the exit code. A missing or
 * unknown verb ends with the usage code before anything runs.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/cli/Command.h"
#include "game/editor/LevelProver.h"

namespace {

void usage(std::FILE* out) {
    std::fprintf(out, "usage: halflight-cli VERB [arguments]\n");
    for (const cli::Command& c : cli::CommandTable::all()) std::fprintf(out, "  %s\n", c.usage.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage(stderr);
        return cli::kExitUsage;
    }
    const std::string verb = argv[1];
    if (verb == "help" || verb == "--help" || verb == "-h") {
        usage(stdout);
        return cli::kExitOk;
    }
    const cli::Command* command = cli::CommandTable::find(verb);
    if (!command) {
        std::fprintf(stderr, "halflight-cli: unknown verb \"%s\" (try \"halflight-cli help\")\n", verb.c_str());
        return cli::kExitUsage;
    }
    // No one watches the tool's frames, and its scripts must see a proof end at a known frame.
    game::LevelProver::inlineProofs() = true;
    try {
        // The command gets only what follows the verb: `validate DIR --layout` passes two strings.
        return command->run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "halflight-cli %s: %s\n", verb.c_str(), e.what());
        return cli::kExitFailed;
    }
}
