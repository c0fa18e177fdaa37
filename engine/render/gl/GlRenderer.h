#pragma once
// Draws a world with GL ES 3.0 (the subset WebGL 2 shares) into the current context:
//   1. the board, through the main camera, into an offscreen colour buffer: renderers in drawing
//      order (sortingOrder, z, creation), 2-D lights as additive glows between them by their own
//      sortingOrder (with their shadows behind shadow casters where the light and the quality
//      level ask for them), all as batched quads of one signed-distance shader with
//      premultiplied alpha. A material's colours go into the vertices, so the whole board is one
//      batch whatever materials it uses; a renderer whose material instance is the one the
//      renderer before it drew with reuses its colours instead of looking them up again (a
//      material change, counted in the stats);
//   2. a blur of the board while a BlurVolume is on;
//   3. bloom while a PostProcessVolume is on and the quality level is 1 or 2;
//   4. the interface canvases on top, sharp, in canvas order and hierarchy order.
// Buffers are kept between frames, so a steady frame allocates nothing.
//
// The window's frames (renderKept) are drawn into an image of the window's size that is kept
// between frames and then copied to the window. When the board and its effects look as they did
// and only a few interface objects changed (the mission clock's face once a second), only the
// rectangle round those objects, as they were and as they are, is composed and drawn again: the
// kept board and bloom images still hold what a whole frame would compute there, and clipping
// changes no pixel's value, so the picture is the one a whole frame would draw. Anything else (a
// first frame, a new size, a change on the board or in its effects, interface objects appearing
// or going, a changed part over 30 % of the screen) draws the whole frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlFont.h"

namespace engine {

class World;
class Renderer;
class Light2D;
class Material;
class LineRenderer;
class Camera;
class Canvas;
class GameObject;
struct SpriteShape;

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the buffers in the current context.
    bool init(std::string& error);
    void render(World& world, int width, int height, unsigned targetFramebuffer);
    const RenderStats& stats() const { return stats_; }
    // What `render` would draw now, as one number, made without touching GL: every quad of the
    // board and the interface as it would be sent, the background, the size and the effects'
    // settings. Two frames with the same fingerprint look the same.
    uint64_t fingerprint(World& world, int width, int height);
    // Draws the frame into the kept image and copies that to `targetFramebuffer`; call it right
    // after `fingerprint` of the same frame, which tells what changed since the kept one.
    void renderKept(World& world, int width, int height, unsigned targetFramebuffer);
    // The next renderKept draws the whole frame (the picture or the context may have been lost).
    void forgetKept() { keptValid_ = false; }
    // The part of the screen the last renderKept drew again (pixels, origin bottom-left); the
    // whole screen after a whole frame, nothing when it only copied the kept image.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    const Area& lastRedrawn() const { return redrawn_; }

private:
    struct Vertex {
        float x, y;          // pixels, origin bottom-left
        float u, v;          // shape space
        float r, g, b, a;    // colour
        float er, eg, eb, fill;  // emission; radial fill code (< 0: none)
        float p0, p1, p2, p3;    // shape parameters
        float kind, softness, pixel, glow;  // lines: softness holds the length in widths
    };
    struct Target {
        unsigned fbo = 0, texture = 0;
        int width = 0, height = 0;
    };
    struct Quad {
        Vec2 corner[4];  // pixels: (-,-) (+,-) (+,+) (-,+) of the shape square
        Vec2 uvMin{-0.5f, -0.5f}, uvMax{0.5f, 0.5f};
        Color color;
        Color emission = Color::black();
        float params[4] = {0, 0, 0, 0};
        float kind = 0, softness = 0, pixel = 0.01f, glow = 0, fill = -1;
    };

    // One interface object's own quads (not its children's), as the fingerprint saw them.
    struct UiItem {
        uint64_t print = 0;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;  // pixel bounds; empty when x0 > x1
    };
    // What the composite pass reads, as the last drawn board left it.
    struct Composite {
        unsigned source = 0, bloom = 0;
        float bloomStrength = 0, vignette = 0;
    };

    void ensureTarget(Target& t, int width, int height);
    // Steps 1-3 into scene_ and half_, leaving in composite_ what step 4's pass reads.
    void drawBoard(World& world, int width, int height);
    // The composite pass and the interface into `framebuffer`, clipped to `clip` unless null.
    void composeAndDrawUi(World& world, int width, int height, unsigned framebuffer, const Area* clip);
    // The rectangle round the interface objects that differ from the kept frame's; false when the
    // whole frame must be drawn.
    bool changedArea(int width, int height, Area& area) const;
    void drawWorld(World& world, Camera& camera, int width, int height);
    void drawRenderer(World& world, Renderer& renderer);
    void drawLight(World& world, const Light2D& light);
    void drawShadows(World& world, const Light2D& light, Vec2 centre, float radiusPixels);
    // The base and emission colours of `material`, looked up only when it is not the material
    // of the renderer drawn just before.
    void useMaterial(const Material& material, Color& base, Color& emission);
    void drawLine(const LineRenderer& line, Color color, Color emission);
    void drawLineMarks(const LineRenderer& line, const SpriteShape& shape, Color color, Color emission);
    // One piece of a strip. `before` and `after` are the directions of the neighbouring pieces
    // (zero at a free end): the glow is split with them along the joint's bisector.
    void drawSegment(Vec2 a, Vec2 b, float widthPixels, float glow, Color color, Color emission, Vec2 before = {},
                     Vec2 after = {});
    void drawShapeQuad(const SpriteShape& shape, Vec2 centre, Vec2 axisX, Vec2 axisY, Color color, Color emission, float fill = -1.0f);
    void drawUi(World& world, int width, int height);
    void drawUiObject(World& world, GameObject& object);
    void drawText(World& world, GameObject& object);
    void push(const Quad& q);
    void mix(float value);
    static void mixInto(uint64_t& state, float value);
    void flush();
    void postPass(unsigned destinationFramebuffer, unsigned source, unsigned second, int width, int height);
    Vec2 toPixels(Vec2 world) const;

    unsigned shapeProgram_ = 0, postProgram_ = 0;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, postVao_ = 0;
    unsigned fontTexture_ = 0;
    int uViewport_ = -1, uFont_ = -1;
    const Material* lastMaterial_ = nullptr;
    Color lastBase_, lastEmission_;
    int uPostMode_ = -1, uPostSource_ = -1, uPostSecond_ = -1, uPostDirection_ = -1, uPostParams_ = -1;
    Target scene_, half_[3];
    std::vector<Vertex> vertices_;
    bool fingerprinting_ = false;  // quads go into `print_` instead of the vertex buffer
    uint64_t print_ = 0;
    uint64_t boardPrint_ = 0;  // the board, background, effects and size: all but the interface
    bool printingUi_ = false;  // quads go into the open UiItem
    UiItem item_;
    std::vector<UiItem> uiItems_;
    bool printFresh_ = false;  // fingerprint ran since the last renderKept
    Target kept_;
    bool keptValid_ = false;
    uint64_t keptBoardPrint_ = 0;
    std::vector<UiItem> keptUiItems_;
    Composite composite_;
    Area redrawn_;
    std::vector<Renderer*> sorted_;
    std::vector<Light2D*> lights_;
    std::vector<Canvas*> canvases_;
    std::vector<size_t> lineStarts_, lineEnds_;
    std::vector<float> lineWidths_;
    std::vector<Vec2> stripPoints_;
    GlFont font_;
    RenderStats stats_;
    // The projection of the camera in use.
    Vec2 cameraCentre_;
    float pixelsPerUnit_ = 1.0f;
    int viewWidth_ = 1, viewHeight_ = 1;
    float worldPixel_ = 0.01f;  // world units per pixel
};

}  // namespace engine
