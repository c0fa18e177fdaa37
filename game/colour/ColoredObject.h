#pragma once
// The everyday colourable of beams, element bodies, markers and interface pieces: it takes the
// mix of its incoming beams, paints its renderers, sprites, images, labels and lights from its
// colour table, and passes its colour on to its associated objects.
#include <cstdint>
#include <vector>

#include "engine/object/Ref.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ColorScheme.h"
#include "game/colour/PaintedLook.h"

namespace engine {
class Renderer;
class SpriteRenderer;
class Image;
class Text;
}  // namespace engine

namespace game {

class ColoredLightExtension;

class ColoredObject : public AColorableObject {
    HL_OBJECT(ColoredObject)
public:
    bool OptimizedSpriteRenderers = false;
    std::vector<engine::Ref<engine::Renderer>> renderer;
    std::vector<engine::Ref<engine::SpriteRenderer>> spRenderer;
    std::vector<engine::Ref<engine::Image>> img;
    std::vector<engine::Ref<engine::Text>> txt;
    std::vector<ColorScheme> Colors = std::vector<ColorScheme>(8);
    int16_t currentColorValue = 6;
    int16_t defaultColor = 6;
    std::vector<engine::Ref<ColoredLightExtension>> lights;
    bool optimizeRenderers = false;
    bool ExcludeFromAutomaticUpdate = false;

    void CalculateColor(const std::vector<engine::Ref<Laser>>& incomingLasers) override;
    void UpdateColor() override;
    void UpdateColor(bool HighestPriority) override;
    void FallbackToDefaultColor() override { currentColor(defaultColor); }
    int16_t currentColor() override { return currentColorValue; }
    void currentColor(int16_t value) override;
    void SetColor(int16_t color) override;
    void SetDefaultColor(int16_t color) override { defaultColor = color; }
    void InvokeColorTransition(const std::string& trName) override;
    std::vector<engine::MaterialPtr> GetSharedMaterial() override;
    void SetSharedMaterial(const std::vector<engine::MaterialPtr>& materials, int16_t sharedColor) override;
    void Respawn() override;
    void CopyFrom(IRespawnable& source) override;

    void onCreate() override;
    void onDestroy() override;

private:
    void creationColour();
    PaintedLook look;
};

}  // namespace game
