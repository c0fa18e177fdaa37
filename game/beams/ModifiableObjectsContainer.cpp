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
    if (std::find(ModifiableObjects.begin(), ModifiableObjects.end(), &object) == ModifiableObjects.end())
        ModifiableObjects.push_back(&object);
}

void ModifiableObjectsContainer::remove(IRecalculatable& object) {
    auto it = std::find(ModifiableObjects.begin(), ModifiableObjects.end(), &object);
    if (it != ModifiableObjects.end()) ModifiableObjects.erase(it);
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
    for (size_t i = 0; i < ModifiableObjects.size(); ++i) {
        IRecalculatable* object = ModifiableObjects[i];
        if (!object->isDisabled()) object->Recalculate();
    }
    scheduled = false;
}

}  // namespace game
