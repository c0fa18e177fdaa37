#pragma once
// Lets an object draw with a material instance it shares with others that look alike: it carries
// the key of its batching group; the scene's SetPassCallsOptimizer gathers equal keys into groups.
// "NoOptimization" marks an object that keeps its own material.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/beams/IMonitorDestroying.h"
#include "game/beams/IMonitorDisabling.h"

namespace game {

class AColorableObject;

class ASetPassCallsController : public engine::Component, public virtual IMonitorDestroying, public virtual IMonitorDisabling {
    HL_OBJECT(ASetPassCallsController)
public:
    static constexpr const char* kNoOptimization = "NoOptimization";

    engine::Ref<AColorableObject> colorController;
    std::string GroupIndex = kNoOptimization;
    bool destroyed = false;
    bool disabled = false;

    bool isDestroyed() override { return destroyed; }
    bool isDisabled() override { return disabled; }

    void onEnable() override { disabled = false; }
    void onDisable() override { disabled = true; }
    void onDestroy() override { destroyed = true; }

protected:
    ASetPassCallsController() = default;
    // Joins the scene's optimizer when the colourable takes part in batching.
    void joinOptimizer();
};

}  // namespace game
