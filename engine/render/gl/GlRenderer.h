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

    void ensureTarget(Target& t, int width, int height);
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
