/*
 * Keeps the world's list of colourables and repaints them in list order on request. Joining and
 * leaving are static and use only the list, so neither needs a living registry component.
 */
#include "game/colour/ColoredObjectsContainer.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "game/colour/IUpdateableColor.h"

namespace game {


HL_REGISTER_OBJECT(ColoredObjectsContainer, engine::Component) {
    type.method<&ColoredObjectsContainer::UpdateAllColors>("UpdateAllColors");
}

void ColoredObjectsContainer::onCreate() { instance = this; }

void ColoredObjectsContainer::onDestroy() {
    // A registry that has already been replaced must not clear its successor's entry.
    if (instance == this) instance = nullptr;
}

void ColoredObjectsContainer::add(IUpdateableColor& object) {
    std::vector<IUpdateableColor*>& list = ColoredObjects;
    // Joining twice has no effect; a duplicate would be repainted twice in each pass.
    if (std::find(list.begin(), list.end(), &object) == list.end()) list.push_back(&object);
}

void ColoredObjectsContainer::remove(IUpdateableColor& object) {
    std::vector<IUpdateableColor*>& list = ColoredObjects;
    auto it = std::find(list.begin(), list.end(), &object);
    if (it != list.end()) list.erase(it);
}

void ColoredObjectsContainer::UpdateAllColors() {
    const std::vector<IUpdateableColor*>& list = ColoredObjects;
    // An index survives growth of the list where an iterator would not, and an object that joins
    // during the pass is still reached.
    for (size_t i = 0; i < list.size(); ++i) list[i]->UpdateColor();
}

}  // namespace game
