// validate [DIR] [--layout]: every problem in a content directory, one per line, then a count.
// The layout of each level (game::LevelLayout: no piece drawn over another, nothing off the
// board panel) is checked too; its findings are shown as warnings that do not fail the run,
// until --layout counts them as problems.
#include <cstdio>
#include <filesystem>

#include "app/cli/Command.h"
#include "app/cli/OptionReader.h"
#include "engine/content/ContentValidator.h"
#include "engine/core/Log.h"
#include "game/play/LevelLayout.h"

namespace cli {
namespace {

int validateCommand(const std::vector<std::string>& args) {
    OptionReader reader(args);
    std::string directory;
    bool layoutCounts = false;
    while (const std::string* a = reader.next()) {
        if (*a == "--layout") layoutCounts = true;
        else if (!reader.positional(directory)) reader.unexpected();
    }
    if (!reader.ok()) {
        std::fprintf(stderr, "halflight-cli validate: %s (expected at most one directory)\n", reader.error().c_str());
        return kExitUsage;
    }
    if (directory.empty()) directory = HALFLIGHT_CONTENT_DIR;
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) {
        std::fprintf(stderr, "halflight-cli validate: %s is not a readable directory\n", directory.c_str());
        return kExitFailed;
    }
    // Components may log while the scratch worlds load; the report is what counts here.
    engine::Log::setQuiet(true);
    engine::ContentValidator::addRule("layout", &game::LevelLayout::check);
    const engine::ContentReport report = engine::ContentValidator(directory).run();
    engine::ContentValidator::removeRule("layout");
    size_t problems = 0, warnings = 0;
    for (const engine::ContentProblem& problem : report.problems()) {
        const bool warning = !layoutCounts && problem.field == game::LevelLayout::kField;
        if (warning) continue;
        std::printf("%s\n", problem.line().c_str());
        ++problems;
    }
    for (const engine::ContentProblem& problem : report.problems())
        if (!layoutCounts && problem.field == game::LevelLayout::kField) {
            std::printf("warning: %s\n", problem.line().c_str());
            ++warnings;
        }
    std::printf("%zu problem%s in %s", problems, problems == 1 ? "" : "s", directory.c_str());
    if (warnings > 0) std::printf(" (and %zu layout warning%s: validate --layout counts them)", warnings, warnings == 1 ? "" : "s");
    std::printf("\n");
    return problems == 0 ? kExitOk : kExitProblems;
}

const RegisterCommand kRegistered{{"validate", "validate [DIR] [--layout]", &validateCommand}};

}  // namespace
}  // namespace cli
