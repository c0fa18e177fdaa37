#pragma once
// The first run of the game: until level 1 is won the game's start on the map shows the title
// screen (`OnTitle`), whose play button leads straight into level 1 — one tap from the first
// screen to the board — or, in a scene without a title, goes into the level at once (a visit
// the player asks for, with the level's "Map" button, opens the map); the
// first visit to the map after the win shows the map tutorial for five seconds and marks it seen
// ("Tutorial" 1). Leaving the map sooner leaves it unseen for the next visit.
#include "engine/object/Component.h"
#include "engine/reflect/Event.h"
#include "engine/routine/Routine.h"

namespace game {

class TutorialManager : public engine::Component {
    HL_OBJECT(TutorialManager)
public:
    engine::Event OnTitle;
    engine::Event OnMenuTutorial;
    engine::Event OffMenuTutorial;

    engine::Routine MenuTutorial();
    // The title's play button: into the level the player has reached (level 1 on a first run).
    void PlayFirstLevel();

    void onCreate() override;
};

}  // namespace game
