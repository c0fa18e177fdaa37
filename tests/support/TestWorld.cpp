/*
 * Runs whole frames until the requested time is covered.
 */
#include "tests/support/TestWorld.h"

namespace testsupport {

int TestWorld::stepSeconds(float seconds, float dt) {
    int frames = 0;
    double elapsed = 0.0;
    // The slack keeps a tiny rounding shortfall from costing an extra frame.
    while (elapsed + 1e-6 < seconds) {
        world_.frame(dt);
        elapsed += dt;
        ++frames;
    }
    return frames;
}

}  // namespace testsupport
