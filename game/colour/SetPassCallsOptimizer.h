#pragma once
// Gathers the batching controllers of the scene into groups of equal key and, one frame after
// every repaint, makes every member of a group draw with its leader's material instance (and
// each visual part with the leader's part of the same name), so that the renderer changes
// material once per group instead of once per object.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/object/Ref.h"
#include "engine/routine/Routine.h"
#include "game/colour/IUpdateableColor.h"
#include "game/colour/SetPassCallsGroup.h"

namespace game {

class ASetPassCallsController;

class SetPassCallsOptimizer : public engine::Component, public IUpdateableColor {
    HL_OBJECT(SetPassCallsOptimizer)
public:
    static inline engine::PerWorld<SetPassCallsOptimizer*> instance;

    std::vector<SetPassCallsGroup> Groups;
    bool disabled = false;

    void AddNewController(ASetPassCallsController* controller);
    void ReArrangeGroups();
    void ReOptimize();
    // After a repaint: shares materials one frame later, once every key carries its new colour.
    void UpdateColor() override;
    bool isDisabled() override { return disabled; }

    // A controller joins the scene's optimizer, or waits for it when it is made first.
    static void join(ASetPassCallsController& controller);

    void onCreate() override;
    void onEnable() override { disabled = false; }
    void onDisable() override { disabled = true; }
    void onDestroy() override;
    void onRoutinesDropped() override { scheduled_ = false; }

private:
    engine::Routine optimizeNextFrame();
    void share(SetPassCallsGroup& group);

    // Controllers made before the optimizer of their scene.
    static inline engine::PerWorld<std::vector<engine::Ref<ASetPassCallsController>>> waiting;
    bool scheduled_ = false;
};

}  // namespace game
