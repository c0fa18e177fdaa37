#pragma once
// Everything that must be rebuilt after a board change, and the scheduler that rebuilds it at
// most once per frame: requests made within one frame merge into one recalculation on the next.
#include <vector>

#include "engine/object/Component.h"

namespace game {

class IRecalculatable;

class ModifiableObjectsContainer : public engine::Component {
    HL_OBJECT(ModifiableObjectsContainer)
public:
    static ModifiableObjectsContainer* instance;

    std::vector<IRecalculatable*> ModifiableObjects;
    bool scheduled = false;

    void RecalculateAll();
    // Runs a requested recalculation now instead of on the next frame; false when none was
    // requested. How fast mode (engine::World::fastMode) settles a board.
    bool RecalculateNow();
    void add(IRecalculatable& object);
    void remove(IRecalculatable& object);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void onRoutinesDropped() override { scheduled = false; }

private:
    engine::Routine ScheduleRecalculation();
    void recalculateEverything();
    engine::Routine firstRecalculation();
};

}  // namespace game
