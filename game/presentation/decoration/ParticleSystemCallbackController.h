#pragma once
// Watches a particle effect and reports, once each, when it starts being alive (emitting or with
// live particles) and when it stops; polled every 0.1 s from creation.
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"

namespace game {

class ParticleSystemCallbackController : public engine::Component {
    HL_OBJECT(ParticleSystemCallbackController)
public:
    static constexpr float kPollSeconds = 0.1f;

    engine::Ref<engine::ParticleSystem> tracking;
    engine::Event OnParticleSystemStart;
    engine::Event OnParticleSystemFinish;
    bool started = false;
    bool finished = true;

    engine::Routine checkPS();

    void onCreate() override { StartRoutine(checkPS()); }
};

}  // namespace game
