#pragma once
// Stretches a sprite object between two world points: the object is placed at their midpoint,
// turned (z) along the line from start to end, and scaled so that a sprite `spriteLength` long
// and `spriteWidth` wide (in its own local units, drawn along local x) covers the line at
// `width` world units. The ends are `startTarget` / `endTarget` when set, else `start` / `end`.
// The stretched object is `stretched`, or this component's object when that is empty.
#include "engine/core/Vec3.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"

namespace engine {

class LineStretcher : public Component {
    HL_OBJECT(LineStretcher)
public:
    Ref<GameObject> stretched;
    Ref<GameObject> startTarget;
    Ref<GameObject> endTarget;
    Vec3 start;
    Vec3 end;
    float width = 0.1f;
    float spriteLength = 1.0f;
    float spriteWidth = 1.0f;

    void setPoints(Vec3 startPoint, Vec3 endPoint, float lineWidth);
    void apply();
    void onCreate() override { apply(); }
    void onLateUpdate() override { apply(); }
};

}  // namespace engine
