/*
 * Paints particle systems from a table holding several looks per colour. SetColor draws one look
 * at random, writes it into a main and a trail material, and gives that pair to every live system,
 * so all of them share the look of one paint. GetSharedMaterial and SetSharedMaterial move the
 * same pair between objects, main first and trail second.
 */
#include "game/colour/ColoredParticleSystemExtension.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "game/colour/ColorPainting.h"

namespace game {

HL_REGISTER_OBJECT(ColoredParticleSystemExtension, AColorableObject) {
    type.field<&ColoredParticleSystemExtension::ParticleSystems>("ParticleSystems");
    type.field<&ColoredParticleSystemExtension::Colors>("Colors");
    type.field<&ColoredParticleSystemExtension::ExcludeFromAutomaticUpdate>("ExcludeFromAutomaticUpdate");
    type.field<&ColoredParticleSystemExtension::defaultColor>("defaultColor");
    type.field<&ColoredParticleSystemExtension::currentColorValue>("currentColorValue");
}

void ColoredParticleSystemExtension::UpdateColor(bool HighestPriority) {
    // The stored number may be unchanged, but each repaint draws a look again, so the effect can
    // change without a change of colour.
    if (HighestPriority || !ExcludeFromAutomaticUpdate) SetColor(currentColorValue);
    repaintAssociated(currentColorValue, HighestPriority);
}

void ColoredParticleSystemExtension::SetColor(int16_t color) {
    if (color < 0 || static_cast<size_t>(color) >= Colors.size()) return;
    const std::vector<PSColor>& variants = Colors[static_cast<size_t>(color)].variants;
    if (variants.empty() || ParticleSystems.empty()) return;
    // The draw serves as an index: with 3 variants it has to give 0, 1 or 2, and the empty case
    // has already returned above.
    const PSColor& v = variants[static_cast<size_t>(world().random().range(0, static_cast<int>(variants.size())))];
    engine::ParticleSystem* first = ParticleSystems[0].get();
    if (!first) return;
    engine::MaterialPtr main = first->material();
    if (!main) return;
    // The first system's material is written in place and then given to the others, so the first
    // system must be alive for any to be painted.
    ColorPainting::write(*main, v.mainColor, false);
    // A fresh trail material per paint, as each paint may pick another look.
    const engine::MaterialPtr& trailSource = first->sharedTrailMaterial();
    // Copying keeps the other settings of the source trail and leaves the source itself unwritten.
    engine::MaterialPtr trail = trailSource ? std::make_shared<engine::Material>(*trailSource)
                                            : std::make_shared<engine::Material>("Trail");
    ColorPainting::write(*trail, v.TrailColor, false);
    for (const auto& ref : ParticleSystems)
        if (engine::ParticleSystem* ps = ref.get()) {
            ps->setMaterial(main);
            ps->setTrailMaterial(trail);
        }
}

std::vector<engine::MaterialPtr> ColoredParticleSystemExtension::GetSharedMaterial() {
    if (ParticleSystems.empty() || !ParticleSystems[0]) return {};
    engine::ParticleSystem* first = ParticleSystems[0].get();
    return {first->sharedMaterial(), first->sharedTrailMaterial()};
}

void ColoredParticleSystemExtension::SetSharedMaterial(const std::vector<engine::MaterialPtr>& materials, int16_t) {
    // Both materials are needed; a single one, as ColoredObject returns, is ignored and the
    // systems keep theirs.
    if (materials.size() < 2) return;
    for (const auto& ref : ParticleSystems)
        if (engine::ParticleSystem* ps = ref.get()) {
            ps->setSharedMaterial(materials[0]);
            ps->setSharedTrailMaterial(materials[1]);
        }
}

}  // namespace game
