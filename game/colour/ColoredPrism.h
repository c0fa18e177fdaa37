#pragma once
// The colourable of a prism. Lit by several beams it passes their mix on; lit by one beam of
// colour c it sends the two neighbouring hues c − 1 and c + 1 down its outgoing beams,
// alternating with every read, starting from a side drawn at random when the colour is set.
#include <cstdint>
#include <vector>

#include "engine/object/Ref.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ColorScheme.h"

namespace engine {
class Renderer;
class SpriteRenderer;
}  // namespace engine

namespace game {

class AObstacle;
class ColoredLightExtension;

class ColoredPrism : public AColorableObject {
    HL_OBJECT(ColoredPrism)
public:
    std::vector<engine::Ref<engine::Renderer>> renderer;
    std::vector<engine::Ref<engine::SpriteRenderer>> spRenderer;
    std::vector<ColorScheme> Colors = std::vector<ColorScheme>(8);
    int16_t currentColorValue = 6;
    int16_t currentTilt = 1;
    int16_t defaultColor = 6;
    std::vector<engine::Ref<ColoredLightExtension>> lights;
    engine::Ref<AObstacle> ObstacleController;

    void CalculateColor(const std::vector<engine::Ref<Laser>>& incomingLasers) override;
    void UpdateColor() override;
    void FallbackToDefaultColor() override { currentColor(defaultColor); }
    int16_t currentColor() override;
    void currentColor(int16_t value) override;
    void SetColor(int16_t color) override;
    void SetDefaultColor(int16_t) override {}
    bool drawsWhenColoured() const override { return true; }

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
