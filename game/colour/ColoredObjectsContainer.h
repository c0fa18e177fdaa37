#pragma once
// Every colourable that is repainted after a recalculation, in the order they were created. The
// list belongs to the world: colourables join when they are created, before or after the registry.
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"

namespace game {

class IUpdateableColor;

class ColoredObjectsContainer : public engine::Component {
    HL_OBJECT(ColoredObjectsContainer)
public:
    static inline engine::PerWorld<ColoredObjectsContainer*> instance;

    static inline engine::PerWorld<std::vector<IUpdateableColor*>> ColoredObjects;

    void UpdateAllColors();
    static void add(IUpdateableColor& object);
    static void remove(IUpdateableColor& object);

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
