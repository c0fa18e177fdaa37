#pragma once
// A per-world subsystem (input, tweens, rendering, the store ...) called at fixed points of the
// frame. Services run in the order they were installed.
namespace engine {

class World;

class WorldService {
public:
    virtual ~WorldService() = default;
    virtual void onFrameBegin(World&) {}  // step 1: input becomes this frame's touches and keys
    virtual void onLateUpdate(World&) {}  // step 5, after components' onLateUpdate: tweens
    virtual void onRender(World&) {}      // step 6
    virtual void onFrameEnd(World&) {}    // step 9, after destruction and scene replacement: saving
    // The current scene is about to be replaced; scene-bound state should be let go.
    virtual void onSceneUnloading(World&) {}
};

}  // namespace engine
