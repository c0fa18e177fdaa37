#pragma once
// What the screen shows while a local advertisement runs. The local ad service drives it; the
// default one builds a panel object in the world, and a test or a shell may put in its own.
#include "engine/services/AdService.h"

namespace engine {

class World;

class AdOverlay {
public:
    virtual ~AdOverlay() = default;
    virtual void open(World& world, AdKind kind) = 0;
    // Called each frame while open, with the seconds left before the advertisement ends.
    virtual void update(World& world, float secondsLeft) = 0;
    virtual void close(World& world) = 0;
};

}  // namespace engine
