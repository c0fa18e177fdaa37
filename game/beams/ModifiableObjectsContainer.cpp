#include "game/beams/ModifiableObjectsContainer.h"

#include <algorithm>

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
    StartRoutine(ScheduleRecalculation());
}

engine::Routine ModifiableObjectsContainer::firstRecalculation() {
    co_await engine::NextFrame{};
    StartRoutine(ScheduleRecalculation());
}

engine::Routine ModifiableObjectsContainer::ScheduleRecalculation() {
    if (scheduled) co_return;
    scheduled = true;
    co_await engine::NextFrame{};
    const std::vector<IRecalculatable*>& list = ModifiableObjects;
    for (size_t i = 0; i < list.size(); ++i) {
        IRecalculatable* object = list[i];
        if (!object->isDisabled()) object->Recalculate();
    }
    scheduled = false;
}

}  // namespace game
