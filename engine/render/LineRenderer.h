#pragma once
// A polyline drawn as an anti-aliased strip with a soft glow. The drawn width is
// `width × widthMultiplier` (fading a beam is tweening widthMultiplier to 0). Colour is `color`
// times the material's "_BaseColor", with "_EmissionColor" brightening the glow.
// Marks: with a `markSprite` and a `markSpacing` above 0, that sprite is drawn upright in the
// line's colour and glow every `markSpacing` world units along it, the first `markPhase` from its
// start, `markOffset` to the left of the direction of travel; marks shrink with widthMultiplier.
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
    HL_OBJECT(LineRenderer)
public:
    std::vector<Vec3> positions;
    float width = 0.1f;
    float widthMultiplier = 1.0f;
    Color color = Color::white();
    // Points are world positions; when false they are local to the object's transform.
    bool useWorldSpace = true;
    // How far the glow reaches beyond the core, in widths (0 = no glow).
    float glow = 2.0f;
    std::string markSprite;
    float markSpacing = 0.0f;
    float markSize = 0.15f;
    float markOffset = 0.0f;
    float markPhase = 0.0f;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int count);
    Vec3 getPosition(int index) const;
    void setPosition(int index, Vec3 position);
    void setPositions(const std::vector<Vec3>& points) { positions = points; }
    // Point `index` in world space, whatever `useWorldSpace` says.
    Vec3 worldPosition(int index) const;
    float drawnWidth() const { return width * widthMultiplier; }
};

}  // namespace engine
