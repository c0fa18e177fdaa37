#pragma once
// Reports level starts and completions (and hook-driven design events) to the world's
// AnalyticsService. Outlives scenes; a later copy removes itself. Trouble inside the service never
// reaches the game.
#include <string>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"

namespace game {

class AnalyticsManager : public engine::Component {
    HL_OBJECT(AnalyticsManager)
public:
    static inline engine::PerWorld<AnalyticsManager*> instance;

    bool SendAnalytics = true;

    // Progression "Level <n>", status start.
    void LevelStarted(int levelIndex);
    // Progression "Level <n>", status complete, scored in whole seconds of the level clock.
    void LevelCompleted(int levelIndex, int elapsedTime);
    void AchievmentCompleted(const std::string& achievmentName);

    void onEnable() override;
    void onDestroy() override;
};

}  // namespace game
