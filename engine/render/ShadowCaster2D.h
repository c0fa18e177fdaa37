#pragma once
// Something that throws a shadow in the light of 2-D lights that cast shadows: a disc of
// `radius` world units at its object's position. The renderer darkens a widening streak behind
// it, away from each such light within reach, at the quality levels that allow shadows.
#include "engine/object/Component.h"

namespace engine {

class ShadowCaster2D : public Component {
    HL_OBJECT(ShadowCaster2D)
public:
    float radius = 0.35f;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
