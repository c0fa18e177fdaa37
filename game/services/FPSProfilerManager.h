#pragma once
// Shows or hides the frame-rate overlay as the saved "FPSProfiler" setting says; which overlay
// that is, the authored hooks decide. While it shows, its label is kept on the showing scene's
// FpsOverlayPlace, so it never covers that scene's buttons or title.
#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/ui/UiRect.h"
#include "game/services/FpsOverlayPlace.h"

namespace game {

class FPSProfilerManager : public engine::Component {
    HL_OBJECT(FPSProfilerManager)
public:
    static inline engine::PerWorld<FPSProfilerManager*> instance;

    engine::Event FPSProfilerOn;
    engine::Event FPSProfilerOff;
    // Optional: the overlay's label, moved onto the scene's place.
    engine::Ref<engine::UiRect> OverlayLabel;

    // FPSProfilerOn when "FPSProfiler" is 1, otherwise FPSProfilerOff.
    void Sync();

    void onCreate() override;
    void onDestroy() override;
    void onLateUpdate() override;

private:
    engine::Ref<FpsOverlayPlace> place_;
};

}  // namespace game
