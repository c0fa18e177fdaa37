/*
 * Declares a colourable that takes part in two passes: as an IRecalculatable it is reset, and as
 * an AColorableObject it is given its beams' colour and repainted. The fields hold the authored
 * look and requirement beside the running state.
 */
#pragma once
// The colourable of a receiver: it always shows its required colour, records the colour that
// actually arrives, and fires OnMatch / OnUnMatch when the arriving colour starts or stops
// being the required one.
#include <cstdint>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "game/beams/IRecalculatable.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ColorScheme.h"

namespace engine {
class Renderer;
}

namespace game {

class ColoredLightExtension;

class ColoredLaserReceiver : public AColorableObject, public IRecalculatable {
    HL_OBJECT(ColoredLaserReceiver)
public:
    bool OptimizedSpriteRenderers = false;
    std::vector<engine::Ref<engine::Renderer>> renderer;
    std::vector<ColorScheme> Colors = std::vector<ColorScheme>(8);
    // The colour that arrived, which may differ from the one on show; currentColor() returns this
    // one.
    int16_t currentColorValue = 6;
    int16_t requiredColor = 6;
    engine::Event OnMatch;
    engine::Event OnUnMatch;
    std::vector<engine::Ref<ColoredLightExtension>> lights;
    bool optimizeRenderers = false;
    bool ExcludeFromAutomaticUpdate = false;
    // The outcome of the last comparison, kept so that a repaint with an unchanged result fires no
    // event.
    bool currentState = false;

    bool isDisabled() override { return AColorableObject::isDisabled(); }
    void CalculateColor(const std::vector<engine::Ref<Laser>>& incomingLasers) override;
    void UpdateColor() override { UpdateColor(false); }
    void UpdateColor(bool HighestPriority) override;
    void FallbackToDefaultColor() override { currentColor(6); }
    int16_t currentColor() override { return currentColorValue; }
    void currentColor(int16_t value) override;
    void SetColor(int16_t color) override;
    // Changes both the colour painted next and the target of the match test, but repaints and
    // compares nothing until UpdateColor runs.
    void SetDefaultColor(int16_t color) override { requiredColor = color; }
    std::vector<engine::MaterialPtr> GetSharedMaterial() override;
    void SetSharedMaterial(const std::vector<engine::MaterialPtr>& materials, int16_t sharedColor) override;
    // Drops the arriving colour without firing OnUnMatch, because the comparison waits for the
    // repaint.
    void Recalculate() override { currentColor(6); }
    void Respawn() override;

    void onCreate() override;
    void onDestroy() override;

private:
    void creationColour();
    void matchStep();
};

}  // namespace game
