#pragma once
// Lets authored content react each time its pooled object is taken from the pool.
#include "engine/object/Component.h"
#include "engine/reflect/Event.h"
#include "game/beams/IRespawnable.h"

namespace game {

class RespawnableEventController : public engine::Component, public IRespawnable {
    HL_OBJECT(RespawnableEventController)
public:
    engine::Event OnRespawn;

    void Respawn() override { OnRespawn.invoke(); }
    void CopyFrom(IRespawnable&) override { OnRespawn.invoke(); }
    void PostDestroy() override {}
};

}  // namespace game
