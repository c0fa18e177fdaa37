// validate [DIR]: every problem in a content directory, one per line, then a count.
#include <cstdio>
#include <filesystem>

#include "app/cli/Command.h"
#include "engine/content/ContentValidator.h"
#include "engine/core/Log.h"

namespace cli {
namespace {

int validateCommand(const std::vector<std::string>& args) {
    if (args.size() > 1) {
        std::fprintf(stderr, "halflight-cli validate: expected at most one directory\n");
        return kExitUsage;
    }
    const std::string directory = args.empty() ? HALFLIGHT_CONTENT_DIR : args[0];
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) {
        std::fprintf(stderr, "halflight-cli validate: %s is not a readable directory\n", directory.c_str());
        return kExitFailed;
    }
    // Components may log while the scratch worlds load; the report is what counts here.
    engine::Log::setQuiet(true);
    const engine::ContentReport report = engine::ContentValidator(directory).run();
    for (const std::string& line : report.lines()) std::printf("%s\n", line.c_str());
    std::printf("%zu problem%s in %s\n", report.size(), report.size() == 1 ? "" : "s", directory.c_str());
    return report.empty() ? kExitOk : kExitProblems;
}

const RegisterCommand kRegistered{{"validate", "validate [DIR]", &validateCommand}};

}  // namespace
}  // namespace cli
