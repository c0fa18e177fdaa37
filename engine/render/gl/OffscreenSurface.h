#pragma once
// A headless GL ES 3 context (EGL, surfaceless Mesa platform, falling back to a 1x1 pbuffer on
// the default display) drawing into an RGBA8 framebuffer of a chosen size. Needs no display.
#include <memory>
#include <string>

#include "engine/render/gl/GlSurface.h"

namespace engine {

class OffscreenSurface final : public GlSurface {
public:
    // nullptr with `error` when no context can be made on this machine.
    static std::unique_ptr<OffscreenSurface> create(int width, int height, std::string& error);
    ~OffscreenSurface() override;

    void makeCurrent() override;
    void size(int& width, int& height) const override;
    unsigned framebuffer() const override { return fbo_; }
    // A new size for the framebuffer (what it held is lost); the next frame draws at that size.
    void resize(int width, int height);

private:
    OffscreenSurface() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* pbuffer_ = nullptr;
    unsigned fbo_ = 0;
    unsigned color_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
