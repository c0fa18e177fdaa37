#pragma once
// The GL ES 3 render backend: draws the world into a GlSurface at step 6 of every frame.
//   auto surface = OffscreenSurface::create(540, 960, error);         // or the window's surface
//   auto backend = GlRenderBackend::create(world, std::move(surface), error);
//   world.install<GlRenderBackend, RenderBackend>(std::move(backend));
// The screen size the world sees (engine::Screen) follows the surface. Drawing on demand (the
// window and the web page) draws into a kept frame and redraws only the part that changed;
// otherwise (screenshots, tests) every frame is drawn whole straight into the surface.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlSurface.h"

namespace engine {

class GlRenderBackend final : public RenderBackend {
public:
    // nullptr with `error` when the shaders cannot be built in the surface's context.
    static std::unique_ptr<GlRenderBackend> create(World& world, std::unique_ptr<GlSurface> surface, std::string& error);

    const char* name() const override { return "gles3"; }
    bool draws() const override { return true; }
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void onFrameBegin(World& world) override;
    void onRender(World& world) override;
    // Draws a frame now, outside the frame loop (screenshots of a world that is not stepping):
    // through the kept frame when drawing on demand, whole and straight into the surface otherwise.
    void renderNow(World& world);

    GlSurface& surface() { return *surface_; }
    // The part of the screen the last frame drawn on demand drew again (see GlRenderer).
    const GlRenderer::Area& lastRedrawn() const { return renderer_.lastRedrawn(); }

private:
    GlRenderBackend() = default;
    void drawKept(World& world, int width, int height);
    std::unique_ptr<GlSurface> surface_;
    GlRenderer renderer_;
    uint64_t lastDrawn_ = 0;  // fingerprint of the frame on screen
};

}  // namespace engine
