#pragma once
// Switches the screen effects on or off and picks the effect variant that suits the screen's
// resolution at the current graphics tier.
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/presentation/camera/PPforRes.h"

namespace game {

class PostProcessingManager : public engine::Component {
    HL_OBJECT(PostProcessingManager)
public:
    static inline engine::PerWorld<PostProcessingManager*> instance;

    engine::Ref<engine::GameObject> PPobject;
    std::vector<PPforRes> VolumeVariants;

    void ReconsiderResolution(int currentQuality);
    void ActivatePP();
    void DeActivatePP();

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
