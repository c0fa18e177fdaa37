#pragma once
// Shows or hides the frame-rate overlay as the saved "FPSProfiler" setting says; which overlay
// that is, the authored hooks decide.
#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "engine/reflect/Event.h"

namespace game {

class FPSProfilerManager : public engine::Component {
    HL_OBJECT(FPSProfilerManager)
public:
    static inline engine::PerWorld<FPSProfilerManager*> instance;

    engine::Event FPSProfilerOn;
    engine::Event FPSProfilerOff;

    // FPSProfilerOn when "FPSProfiler" is 1, otherwise FPSProfilerOff.
    void Sync();

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
