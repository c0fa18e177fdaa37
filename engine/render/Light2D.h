#pragma once
// An additive 2-D point light: a soft glow of `color × intensity` that fades to nothing at
// `radius` (full strength inside `innerRadius`). Shadows are a quality switch; the renderer
// darkens the glow behind shadow casters only at the higher quality levels.
#include "engine/core/Color.h"
#include "engine/object/Component.h"

namespace engine {

class Light2D : public Component {
    HL_OBJECT(Light2D)
public:
    Color color = Color::white();
    float intensity = 1.0f;
    float radius = 1.5f;
    float innerRadius = 0.0f;
    bool shadowsEnabled = false;
    int sortingOrder = 0;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
