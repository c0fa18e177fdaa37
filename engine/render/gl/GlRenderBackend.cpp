/*
 * Ties the GL renderer to a surface and decides frame by frame whether anything needs drawing. At
 * frame begin the surface's size goes into the world's Screen. At render it either draws the whole
 * frame or, on demand, compares the renderer's fingerprint with the last drawn one and skips a
 * match. The fingerprint is taken before each kept draw, because the renderer finds the changed
 * area from the prints it leaves.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/object/World.h"
#include "engine/render/Screen.h"

namespace engine {

std::unique_ptr<GlRenderBackend> GlRenderBackend::create(World& world, std::unique_ptr<GlSurface> surface, std::string& error) {
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend());
    backend->surface_ = std::move(surface);
    backend->surface_->makeCurrent();
    if (!backend->renderer_.init(error)) return nullptr;
    // Fills in Screen now, so code that runs before the first frame already sees the surface's
    // size.
    backend->onFrameBegin(world);
    return backend;
}

void GlRenderBackend::onFrameBegin(World& world) {
    int w = 0, h = 0;
    surface_->size(w, h);
    Screen& screen = world.service<Screen>();
    // A surface without a size leaves the previous size in Screen.
    if (w > 0 && h > 0) {
        screen.width = w;
        screen.height = h;
    }
}

void GlRenderBackend::onRender(World& world) {
    if (!drawOnDemand_) {
        renderNow(world);
        surface_->present();
        drewLastFrame_ = true;
        return;
    }
    int w = 0, h = 0;
    surface_->size(w, h);
    const uint64_t print = renderer_.fingerprint(world, w, h);
    // The first frame has no earlier print to match, and a requested redraw overrides a match.
    if (frames_ > 0 && print == lastDrawn_ && !redrawRequested_) {
        drewLastFrame_ = false;
        ++skipped_;
        return;
    }
    lastDrawn_ = print;
    // The window's picture is gone: the kept frame may be stale too (a lost context), so the
    // next frame is drawn whole.
    if (redrawRequested_) renderer_.forgetKept();
    redrawRequested_ = false;
    drawKept(world, w, h);
    surface_->present();
    drewLastFrame_ = true;
}

void GlRenderBackend::drawKept(World& world, int width, int height) {
    surface_->makeCurrent();
    renderer_.renderKept(world, width, height, surface_->framebuffer());
    stats_ = renderer_.stats();
    ++frames_;
}

void GlRenderBackend::renderNow(World& world) {
    int w = 0, h = 0;
    surface_->size(w, h);
    if (drawOnDemand_) {
        // Through the kept frame, as the window draws, so a screenshot shows what it shows.
        lastDrawn_ = renderer_.fingerprint(world, w, h);
        drawKept(world, w, h);
        return;
    }
    surface_->makeCurrent();
    renderer_.render(world, w, h, surface_->framebuffer());
    stats_ = renderer_.stats();
    ++frames_;
}

bool GlRenderBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (frames_ == 0) return false;
    surface_->makeCurrent();
    surface_->size(width, height);
    if (width <= 0 || height <= 0) return false;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, surface_->framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run bottom to top; images run top to bottom.
    const size_t row = static_cast<size_t>(width) * 4;
    // A height of 5 swaps rows 0 and 4, then 1 and 3; row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        std::swap_ranges(a, a + row, rgba.data() + static_cast<size_t>(height - 1 - y) * row);
    }
    // Alpha left over from blending would make the image see-through, so it is set to opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace engine
