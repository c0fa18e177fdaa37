#pragma once
// Analytics that work offline: each event becomes one JSON line, appended to a file (next to the
// store) or, in memory mode, only kept in `lines()`. A line looks like
//   {"event":"progression","status":"complete","progression":"Level 3","score":41,"t":12.5}
//   {"event":"design","name":"Achievment1","value":1.0,"t":20.0}
// where "t" is seconds since the game started. A file that cannot be written costs one warning;
// the events are still kept in memory and the game never hears of it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace engine {

class LocalAnalyticsService final : public AnalyticsService {
public:
    // Appends to `file`, creating it (not its folder) when missing.
    LocalAnalyticsService(World& world, std::filesystem::path file);
    // Memory mode (tests, the CLI): nothing is written to disk.
    explicit LocalAnalyticsService(World& world);

    void initialize() override { initialized_ = true; }
    bool initialized() const { return initialized_; }
    void progressionEvent(ProgressionStatus status, std::string_view progression, std::optional<int> score) override;
    void designEvent(std::string_view name, std::optional<float> value) override;

    // Every line of this run, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }
    const std::optional<std::filesystem::path>& file() const { return file_; }

private:
    void append(std::string line);

    World& world_;
    std::optional<std::filesystem::path> file_;
    std::vector<std::string> lines_;
    bool initialized_ = false;
    bool warned_ = false;
    bool folderMade_ = false;
};

}  // namespace engine
