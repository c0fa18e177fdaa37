/*
 * Declares a colourable whose colour number and painting are separate: the currentColor setter
 * only stores, and the particles change when UpdateColor or SetColor runs.
 */
#pragma once
// Recolours particle effects, drawing one of several authored looks each time it is painted so
// that a cloud of steam never looks uniform.
#include <cstdint>
#include <vector>

#include "engine/object/Ref.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/PsColorVariant.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class ColoredParticleSystemExtension : public AColorableObject {
    HL_OBJECT(ColoredParticleSystemExtension)
public:
    std::vector<engine::Ref<engine::ParticleSystem>> ParticleSystems;
    // Starts empty, unlike the 8-entry tables of the other colourables, and SetColor paints
    // nothing until it has an entry with variants.
    std::vector<PsColorVariant> Colors;
    bool ExcludeFromAutomaticUpdate = false;
    int16_t defaultColor = 6;
    int16_t currentColorValue = 6;

    // Incoming beams have no say here; the number comes from whoever sets it.
    void CalculateColor(const std::vector<engine::Ref<Laser>>&) override {}
    void UpdateColor() override { UpdateColor(false); }
    void UpdateColor(bool HighestPriority) override;
    // Only the number falls back; the particles keep their look until the next paint.
    void FallbackToDefaultColor() override { currentColor(defaultColor); }
    int16_t currentColor() override { return currentColorValue; }
    void currentColor(int16_t value) override { currentColorValue = value; }
    void SetColor(int16_t color) override;
    void SetDefaultColor(int16_t color) override { defaultColor = color; }
    std::vector<engine::MaterialPtr> GetSharedMaterial() override;
    void SetSharedMaterial(const std::vector<engine::MaterialPtr>& materials, int16_t sharedColor) override;
};

}  // namespace game
