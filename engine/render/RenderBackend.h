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
    // Drawing on demand (the shells of the game ask for it): a frame is drawn only when it would
    // look different from the last one drawn (a tween, a transition, a particle, a fading beam, a
    // new text, a camera move, a resize...). An idle board then draws nothing, and a shell
    // that sees no frame drawn waits for input or the next frame's time instead of presenting.
    void setDrawOnDemand(bool onDemand) { drawOnDemand_ = onDemand; }
    bool drawOnDemand() const { return drawOnDemand_; }
    // The next frame step draws whatever it finds (the window was uncovered, its picture lost).
    void requestRedraw() { redrawRequested_ = true; }
    // Whether the last frame step drew (and presented) a frame.
    bool drewLastFrame() const { return drewLastFrame_; }
    // Frame steps that drew nothing because nothing visible had changed.
    uint64_t framesSkipped() const { return skipped_; }
    // The effect volumes were switched: the next frame re-evaluates which volumes apply.
    void refreshVolumes() { ++volumeRefreshes_; }
    uint64_t volumeRefreshCount() const { return volumeRefreshes_; }
    uint64_t framesRendered() const { return frames_; }
    const RenderStats& stats() const { return stats_; }

protected:
    bool drawOnDemand_ = false;
    bool redrawRequested_ = false;
    bool drewLastFrame_ = false;
    uint64_t skipped_ = 0;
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
