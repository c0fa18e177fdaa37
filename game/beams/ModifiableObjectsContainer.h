#pragma once
// Everything that must be rebuilt after a board change, and the scheduler that rebuilds it at
// most once per frame: requests made within one frame merge into one recalculation on the next.
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"

namespace game {

class IRecalculatable;

class ModifiableObjectsContainer : public engine::Component {
    HL_OBJECT(ModifiableObjectsContainer)
public:
    static inline engine::PerWorld<ModifiableObjectsContainer*> instance;

    std::vector<IRecalculatable*> ModifiableObjects;
    bool scheduled = false;

    void RecalculateAll();
    void add(IRecalculatable& object);
    void remove(IRecalculatable& object);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void onRoutinesDropped() override { scheduled = false; }

private:
    engine::Routine ScheduleRecalculation();
    engine::Routine firstRecalculation();
};

}  // namespace game
