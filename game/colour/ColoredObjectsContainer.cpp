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
    if (instance == this) instance = nullptr;
}

void ColoredObjectsContainer::add(IUpdateableColor& object) {
    if (std::find(ColoredObjects.begin(), ColoredObjects.end(), &object) == ColoredObjects.end())
        ColoredObjects.push_back(&object);
}

void ColoredObjectsContainer::remove(IUpdateableColor& object) {
    auto it = std::find(ColoredObjects.begin(), ColoredObjects.end(), &object);
    if (it != ColoredObjects.end()) ColoredObjects.erase(it);
}

void ColoredObjectsContainer::UpdateAllColors() {
    for (size_t i = 0; i < ColoredObjects.size(); ++i) ColoredObjects[i]->UpdateColor();
}

}  // namespace game
