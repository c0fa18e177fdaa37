/*
 * Loads each template and each scene of a content directory into a throwaway world and gathers
 * what goes wrong into one report. A single library serves the whole run: its index problems come
 * first, then the templates, the scenes with the registered rules, and the JSON tables under data.
 * The rules sit in one process-wide list shared by all validators. Repeated problems are folded
 * together at the end.
 */
#include "engine/content/ContentValidator.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/object/World.h"

namespace engine {

ContentValidator::ContentValidator(std::string directory) : directory_(std::move(directory)) {}

std::vector<ContentValidator::NamedRule>& ContentValidator::rules() {
    // Built on the first call, so a rule added from a static initialiser finds the list ready
    // whatever order the source files are initialised in.
    static std::vector<NamedRule> list;
    return list;
}

void ContentValidator::addRule(std::string name, Rule rule) { rules().push_back({std::move(name), std::move(rule)}); }

void ContentValidator::removeRule(const std::string& name) {
    auto& list = rules();
    // Names need not be unique: all rules registered under this one go.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const NamedRule& r) { return r.name == name; }), list.end());
}

ContentValidator::Report ContentValidator::run() {
    Report report;
    auto library = std::make_shared<ContentLibrary>(directory_);
    report.append(library->indexProblems());

    for (const std::string& name : library->templateNames()) {
        World scratch;
        library->templateObject(scratch, name, report);
    }

    for (const std::string& name : library->sceneNames()) {
        World scratch;
        auto source = std::make_unique<ContentSceneSource>(library);
        source->setLogProblems(false);
        // Taken before the move, because the world owns the source afterwards and its report is
        // still needed once loading is over.
        ContentSceneSource& sceneSource = *source;
        scratch.setSceneSource(std::move(source));
        std::string error;
        const bool loaded = scratch.loadSceneNow(name, &error);
        report.append(sceneSource.lastReport());
        if (!loaded) {
            // The load error is a fallback for when the source reported nothing, so a failed load
            // is neither listed twice nor lost. Rules are skipped for such a scene.
            if (sceneSource.lastReport().empty()) report.add(*library->scenePath(name), "", "", error);
            continue;
        }
        for (const NamedRule& rule : rules()) {
            Report found;
            try {
                rule.rule(scratch, found);
            } catch (const std::exception& e) {
                // A throwing rule becomes a problem itself; what it found before is kept and the
                // next rules still run.
                found.add("", "", "", "the check \"" + rule.name + "\" failed: " + e.what());
            }
            for (ContentProblem problem : found.problems()) {
                if (problem.file.empty()) problem.file = *library->scenePath(name);
                report.add(problem);
            }
        }
    }

    // Authored tables are only read by game code, but a syntax error in one is still a problem.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path data = fs::path(directory_) / "data";
    std::vector<std::string> dataFiles;
    if (fs::is_directory(data, ec))
        for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                dataFiles.push_back(fs::relative(it->path(), directory_).generic_string());
    // Directory iteration has no specified order; sorting keeps the report the same between runs.
    std::sort(dataFiles.begin(), dataFiles.end());
    for (const std::string& file : dataFiles) library->document(file, report);

    // A template used by several scenes reports its own problems once.
    Report unique;
    std::set<std::string> seen;
    for (const ContentProblem& problem : report.problems())
        if (seen.insert(problem.line()).second) unique.add(problem);
    return unique;
}

}  // namespace engine
