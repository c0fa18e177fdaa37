#pragma once
// Moves (and turns) its object along chosen local axes by the speed another component provides,
// never past its limits: a step that would cross a limit is shortened to end on it. The map's
// invisible scroll handle moves this way, driven by the drag.
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/progression/directionProvider.h"

namespace game {

class MoveWithDirection : public engine::Component {
    HL_OBJECT(MoveWithDirection)
public:
    directionProvider* provider = nullptr;
    engine::Ref<engine::GameObject> providerObj;
    bool MoveX = false;
    bool MoveY = true;
    bool MoveZ = false;
    bool RotateX = false;
    bool RotateY = false;
    bool RotateZ = false;
    // Authored as offsets from the start position; absolute once the component has started.
    float leftLimit = 0.0f;
    float rightLimit = 0.0f;
    float leftRotateLimit = 0.0f;
    float rightRotateLimit = 0.0f;
    float speed = 1.0f;
    int32_t invert = 1;
    engine::GameObject* my = nullptr;
    float myMoveDirection = 0.0f;

    // One frame's movement by `direction` over `dt` seconds.
    void step(float direction, float dt);

    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
