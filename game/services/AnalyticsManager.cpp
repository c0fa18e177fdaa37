/*
 * Turns level starts, completions and achievements into events for the world's analytics service.
 * Each report passes two gates: the SendAnalytics switch, then sendSafely, which looks the service
 * up anew and contains whatever it throws. The lookup on every call means nothing here keeps a
 * service pointer that could go stale. The service is initialised once, by the copy that becomes
 * the single instance.
 */
#include "game/services/AnalyticsManager.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/object/SingleInstance.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/services/AnalyticsService.h"

namespace game {


namespace {

std::string progressionName(int levelIndex) { return "Level " + std::to_string(levelIndex); }

// Reporting is a courtesy to the publisher: nothing it does may stop a level.
template <class Send>
void sendSafely(engine::World& world, const Send& send) {
    // With no service installed the event is dropped without a log line.
    engine::AnalyticsService* service = world.findService<engine::AnalyticsService>();
    if (!service) return;
    try {
        send(*service);
    } catch (const std::exception& error) {
        engine::Log::warning(std::string("analytics: event not sent: ") + error.what());
    } catch (...) {
        engine::Log::warning("analytics: event not sent");
    }
}

}  // namespace

void AnalyticsManager::onEnable() {
    // Enabling the surviving manager again ends here, so the service is not initialised a second
    // time.
    if (instance == this) return;
    if (!engine::keepSingleInstance(instance, *this)) return;
    sendSafely(world(), [](engine::AnalyticsService& service) { service.initialize(); });
}

void AnalyticsManager::onDestroy() {
    // A surplus copy must not clear the pointer that belongs to the survivor.
    if (instance == this) instance = nullptr;
}

void AnalyticsManager::LevelStarted(int levelIndex) {
    if (!SendAnalytics) return;
    sendSafely(world(), [&](engine::AnalyticsService& service) {
        service.progressionEvent(engine::ProgressionStatus::Start, progressionName(levelIndex));
    });
}

void AnalyticsManager::LevelCompleted(int levelIndex, int elapsedTime) {
    if (!SendAnalytics) return;
    sendSafely(world(), [&](engine::AnalyticsService& service) {
        service.progressionEvent(engine::ProgressionStatus::Complete, progressionName(levelIndex), elapsedTime);
    });
}

void AnalyticsManager::AchievmentCompleted(const std::string& achievmentName) {
    if (!SendAnalytics) return;
    sendSafely(world(), [&](engine::AnalyticsService& service) { service.designEvent(achievmentName); });
}

// Of the three reports, LevelCompleted is not registered by name.
HL_REGISTER_OBJECT(AnalyticsManager, engine::Component) {
    type.field<&AnalyticsManager::SendAnalytics>("SendAnalytics");
    type.method<&AnalyticsManager::LevelStarted>("LevelStarted");
    type.method<&AnalyticsManager::AchievmentCompleted>("AchievmentCompleted");
}

}  // namespace game
