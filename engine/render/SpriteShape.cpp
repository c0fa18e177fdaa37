/*
 * Registers the fields of SpriteShape for reflection and works out how much of a pixel a shape
 * covers, from the distance that sdf::shapeDistance returns.
 */
#include "engine/render/SpriteShape.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/SpriteShapeSdf.h"

namespace engine {

HL_REGISTER_RECORD(SpriteShape) {
    type.field<&SpriteShape::kind>("kind");
    type.field<&SpriteShape::params>("params");
    type.field<&SpriteShape::softness>("softness");
    type.field<&SpriteShape::glow>("glow");
}

float spriteShapeCoverage(const SpriteShape& shape, float x, float y, float pixelSize) {
    const sdf::vec4 prm{shape.params[0], shape.params[1], shape.params[2], shape.params[3]};
    const float d = sdf::shapeDistance(static_cast<int>(shape.kind), sdf::vec2(x, y), prm);
    const float edge = sdf::max(pixelSize, shape.softness);
    // The fade straddles the outline: with edge 0.1, a distance of -0.05 gives 1, 0 gives 0.5 and
    // 0.05 gives 0.
    return sdf::clamp(0.5f - d / edge, 0.0f, 1.0f);
}

}  // namespace engine
