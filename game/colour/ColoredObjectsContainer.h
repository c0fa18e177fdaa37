#pragma once
// Every colourable that is repainted after a recalculation, in registration order.
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"

namespace game {

class IUpdateableColor;

class ColoredObjectsContainer : public engine::Component {
    HL_OBJECT(ColoredObjectsContainer)
public:
    static inline engine::PerWorld<ColoredObjectsContainer*> instance;

    std::vector<IUpdateableColor*> ColoredObjects;

    void UpdateAllColors();
    void add(IUpdateableColor& object);
    void remove(IUpdateableColor& object);

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
