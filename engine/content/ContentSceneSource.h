#pragma once
// Scenes from a content directory for World::loadSceneAsync / loadSceneNow.
// prepare() reads the scene and every template it uses without touching the world; a scene
// that is missing or does not parse is refused. Every other problem is logged as one line
// (`file: object/path: field: what`) and loading goes on: a bad value keeps the field's
// default, a missing reference leaves the field empty.
#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentReport.h"
#include "engine/object/SceneSource.h"

namespace engine {

class ContentSceneSource final : public SceneSource {
public:
    explicit ContentSceneSource(std::shared_ptr<ContentLibrary> library);

    std::unique_ptr<PreparedScene> prepare(const std::string& sceneName, std::string& error) override;

    ContentLibrary& library() { return *library_; }
    // Problems of the most recent scene: from prepare(), then from its instantiate().
    const ContentReport& lastReport() const { return *lastReport_; }
    // Log each problem as an error line (on by default; the validator collects them instead).
    void setLogProblems(bool log) { logProblems_ = log; }

private:
    std::shared_ptr<ContentLibrary> library_;
    std::shared_ptr<ContentReport> lastReport_;
    bool logProblems_ = true;
};

}  // namespace engine
