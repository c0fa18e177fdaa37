#include "game/play/TutorialManager.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "game/progression/SceneContainer.h"

namespace game {

void TutorialManager::onCreate() {
    engine::Store& store = world().service<engine::Store>();
    const int seen = store.getInt("Tutorial", 0);
    const int level = store.getInt("Level", 1);
    SceneContainer* catalogue = SceneContainer::instance;
    const bool asked = catalogue && catalogue->mapAskedFor;
    if (catalogue) catalogue->mapAskedFor = false;
    if (seen == 0 && level <= 1) {
        // The player asked for the map before winning level 1: it opens, without the tutorial,
        // which keeps its place on the first visit after the win; the next start of the game
        // still goes straight into level 1.
        if (!catalogue || asked) return;
        if (!OnTitle.persistentCalls().empty() || OnTitle.listenerCount() > 0) OnTitle.invoke();
        else PlayFirstLevel();
        return;
    }
    if (seen == 0) StartRoutine(MenuTutorial());
}

void TutorialManager::PlayFirstLevel() {
    SceneContainer* catalogue = SceneContainer::instance;
    if (!catalogue) return;
    // A corrupt "Level" below 1 still means the first level, never a secret one.
    catalogue->LoadLevelInstant(std::max(world().service<engine::Store>().getInt("Level", 1), 1));
}

engine::Routine TutorialManager::MenuTutorial() {
    OnMenuTutorial.invoke();
    co_await engine::Seconds{5.0f};
    OffMenuTutorial.invoke();
    world().service<engine::Store>().setInt("Tutorial", 1);
}

HL_REGISTER_OBJECT(TutorialManager, engine::Component) {
    type.field<&TutorialManager::OnTitle>("OnTitle");
    type.field<&TutorialManager::OnMenuTutorial>("OnMenuTutorial");
    type.field<&TutorialManager::OffMenuTutorial>("OffMenuTutorial");
    type.method<&TutorialManager::PlayFirstLevel>("PlayFirstLevel");
}

}  // namespace game
