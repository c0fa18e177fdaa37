#pragma once
// Places one coloured dot: a copy of a dot template under a parent, painted in a colour value.
#include <cstdint>

namespace engine {
class GameObject;
class World;
}

namespace game {

class ColorIndicatorCopy {
public:
    // nullptr when there is no template. The copy's colourable (if any) takes the colour.
    static engine::GameObject* make(engine::World& world, engine::GameObject* indicatorTemplate,
                                    engine::GameObject* parent, int16_t color);
};

}  // namespace game
