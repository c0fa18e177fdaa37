/*
 * Brings up an EGL context with no window and gives it a framebuffer object backed by one
 * renderbuffer. Creation goes through display, config, context and making it current, then
 * resize() creates and sizes the GL objects. GL calls need the context current, so resize() and
 * the destructor call makeCurrent() first. Once the object holds the display and context, its
 * destructor does the cleanup, after a failed creation too.
 */
#include "engine/render/gl/OffscreenSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

namespace engine {

namespace {
EGLDisplay openDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        // A display that cannot be initialized counts as missing, so the default display below
        // still gets its turn.
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
    return EGL_NO_DISPLAY;
}
}  // namespace

std::unique_ptr<OffscreenSurface> OffscreenSurface::create(int width, int height, std::string& error) {
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
        error = "no EGL display (neither the surfaceless platform nor the default display)";
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // With no matching config the context is asked for without one, which works only where EGL
    // supports that.
    EGLContext context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = "cannot create a GL ES 3 context (EGL error " + std::to_string(eglGetError()) + ")";
        eglTerminate(display);
        return nullptr;
    }
    // Owned from here on, so the early returns below release the context and display through the
    // destructor.
    std::unique_ptr<OffscreenSurface> surface(new OffscreenSurface());
    surface->display_ = display;
    surface->context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // Without surfaceless support a tiny pbuffer gives the context somewhere to be current.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface pbuffer = count > 0 ? eglCreatePbufferSurface(display, config, pbufferAttributes) : EGL_NO_SURFACE;
        if (pbuffer == EGL_NO_SURFACE || !eglMakeCurrent(display, pbuffer, pbuffer, context)) {
            error = "cannot make the GL ES 3 context current (EGL error " + std::to_string(eglGetError()) + ")";
            return nullptr;
        }
        surface->pbuffer_ = pbuffer;
    }
    surface->resize(width, height);
    // resize() leaves the framebuffer bound, so this checks the one just built.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return nullptr;
    }
    return surface;
}

OffscreenSurface::~OffscreenSurface() {
    if (!display_) return;
    if (context_) {
        // GL deletes names in whichever context is current, so it must be this one.
        makeCurrent();
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteRenderbuffers(1, &color_);
        // EGL puts off destroying a context that is still current, so let go of it first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (pbuffer_) eglDestroySurface(display_, pbuffer_);
    eglTerminate(display_);
}

void OffscreenSurface::makeCurrent() {
    eglMakeCurrent(display_, pbuffer_ ? pbuffer_ : EGL_NO_SURFACE, pbuffer_ ? pbuffer_ : EGL_NO_SURFACE, context_);
}

void OffscreenSurface::size(int& width, int& height) const {
    width = width_;
    height = height_;
}

void OffscreenSurface::resize(int width, int height) {
    // Sizes below 1 become 1: resize(0, 720) gives a 1x720 framebuffer.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    makeCurrent();
    // The names are made once and kept, so framebuffer() returns the same value after later
    // resizes.
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    if (!color_) glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
}

}  // namespace engine
