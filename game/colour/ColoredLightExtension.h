#pragma once
// Recolours 2-D lights with the colourable they belong to.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/colour/LightColorScheme.h"

namespace engine {
class Light2D;
}

namespace game {

class ColoredLightExtension : public engine::Component {
    HL_OBJECT(ColoredLightExtension)
public:
    std::vector<engine::Ref<engine::Light2D>> lights;
    std::vector<LightColorScheme> Colors = std::vector<LightColorScheme>(8);

    void SetColor(int16_t color);
};

}  // namespace game
