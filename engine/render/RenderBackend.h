#pragma once
// The seam between the world and whatever shows it. A backend is installed under this interface:
//   world.install<NullRenderBackend, RenderBackend>(std::make_unique<NullRenderBackend>(world));
// and draws in step 6 of the frame (onRender). The null backend draws nothing, so every program
// and test can run without a display; the GL ES 3 backend lives in engine/render/gl.
#include <cstdint>
#include <vector>

#include "engine/object/WorldService.h"

namespace engine {

// Counts of the last frame, for benchmarks and the frame-rate overlay.
struct RenderStats {
    int drawCalls = 0;
    // Times the renderer switched to another material instance (each one ends a batch).
    int materialChanges = 0;
    int shadows = 0;
    int sprites = 0;
    int lines = 0;
    int particles = 0;
    int lights = 0;
    int texts = 0;
    bool bloom = false;
    bool blur = false;
};

class RenderBackend : public WorldService {
public:
    virtual const char* name() const = 0;
    // Whether frames are really drawn (false for the null backend).
    virtual bool draws() const = 0;
    // Copies the last drawn frame as RGBA8, rows from top to bottom; false when there is none.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
        (void)rgba; (void)width; (void)height;
        return false;
    }
    // The effect volumes were switched: the next frame re-evaluates which volumes apply.
    void refreshVolumes() { ++volumeRefreshes_; }
    uint64_t volumeRefreshCount() const { return volumeRefreshes_; }
    uint64_t framesRendered() const { return frames_; }
    const RenderStats& stats() const { return stats_; }

protected:
    uint64_t frames_ = 0;
    uint64_t volumeRefreshes_ = 0;
    RenderStats stats_;
};

// Draws nothing; counts frames. The default for the command-line tool and tests.
class NullRenderBackend final : public RenderBackend {
public:
    explicit NullRenderBackend(World&) {}
    const char* name() const override { return "null"; }
    bool draws() const override { return false; }
    void onRender(World&) override { ++frames_; }
};

}  // namespace engine
