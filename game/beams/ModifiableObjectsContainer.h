#pragma once
// Everything that must be rebuilt after a board change, and the scheduler that rebuilds it at
// most once per frame: requests made within one frame merge into one recalculation on the next.
// The list belongs to the world: members join when they are created, before or after the
// scheduler itself.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"

namespace game {

class IRecalculatable;

class ModifiableObjectsContainer : public engine::Component {
    HL_OBJECT(ModifiableObjectsContainer)
public:
    static inline engine::PerWorld<ModifiableObjectsContainer*> instance;

    // Everything recalculated, in the order it was created.
    static inline engine::PerWorld<std::vector<IRecalculatable*>> ModifiableObjects;
    bool scheduled = false;

    void RecalculateAll();
    // Runs a requested recalculation now instead of on the next frame; false when none was
    // requested. How fast mode (engine::World::fastMode) settles a board.
    bool RecalculateNow();
    static void add(IRecalculatable& object);
    static void remove(IRecalculatable& object);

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
