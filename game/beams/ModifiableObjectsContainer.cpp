#include "game/beams/ModifiableObjectsContainer.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/IRecalculatable.h"

namespace game {

HL_REGISTER_OBJECT(ModifiableObjectsContainer, engine::Component) {
    type.field<&ModifiableObjectsContainer::scheduled>("scheduled");
    type.method<&ModifiableObjectsContainer::RecalculateAll>("RecalculateAll");
}

void ModifiableObjectsContainer::onCreate() { instance = this; }

void ModifiableObjectsContainer::onDestroy() {
    if (instance == this) instance = nullptr;
}

void ModifiableObjectsContainer::onStart() { StartRoutine(firstRecalculation()); }

void ModifiableObjectsContainer::add(IRecalculatable& object) {
    std::vector<IRecalculatable*>& list = ModifiableObjects;
    if (std::find(list.begin(), list.end(), &object) == list.end()) list.push_back(&object);
}

void ModifiableObjectsContainer::remove(IRecalculatable& object) {
    std::vector<IRecalculatable*>& list = ModifiableObjects;
    auto it = std::find(list.begin(), list.end(), &object);
    if (it != list.end()) list.erase(it);
}

void ModifiableObjectsContainer::RecalculateAll() {
    if (!isActiveAndEnabled()) return;
    // In fast mode the request waits for the caller that settles the board (RecalculateNow), so
    // the requests of one move still merge into one recalculation.
    if (world().fastMode()) {
        scheduled = true;
        return;
    }
    StartRoutine(ScheduleRecalculation());
}

bool ModifiableObjectsContainer::RecalculateNow() {
    if (!scheduled) return false;
    StopAllRoutines();
    // Cleared first: a receiver that reacts to the new colours within this very call (fast mode
    // paints at once) asks again, and that request must stand.
    scheduled = false;
    recalculateEverything();
    const std::vector<IRecalculatable*>& list = ModifiableObjects;
    for (size_t i = 0; i < list.size(); ++i) {
        IRecalculatable* object = list[i];
        if (!object->isDisabled()) object->FinishRecalculation();
    }
    return true;
}

void ModifiableObjectsContainer::recalculateEverything() {
    const std::vector<IRecalculatable*>& list = ModifiableObjects;
    for (size_t i = 0; i < list.size(); ++i) {
        IRecalculatable* object = list[i];
        if (!object->isDisabled()) object->Recalculate();
    }
}

engine::Routine ModifiableObjectsContainer::firstRecalculation() {
    co_await engine::NextFrame{};
    StartRoutine(ScheduleRecalculation());
}

engine::Routine ModifiableObjectsContainer::ScheduleRecalculation() {
    if (scheduled) co_return;
    scheduled = true;
    co_await engine::NextFrame{};
    recalculateEverything();
    scheduled = false;
}

}  // namespace game
