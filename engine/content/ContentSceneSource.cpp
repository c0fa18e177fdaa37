/*
 * Loads a scene in two steps: prepare() plans it from the files, and the returned object later
 * builds that plan into a world. Both steps write to one shared report, which lastReport() exposes
 * until the next prepare() replaces it. Exceptions derived from std::exception, thrown while
 * planning or building, are turned into problems in that report.
 */
#include "engine/content/ContentSceneSource.h"

#include "engine/content/ContentBuilder.h"

#include <exception>
#include "engine/core/Log.h"

namespace engine {
namespace {

// Logs the problems from index `first` onward, so a later step can skip those an earlier one has
// logged.
void logFrom(const ContentReport& report, size_t first) {
    for (size_t i = first; i < report.size(); ++i) Log::error(report.problems()[i].line());
}

class PreparedContentScene final : public PreparedScene {
public:
    PreparedContentScene(std::shared_ptr<ContentLibrary> library, std::unique_ptr<ContentPlan> plan,
                         std::shared_ptr<ContentReport> report, bool log)
        : library_(std::move(library)), plan_(std::move(plan)), report_(std::move(report)), log_(log) {}

    void instantiate(World& world) override {
        // The report already holds the planning problems. With 3 of them, first is 3 and only what
        // building adds is logged below.
        const size_t first = report_->size();
        ContentBuilder builder(*library_, *report_);
        try {
            builder.build(world, *plan_, ContentBuilder::Placement::Attach);
        } catch (const std::exception& e) {
            report_->add(plan_->file, "", "", std::string("the scene could not be built: ") + e.what());
        }
        if (log_) logFrom(*report_, first);
    }

private:
    // Shared ownership keeps the library and report alive even if the source is destroyed before
    // instantiate() runs.
    std::shared_ptr<ContentLibrary> library_;
    std::unique_ptr<ContentPlan> plan_;
    std::shared_ptr<ContentReport> report_;
    bool log_;
};

}  // namespace

ContentSceneSource::ContentSceneSource(std::shared_ptr<ContentLibrary> library)
    : library_(std::move(library)), lastReport_(std::make_shared<ContentReport>()) {}

std::unique_ptr<PreparedScene> ContentSceneSource::prepare(const std::string& sceneName, std::string& error) {
    // A new report is made instead of clearing the old one, because a scene prepared earlier may
    // still hold that one and add to it.
    lastReport_ = std::make_shared<ContentReport>();
    if (!library_->scenePath(sceneName)) {
        // A scene added since the library was indexed is found after a fresh look.
        library_->rescan();
        if (!library_->scenePath(sceneName)) {
            error = "there is no scene \"" + sceneName + "\" in " + library_->directory();
            return nullptr;
        }
    }
    ContentBuilder builder(*library_, *lastReport_);
    std::unique_ptr<ContentPlan> plan;
    try {
        plan = builder.planScene(sceneName);
    } catch (const std::exception& e) {
        lastReport_->add(*library_->scenePath(sceneName), "", "", std::string("the scene could not be read: ") + e.what());
    }
    // Reached with no plan either when planScene() returned null or when it threw. Only the first
    // problem goes into `error`, and nothing is logged here; the full list remains in lastReport_.
    if (!plan) {
        error = lastReport_->empty() ? "scene \"" + sceneName + "\" cannot be read" : lastReport_->problems().front().line();
        return nullptr;
    }
    if (logProblems_) logFrom(*lastReport_, 0);
    return std::make_unique<PreparedContentScene>(library_, std::move(plan), lastReport_, logProblems_);
}

}  // namespace engine
