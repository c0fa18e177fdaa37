#pragma once
// Where the GL backend draws: a window (the desktop shell) or an offscreen framebuffer (the
// screenshot path and tests). The surface owns the GL context; the backend only draws into
// framebuffer() at size() and asks for present() at the end of the frame.
namespace engine {

class GlSurface {
public:
    virtual ~GlSurface() = default;
    virtual void makeCurrent() = 0;
    // Drawable size in pixels.
    virtual void size(int& width, int& height) const = 0;
    // The framebuffer object to draw the final image into (0 for a window's own).
    virtual unsigned framebuffer() const = 0;
    virtual void present() {}
};

}  // namespace engine
