/*
 * Turns the world into quads, batches them through one shape program, adds blur, bloom and
 * vignette, and lays the interface on top. The board, meaning the camera's view, ends in textures
 * described by composite_; composeAndDrawUi joins these and draws the canvases over them. The same
 * drawing code also runs dry: push then hashes quads instead of storing them, giving one print for
 * the board and one per interface object. renderKept compares these with the previous frame's
 * prints and redraws only the rectangle that changed, so a partial frame needs fingerprint to run
 * first.
 */
#include "engine/render/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/core/ProcessClock.h"
#include "engine/object/World.h"
#include "engine/render/BlurVolume.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ShadowCaster2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeSdf.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

// Four vertices a quad make 32768 at most, so the highest index, 32767, fits the 16-bit index
// buffer. Above 16384 quads the indices would wrap round.
constexpr int kMaxQuads = 8192;

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Vec2 perp(Vec2 v) { return {-v.y, v.x}; }

// Insertion sort: stable like std::stable_sort without its scratch buffer, so a frame does not
// allocate; the lists (lights, canvases) are short and nearly always sorted already.
template <class T, class Less>
void stableSort(std::vector<T*>& items, Less less) {
    for (size_t i = 1; i < items.size(); ++i) {
        T* item = items[i];
        size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = item;
    }
}

// Returns 0 with error filled when the stage does not compile. GL joins the parts in the order
// given, as one source.
unsigned compile(GLenum stage, const char* const* parts, int count, std::string& error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, count, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned link(const char* const* vertex, int vertexCount, const char* const* fragment, int fragmentCount, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, vertexCount, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, fragmentCount, error);
    if (!fs) return 0;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

// The checks skip names that were never created, so an init that stopped halfway is cleaned up
// too. GlRenderBackend declares its surface before the renderer, so the renderer goes first, while
// the surface object still exists.
GlRenderer::~GlRenderer() {
    // The context may already be gone at exit; deleting names of a dead context is harmless.
    if (shapeProgram_) glDeleteProgram(shapeProgram_);
    if (postProgram_) glDeleteProgram(postProgram_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (postVao_) glDeleteVertexArrays(1, &postVao_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    for (Target* t : {&scene_, &half_[0], &half_[1], &half_[2], &kept_}) {
        if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
        if (t->texture) glDeleteTextures(1, &t->texture);
    }
}

// Builds what lasts for the renderer's life: both programs, the quad buffers and the font texture.
// Needs a current context. Returns false only when a program cannot be built; a font that does not
// load is tolerated.
bool GlRenderer::init(std::string& error) {
    const long long processorBefore = processorMilliseconds();
    const char* vertex[] = {glsl::kShapeVertex};
    const char* fragment[] = {glsl::kShapeFragmentHead, sdf::kSpriteShapeGlsl, glsl::kShapeFragmentMain};
    shapeProgram_ = link(vertex, 1, fragment, 3, error);
    if (!shapeProgram_) return false;
    const char* postVertex[] = {glsl::kPostVertex};
    const char* postFragment[] = {glsl::kPostFragment};
    postProgram_ = link(postVertex, 1, postFragment, 1, error);
    if (!postProgram_) return false;
    // What the GL driver takes to compile them (much of a start with a software driver).
    if (processorBefore >= 0)
        Log::info("shader programs linked in " + std::to_string(processorMilliseconds() - processorBefore) + " processor ms");
    uViewport_ = glGetUniformLocation(shapeProgram_, "u_viewport");
    uFont_ = glGetUniformLocation(shapeProgram_, "u_font");
    uPostMode_ = glGetUniformLocation(postProgram_, "u_mode");
    uPostSource_ = glGetUniformLocation(postProgram_, "u_source");
    uPostSecond_ = glGetUniformLocation(postProgram_, "u_second");
    uPostDirection_ = glGetUniformLocation(postProgram_, "u_direction");
    uPostParams_ = glGetUniformLocation(postProgram_, "u_params");

    glGenVertexArrays(1, &vao_);
    // The vertex array records the attribute pointers and the index buffer binding, so both are
    // set up while it is bound. Drawing later needs only this one bind.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * 4 * kMaxQuads), nullptr, GL_STREAM_DRAW);
    const GLsizei stride = sizeof(Vertex);
    // The attributes are position, texture coordinates, colour, emission with fill, shape
    // parameters, and last kind, softness, pixel and glow. These two tables, Vertex, the vertex
    // shader and the push_back in push have to change together.
    const size_t offsets[] = {offsetof(Vertex, x), offsetof(Vertex, u), offsetof(Vertex, r),
                              offsetof(Vertex, er), offsetof(Vertex, p0), offsetof(Vertex, kind)};
    const int sizes[] = {2, 2, 4, 4, 4, 4};
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsets[i]));
    }
    std::vector<uint16_t> indices;
    indices.reserve(kMaxQuads * 6);
    // Two triangles share each quad's diagonal: quad 1 starts at vertex 4 and gives 4, 5, 6 and 4,
    // 6, 7.
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto b = static_cast<uint16_t>(q * 4);
        for (uint16_t k : {uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(0), uint16_t(2), uint16_t(3)})
            indices.push_back(static_cast<uint16_t>(b + k));
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    glGenVertexArrays(1, &postVao_);
    vertices_.reserve(static_cast<size_t>(kMaxQuads) * 4);

    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // The atlas has one byte a pixel, while GL by default expects rows padded to four bytes and
    // would skew other widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font_.load()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlFont::kAtlasSize, GlFont::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, font_.atlas().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // Without a font, one blank pixel keeps the texture complete for the shape program. The
        // filter must be plain linear, because GL's default needs mipmaps and this texture has
        // none.
        const uint8_t blank = 0;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Creates the target on first use and gives it new storage when the size changes. New storage has
// undefined contents, and the call then leaves t's framebuffer bound, so callers bind their own
// target afterwards.
void GlRenderer::ensureTarget(Target& t, int width, int height) {
    if (t.fbo && t.width == width && t.height == height) return;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.texture);
    }
    t.width = width;
    t.height = height;
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
}

// World to pixels, y up, with the camera centre in the middle of the view. At 96 pixels a unit in
// a 540 by 960 view, a point one unit right of the camera lands on (366, 480). drawWorld sets the
// camera fields first.
Vec2 GlRenderer::toPixels(Vec2 w) const {
    return {(w.x - cameraCentre_.x) * pixelsPerUnit_ + static_cast<float>(viewWidth_) * 0.5f,
            (w.y - cameraCentre_.y) * pixelsPerUnit_ + static_cast<float>(viewHeight_) * 0.5f};
}

void GlRenderer::mixInto(uint64_t& state, float value) {
    // FNV-1a over the value's bits.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        state ^= (bits >> (8 * i)) & 0xffu;
        state *= 1099511628211ull;
    }
}

// While an interface object is being printed, its values go to its own print, otherwise to the
// frame's, so the drawing code need not know which is being built.
void GlRenderer::mix(float value) { mixInto(printingUi_ ? item_.print : print_, value); }

// Runs the frame's drawing code with push hashing instead of storing, so no GL call is made. The
// result covers size, post settings, board and interface objects in drawing order. boardPrint_ and
// uiItems_ are left behind for changedArea.
uint64_t GlRenderer::fingerprint(World& world, int width, int height) {
    print_ = 14695981039346656037ull;
    mix(static_cast<float>(width));
    mix(static_cast<float>(height));
    if (width <= 0 || height <= 0) return print_;
    // The drawing code counts as it goes, and a dry run must not alter the statistics of the last
    // real frame.
    const RenderStats kept = stats_;
    fingerprinting_ = true;
    RenderScene& scene = world.service<RenderScene>();
    const QualitySettings& quality = world.service<QualitySettings>();
    if (PostProcessVolume* volume = scene.activePostProcess()) {
        // These settings never reach push, so they are mixed in by hand. A new setting that alters
        // the picture has to be added here too, or its change would go unnoticed and the frame be
        // skipped.
        mix(quality.bloomAllowed() ? 1.0f : 0.0f);
        for (float v : {volume->bloomIntensity, volume->bloomThreshold, volume->weight, volume->vignette}) mix(v);
    }
    if (BlurVolume* blur = scene.activeBlur()) mix(blur->strength + 1.0f);
    if (Camera* camera = Camera::main(world)) drawWorld(world, *camera, width, height);
    else mix(-1.0f);
    // Taken before the interface adds to print_: while this part stays equal, the last frame's
    // board textures and composite_ can be used again.
    boardPrint_ = print_;
    uiItems_.clear();
    drawUi(world, width, height);
    fingerprinting_ = false;
    printFresh_ = true;
    stats_ = kept;
    return print_;
}

// All quads pass through here. In a dry run their values are hashed and an interface object's
// bounds grow; otherwise four vertices join the batch.
void GlRenderer::push(const Quad& q) {
    if (fingerprinting_) {
        for (const Vec2& c : q.corner) {
            mix(c.x);
            mix(c.y);
            if (printingUi_) {
                item_.x0 = std::min(item_.x0, c.x);
                item_.y0 = std::min(item_.y0, c.y);
                item_.x1 = std::max(item_.x1, c.x);
                item_.y1 = std::max(item_.y1, c.y);
            }
        }
        for (float v : {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y, q.color.r, q.color.g, q.color.b, q.color.a, q.emission.r,
                        q.emission.g, q.emission.b, q.params[0], q.params[1], q.params[2], q.params[3], q.kind, q.softness,
                        q.pixel, q.glow, q.fill})
            mix(v);
        return;
    }
    // A full batch is drawn at once, which keeps the quads in order; the 8193rd quad of a batch
    // triggers it.
    if (vertices_.size() + 4 > static_cast<size_t>(kMaxQuads) * 4) flush();
    const Vec2 uv[4] = {{q.uvMin.x, q.uvMin.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMin.x, q.uvMax.y}};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({q.corner[i].x, q.corner[i].y, uv[i].x, uv[i].y, q.color.r, q.color.g, q.color.b, q.color.a,
                             q.emission.r, q.emission.g, q.emission.b, q.fill, q.params[0], q.params[1], q.params[2],
                             q.params[3], q.kind, q.softness, q.pixel, q.glow});
    }
}

// Draws the batch with whatever program, target, vertex array and texture are bound, so it has to
// run before any of them changes. Three quads are 12 vertices and 18 indices.
void GlRenderer::flush() {
    if (vertices_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    vertices_.clear();
}

// Remembers the last material by address, so a run of renderers sharing one reads its colours once
// and counts as one change.
void GlRenderer::useMaterial(const Material& material, Color& base, Color& emission) {
    if (&material != lastMaterial_) {
        lastMaterial_ = &material;
        lastBase_ = material.color();
        lastEmission_ = material.emission();
        ++stats_.materialChanges;
    }
    base = lastBase_;
    emission = lastEmission_;
}

// The axes are the shape's full width and height in pixels. Texture coordinates stay with the
// corners, so a turned or negated axis rotates or mirrors the shape. Dropping near-zero axes also
// keeps the division for q.pixel away from zero.
void GlRenderer::drawShapeQuad(const SpriteShape& shape, Vec2 centre, Vec2 axisX, Vec2 axisY, Color color,
                               Color emission, float fill) {
    const float lx = axisX.magnitude(), ly = axisY.magnitude();
    if (lx < 1e-3f || ly < 1e-3f || color.a <= 0.0f) return;
    // Makes room for the glow without resizing the shape: glow 0.25 gives margin 1.5 and
    // coordinates from -0.75 to 0.75, with the shape's own box still ending at 0.5.
    const float margin = 1.0f + 2.0f * shape.glow;
    Quad q;
    const Vec2 hx = axisX * (0.5f * margin), hy = axisY * (0.5f * margin);
    q.corner[0] = centre - hx - hy;
    q.corner[1] = centre + hx - hy;
    q.corner[2] = centre + hx + hy;
    q.corner[3] = centre - hx + hy;
    q.uvMin = {-0.5f * margin, -0.5f * margin};
    q.uvMax = {0.5f * margin, 0.5f * margin};
    q.color = color;
    q.emission = emission;
    for (int i = 0; i < 4; ++i) q.params[i] = shape.params[static_cast<size_t>(i)];
    q.kind = static_cast<float>(shape.kind);
    q.softness = shape.softness;
    // One screen pixel in shape units along the shorter side: a 200 by 40 pixel shape gets 0.025.
    q.pixel = 1.0f / std::min(lx, ly);
    q.glow = shape.glow;
    q.fill = fill;
    push(q);
}

// Draws one straight piece of a line. before and after are the unit directions of the neighbouring
// pieces, or zero at a free end. Texture coordinates count in line widths: x is 0 at a and
// lengthWidths at b, y runs across.
void GlRenderer::drawSegment(Vec2 a, Vec2 b, float widthPixels, float glow, Color color, Color emission, Vec2 before,
                             Vec2 after) {
    const Vec2 along = b - a;
    const float length = along.magnitude();
    if (length < 1e-4f || widthPixels <= 0.0f || color.a <= 0.0f) return;
    const Vec2 dir = along / length;
    const Vec2 n = perp(dir);
    // A line thinner than a pixel fades rather than flickering.
    const float drawn = std::max(widthPixels, 1.0f);
    if (widthPixels < 1.0f) color = color.withAlpha(color.a * widthPixels);
    // The quad reaches as far as the glow on every side, so the ends are round like the sides.
    const float reach = 0.5f + glow;
    // With length 100, width 10 and glow 1, reach is 1.5: the quad goes 15 pixels beyond both ends
    // and x runs from -1.5 to 11.5.
    const Vec2 out = dir * (reach * drawn), side = n * (reach * drawn);
    Quad q;
    q.corner[0] = a - out - side;
    q.corner[1] = b + out - side;
    q.corner[2] = b + out + side;
    q.corner[3] = a - out + side;
    const float lengthWidths = length / drawn;
    q.uvMin = {-reach, -reach};
    q.uvMax = {lengthWidths + reach, reach};
    // Normals of the planes halfway between this piece and its neighbours, in the piece's own
    // frame; a strip folding straight back keeps both glows (zero: no split).
    const auto joint = [&](Vec2 neighbour) {
        // The first test catches the zero vector of a free end. Near-opposite directions would add
        // up to almost nothing and give no usable normal. A left turn of 90 degrees gives about
        // (0.707, 0.707).
        if (neighbour.dot(neighbour) < 0.5f || neighbour.dot(dir) < -0.99f) return Vec2{};
        const Vec2 m = (neighbour + dir).normalized();
        return Vec2{m.dot(dir), m.dot(n)};
    };
    const Vec2 m0 = joint(before), m1 = joint(after);
    q.params[0] = m0.x;
    q.params[1] = m0.y;
    q.params[2] = m1.x;
    q.params[3] = m1.y;
    q.color = color;
    q.emission = emission;
    q.kind = glsl::kKindLine;
    q.softness = lengthWidths;
    q.pixel = 1.0f / drawn;
    q.glow = glow;
    push(q);
}

void GlRenderer::drawLine(const LineRenderer& line, Color color, Color emission) {
    const float w = line.drawnWidth() * pixelsPerUnit_;
    if (w <= 0.0f || color.a <= 0.0f) return;
    // Repeated points would make pieces without a direction and break the joints around them.
    stripPoints_.clear();
    for (int i = 0; i < line.positionCount(); ++i) {
        const Vec2 p = toPixels(line.worldPosition(i).xy());
        // Points within a thousandth of a pixel of the last kept one are dropped, so direction()
        // never normalises a zero step.
        if (stripPoints_.empty() || (p - stripPoints_.back()).sqrMagnitude() > 1e-6f) stripPoints_.push_back(p);
    }
    const size_t count = stripPoints_.size();
    // Valid only while i + 1 is below count, hence the guards in the loop for the first and last
    // piece.
    const auto direction = [&](size_t i) { return (stripPoints_[i + 1] - stripPoints_[i]).normalized(); };
    for (size_t i = 0; i + 1 < count; ++i)
        drawSegment(stripPoints_[i], stripPoints_[i + 1], w, line.glow, color, emission, i > 0 ? direction(i - 1) : Vec2{},
                    i + 2 < count ? direction(i + 1) : Vec2{});
}

// Places marks at even steps along the line: next is the coming mark's distance from the start,
// walked the length of the pieces already passed. next carries over at corners, so the spacing
// does not restart. With phase 0, spacing 30 and pieces of 50 and 40 pixels, marks fall at 0 and
// 30, then 10 and 40 into the second piece.
void GlRenderer::drawLineMarks(const LineRenderer& line, const SpriteShape& shape, Color color, Color emission) {
    const float scale = std::clamp(line.widthMultiplier, 0.0f, 1.0f);
    const float size = line.markSize * scale * pixelsPerUnit_;
    const float spacing = line.markSpacing * pixelsPerUnit_;
    // A mark every couple of pixels would only be a smear (and a huge number of quads).
    if (size < 1.0f || spacing < 4.0f) return;
    const float offset = line.markOffset * pixelsPerUnit_;
    float next = std::max(line.markPhase, 0.0f) * pixelsPerUnit_;
    float walked = 0.0f;
    for (int i = 0; i + 1 < line.positionCount(); ++i) {
        const Vec2 a = toPixels(line.worldPosition(i).xy()), b = toPixels(line.worldPosition(i + 1).xy());
        const float length = (b - a).magnitude();
        if (length < 1e-4f) continue;
        const Vec2 dir = (b - a) / length;
        for (; next <= walked + length; next += spacing) {
            const Vec2 at = a + dir * (next - walked) + perp(dir) * offset;
            drawShapeQuad(shape, at, {size, 0.0f}, {0.0f, size}, color, emission);
            ++stats_.sprites;
        }
        walked += length;
    }
}

// Draws the light as a square with coordinates from -1 to 1, so distance 1 is its radius. Its
// shadows follow at once in the batch: they darken this light and what lies below, but not lights
// drawn later.
void GlRenderer::drawLight(World& world, const Light2D& light) {
    const float radius = light.radius * pixelsPerUnit_;
    if (radius < 0.5f || light.intensity <= 0.0f) return;
    const Vec2 c = toPixels(light.transform().position().xy());
    Quad q;
    q.corner[0] = c + Vec2{-radius, -radius};
    q.corner[1] = c + Vec2{radius, -radius};
    q.corner[2] = c + Vec2{radius, radius};
    q.corner[3] = c + Vec2{-radius, radius};
    q.uvMin = {-1.0f, -1.0f};
    q.uvMax = {1.0f, 1.0f};
    q.color = Color{light.color.r * light.intensity, light.color.g * light.intensity, light.color.b * light.intensity, light.color.a};
    q.kind = glsl::kKindLight;
    q.params[0] = light.radius > 0.0f ? std::clamp(light.innerRadius / light.radius, 0.0f, 0.99f) : 0.0f;
    push(q);
    ++stats_.lights;
    if (light.shadowsEnabled && world.service<QualitySettings>().shadowsAllowed()) drawShadows(world, light, c, radius);
}

// Adds one dark streak per caster in reach, from the caster to the light's rim. With radius 400
// and a caster at distance 100 with near 20, length is 300, far is 80, and a full-strength light
// gives params[0] = 0.75 * 0.75 = 0.5625.
void GlRenderer::drawShadows(World& world, const Light2D& light, Vec2 centre, float radiusPixels) {
    const float strength = std::clamp(light.intensity * light.color.a, 0.0f, 1.0f) * 0.75f;
    for (const ShadowCaster2D* caster : world.service<RenderScene>().shadowCasters()) {
        const Vec2 at = toPixels(caster->transform().position().xy());
        const Vec2 away = at - centre;
        const float distance = away.magnitude();
        const float near = caster->radius * pixelsPerUnit_;
        // A caster on the light, or beyond its reach, throws nothing.
        if (distance < 1e-3f || distance >= radiusPixels || near < 0.5f) continue;
        const Vec2 dir = away / distance;
        const Vec2 n = perp(dir);
        const float length = radiusPixels - distance;
        // The streak widens as the light's rays spread past the caster (up to four times, so
        // a caster right beside the light does not darken half the screen).
        const float far = near * std::min(radiusPixels / distance, 4.0f);
        Quad q;
        q.corner[0] = at - n * far;
        q.corner[1] = at + dir * length - n * far;
        q.corner[2] = at + dir * length + n * far;
        q.corner[3] = at + n * far;
        q.uvMin = {0.0f, -0.5f};
        q.uvMax = {1.0f, 0.5f};
        q.color = Color::black();
        q.kind = glsl::kKindShadow;
        q.params[0] = strength * (1.0f - distance / radiusPixels);
        // The quad is as wide as the far end over its whole length; this ratio carries the width
        // at the caster.
        q.params[1] = near / far;
        push(q);
        ++stats_.shadows;
    }
}

// Chooses the drawing by the renderer's real type; a type not listed draws nothing. The material's
// colour multiplies the renderer's own, except for ShapeRenderer, which uses the material's alone.
void GlRenderer::drawRenderer(World& world, Renderer& renderer) {
    Color base, emission;
    useMaterial(*renderer.sharedMaterial(), base, emission);
    Transform& t = renderer.transform();
    SpriteLibrary& sprites = world.service<SpriteLibrary>();

    if (auto* sprite = dynamic_cast<SpriteRenderer*>(&renderer)) {
        // Subtracting the transformed centre from the transformed axis ends keeps rotation and
        // scale but drops position. A flip negates its axis; culling is off, so the mirrored quad
        // still shows.
        const Vec3 centre = t.transformPoint({0, 0, 0});
        const Vec3 ex = t.transformPoint({sprite->size.x * (sprite->flipX ? -1.0f : 1.0f), 0, 0}) - centre;
        const Vec3 ey = t.transformPoint({0, sprite->size.y * (sprite->flipY ? -1.0f : 1.0f), 0}) - centre;
        drawShapeQuad(sprites.get(sprite->sprite), toPixels(centre.xy()), ex.xy() * pixelsPerUnit_, ey.xy() * pixelsPerUnit_,
                      mul(sprite->color, base), emission);
        ++stats_.sprites;
    } else if (auto* shape = dynamic_cast<ShapeRenderer*>(&renderer)) {
        const Vec3 centre = t.transformPoint({0, 0, 0});
        const Vec3 ex = t.transformPoint({shape->size.x, 0, 0}) - centre;
        const Vec3 ey = t.transformPoint({0, shape->size.y, 0}) - centre;
        drawShapeQuad(sprites.get(shape->shape), toPixels(centre.xy()), ex.xy() * pixelsPerUnit_, ey.xy() * pixelsPerUnit_,
                      base, emission);
        ++stats_.sprites;
    } else if (auto* line = dynamic_cast<LineRenderer*>(&renderer)) {
        drawLine(*line, mul(line->color, base), emission);
        if (!line->markSprite.empty() && line->markSpacing > 0.0f) drawLineMarks(*line, sprites.get(line->markSprite), mul(line->color, base), emission);
        ++stats_.lines;
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(&renderer)) {
        const SpriteShape& shape = sprites.get(ps->sprite);
        Color trailBase = Color::white(), trailEmission = Color::black();
        if (ps->trailEnabled) {
            const MaterialPtr& trail = ps->sharedTrailMaterial();
            trailBase = trail->color();
            trailEmission = trail->emission();
        }
        for (const Particle& p : ps->particles()) {
            // A particle without a lifetime counts as finished: fade becomes 0 and drawShapeQuad
            // drops it.
            const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
            // Quick fade in, slow fade out: life 0 gives 0.1, life 0.05 gives 0.95 * 0.5 = 0.475,
            // and from life 0.1125 on only the fading out is left.
            const float fade = (1.0f - life) * std::min(1.0f, life * 8.0f + 0.1f);
            const float size = p.size * (1.0f + (ps->endSizeFactor - 1.0f) * life) * pixelsPerUnit_;
            const Vec2 c = toPixels(p.position.xy());
            if (ps->trailEnabled && ps->trailLength > 0.0f) {
                // trailLength is a time: the tail is where the particle was that long ago at its
                // present velocity. The trail goes in first, so the particle covers its end.
                const Vec2 tail = toPixels((p.position.xy() - p.velocity * ps->trailLength));
                const Color tc = mul(p.color, trailBase);
                drawSegment(tail, c, size * 0.35f, 1.0f, tc.withAlpha(tc.a * fade), trailEmission * fade);
            }
            const Color pc = mul(p.color, base);
            drawShapeQuad(shape, c, {size, 0.0f}, {0.0f, size}, pc.withAlpha(pc.a * fade), emission * fade);
            ++stats_.particles;
        }
    }
}

// Draws or prints the camera's view: sets the fields toPixels needs, clears, then merges renderers
// and lights by order. When really drawing, the caller has already bound target, program and
// vertex array.
void GlRenderer::drawWorld(World& world, Camera& camera, int width, int height) {
    // Colours are reused only within one pass: a material may have changed since the last one.
    lastMaterial_ = nullptr;
    RenderScene& scene = world.service<RenderScene>();
    scene.sortedRenderers(sorted_);
    lights_.assign(scene.lights().begin(), scene.lights().end());
    stableSort(lights_, [](const Light2D* a, const Light2D* b) { return a->sortingOrder < b->sortingOrder; });

    viewWidth_ = width;
    viewHeight_ = height;
    cameraCentre_ = camera.transform().position().xy();
    // orthographicSize is half the view's height in units: 960 pixels at size 5 give 96 pixels a
    // unit. Zero or less falls back to 1 to avoid the division.
    pixelsPerUnit_ = camera.orthographicSize > 0.0f ? static_cast<float>(height) / (2.0f * camera.orthographicSize) : 1.0f;
    worldPixel_ = 1.0f / pixelsPerUnit_;

    const Color bg = camera.backgroundColor;
    if (fingerprinting_) {
        mix(bg.r);
        mix(bg.g);
        mix(bg.b);
    } else {
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // A light goes in before the first renderer with a higher sortingOrder, so a light of order 2
    // lies over renderers of order 2 and under those of order 3. This needs both lists in
    // ascending order.
    size_t nextLight = 0;
    for (Renderer* r : sorted_) {
        while (nextLight < lights_.size() && lights_[nextLight]->sortingOrder < r->sortingOrder) drawLight(world, *lights_[nextLight++]);
        drawRenderer(world, *r);
    }
    while (nextLight < lights_.size()) drawLight(world, *lights_[nextLight++]);
    // The batch belongs to the scene target and the shape program, so it is drawn before the
    // caller switches to the post passes.
    flush();
}

// Covers the destination with one triangle, using the program, vertex array and uniforms the
// caller has set. The source must not be the destination's own texture, as GL leaves that
// undefined; this is why the blurs alternate between two targets.
void GlRenderer::postPass(unsigned destinationFramebuffer, unsigned source, unsigned second, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, destinationFramebuffer);
    glViewport(0, 0, width, height);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, second);
    glActiveTexture(GL_TEXTURE0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

void GlRenderer::render(World& world, int width, int height, unsigned targetFramebuffer) {
    stats_ = RenderStats{};
    if (width <= 0 || height <= 0) return;
    // The board images now hold this world, whatever the kept frame showed.
    keptValid_ = false;
    drawBoard(world, width, height);
    composeAndDrawUi(world, width, height, targetFramebuffer, nullptr);
}

// Returns true when redrawing area alone brings the kept frame up to date; an empty area then
// means nothing needs drawing. False asks for a whole frame: no fresh prints, no valid kept frame,
// another size, a changed board, another number of interface objects, or too large an area.
bool GlRenderer::changedArea(int width, int height, Area& area) const {
    if (!printFresh_ || !keptValid_ || kept_.width != width || kept_.height != height || boardPrint_ != keptBoardPrint_ ||
        uiItems_.size() != keptUiItems_.size())
        return false;
    float x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    const auto unite = [&](const UiItem& item) {
        // An object that pushed no quad has no bounds and must not stretch the rectangle.
        if (item.x0 > item.x1) return;
        if (x0 > x1) {
            x0 = item.x0, y0 = item.y0, x1 = item.x1, y1 = item.y1;
            return;
        }
        x0 = std::min(x0, item.x0), y0 = std::min(y0, item.y0);
        x1 = std::max(x1, item.x1), y1 = std::max(y1, item.y1);
    };
    for (size_t i = 0; i < uiItems_.size(); ++i) {
        if (uiItems_[i].print == keptUiItems_[i].print) continue;
        // The old place has to be wiped and the new one drawn. A button that moved from x 10..50
        // to 30..70 gives 10..70, or 7..73 with the padding.
        unite(keptUiItems_[i]);
        unite(uiItems_[i]);
    }
    area = Area{};
    if (x0 > x1) return true;  // nothing visible changed (a redraw asked for): the copy is enough
    // A few pixels round the quads' corners, for the rasterizer's rounding at their edges.
    constexpr float kPad = 3.0f;
    const int left = std::max(0, static_cast<int>(std::floor(x0 - kPad)));
    const int bottom = std::max(0, static_cast<int>(std::floor(y0 - kPad)));
    const int right = std::min(width, static_cast<int>(std::ceil(x1 + kPad)));
    const int top = std::min(height, static_cast<int>(std::ceil(y1 + kPad)));
    // The change lies wholly off the screen, so the kept frame still holds.
    if (right <= left || top <= bottom) return true;
    area = {left, bottom, right - left, top - bottom};
    // Past a third of the screen a clipped frame saves little and the whole one is the plain path.
    return static_cast<double>(area.width) * area.height <= 0.3 * static_cast<double>(width) * height;
}

// Brings kept_ up to date, whole or in part, then copies all of it to the target, so the target
// need not still hold the previous picture.
void GlRenderer::renderKept(World& world, int width, int height, unsigned targetFramebuffer) {
    stats_ = RenderStats{};
    redrawn_ = Area{};
    if (width <= 0 || height <= 0) return;
    Area area;
    // Asked before ensureTarget because it compares kept_'s size with the new one; after a resize
    // the sizes would match while the contents were gone.
    const bool partial = changedArea(width, height, area);
    ensureTarget(kept_, width, height);
    if (!partial) {
        drawBoard(world, width, height);
        composeAndDrawUi(world, width, height, kept_.fbo, nullptr);
        redrawn_ = {0, 0, width, height};
    } else if (area.width > 0) {
        stats_.bloom = composite_.bloomStrength > 0.0f;
        composeAndDrawUi(world, width, height, kept_.fbo, &area);
        redrawn_ = area;
    }
    // Only a frame whose prints were taken can be the base of a partial one.
    keptValid_ = printFresh_;
    // Prints serve one frame only: a second call without a new fingerprint draws whole instead of
    // comparing old prints.
    printFresh_ = false;
    keptBoardPrint_ = boardPrint_;
    keptUiItems_.assign(uiItems_.begin(), uiItems_.end());

    // A blit is a plain copy for the driver; a multisampled window (a browser's default canvas)
    // cannot be blitted into, and gets the same pixels from a copying pass.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    GLint samples = 0;
    // GL_SAMPLES answers for the bound draw framebuffer, so the target is bound before asking.
    glGetIntegerv(GL_SAMPLES, &samples);
    if (samples == 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFramebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
        return;
    }
    glDisable(GL_BLEND);
    glUseProgram(postProgram_);
    glBindVertexArray(postVao_);
    glUniform1i(uPostMode_, 4);
    glUniform1i(uPostSource_, 0);
    glUniform1i(uPostSecond_, 1);
    postPass(targetFramebuffer, kept_.texture, kept_.texture, width, height);
    glBindVertexArray(0);
}

// Draws the board into scene_, runs blur and bloom at half size and describes the outcome in
// composite_. The textures named there keep their contents until the next drawBoard, so partial
// frames can compose again without redrawing the world.
void GlRenderer::drawBoard(World& world, int width, int height) {
    RenderScene& scene = world.service<RenderScene>();
    const QualitySettings& quality = world.service<QualitySettings>();
    PostProcessVolume* volume = scene.activePostProcess();
    BlurVolume* blur = scene.activeBlur();
    const bool bloom = volume && quality.bloomAllowed() && volume->bloomIntensity > 0.0f && volume->weight > 0.0f;
    stats_.bloom = bloom;
    stats_.blur = blur != nullptr;

    ensureTarget(scene_, width, height);
    const int hw = std::max(1, width / 2), hh = std::max(1, height / 2);
    if (bloom || blur)
        for (Target& t : half_) ensureTarget(t, hw, hh);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // This blending expects colours already multiplied by their alpha. Colour written with zero
    // alpha is simply added, so covering and adding quads can share a batch.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(0, 0, width, height);
    glUseProgram(shapeProgram_);
    glUniform2f(uViewport_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uFont_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glBindVertexArray(vao_);
    if (Camera* camera = Camera::main(world)) {
        drawWorld(world, *camera, width, height);
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    glDisable(GL_BLEND);
    glUseProgram(postProgram_);
    glBindVertexArray(postVao_);
    glUniform1i(uPostSource_, 0);
    glUniform1i(uPostSecond_, 1);
    unsigned source = scene_.texture;
    if (blur) {
        glUniform1i(uPostMode_, 0);
        postPass(half_[0].fbo, source, source, hw, hh);
        // Strength 2.5 gives 1 + 2 = 3 passes; from 6 up it stays at 7, which bounds the cost.
        const int passes = 1 + static_cast<int>(std::min(blur->strength, 6.0f));
        // In half-size pixels and proportional to the height, so the blur looks alike at other
        // resolutions: strength 2.5 at hh 480 gives 6. Dividing by hw or hh turns it into texture
        // coordinates.
        const float reach = std::max(0.5f, blur->strength) * static_cast<float>(hh) / 200.0f;
        glUniform1i(uPostMode_, 2);
        // Sideways into half_[1], then vertically back into half_[0], so each round starts from
        // and ends in half_[0].
        for (int i = 0; i < passes; ++i) {
            glUniform2f(uPostDirection_, reach / static_cast<float>(hw), 0.0f);
            postPass(half_[1].fbo, half_[0].texture, half_[0].texture, hw, hh);
            glUniform2f(uPostDirection_, 0.0f, reach / static_cast<float>(hh));
            postPass(half_[0].fbo, half_[1].texture, half_[1].texture, hw, hh);
        }
        source = half_[0].texture;
    }
    // Without bloom the source doubles as second texture at strength 0, so the composing pass
    // still has a texture bound.
    unsigned bloomTexture = source;
    float bloomStrength = 0.0f;
    if (bloom) {
        glUniform1i(uPostMode_, 1);
        glUniform4f(uPostParams_, volume->bloomThreshold, 0, 0, 0);
        // Bloom writes only half_[1] and half_[2], because half_[0] may hold the blurred board
        // that the composing pass still needs.
        postPass(half_[1].fbo, source, source, hw, hh);
        glUniform1i(uPostMode_, 2);
        for (int i = 0; i < 2; ++i) {
            const float reach = 1.0f + static_cast<float>(i) * 1.5f;
            glUniform2f(uPostDirection_, reach / static_cast<float>(hw), 0.0f);
            postPass(half_[2].fbo, half_[1].texture, half_[1].texture, hw, hh);
            glUniform2f(uPostDirection_, 0.0f, reach / static_cast<float>(hh));
            postPass(half_[1].fbo, half_[2].texture, half_[2].texture, hw, hh);
        }
        bloomTexture = half_[1].texture;
        bloomStrength = volume->bloomIntensity * std::clamp(volume->weight, 0.0f, 1.0f);
    }
    composite_ = {source, bloomTexture, bloomStrength, volume ? volume->vignette * std::clamp(volume->weight, 0.0f, 1.0f) : 0.0f};
}

// Joins the board textures into framebuffer and draws the interface over them. With clip, the
// scissor confines both steps while coordinates stay those of the full frame, so the redrawn part
// fits its surroundings. It sets its own state, since a partial frame comes here without
// drawBoard.
void GlRenderer::composeAndDrawUi(World& world, int width, int height, unsigned framebuffer, const Area* clip) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x, clip->y, clip->width, clip->height);
    }
    glDisable(GL_BLEND);
    glUseProgram(postProgram_);
    glBindVertexArray(postVao_);
    glUniform1i(uPostSource_, 0);
    glUniform1i(uPostSecond_, 1);
    glUniform1i(uPostMode_, 3);
    glUniform4f(uPostParams_, composite_.bloomStrength, composite_.vignette, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    postPass(framebuffer, composite_.source, composite_.bloom, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    glEnable(GL_BLEND);
    glUseProgram(shapeProgram_);
    glUniform2f(uViewport_, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    drawUi(world, width, height);
    // Must run while the scissor is on, or the buffered quads would spill outside the clipped
    // area.
    flush();
    glBindVertexArray(0);
    // Left on, the scissor would also cut down the copy from the kept frame to the target.
    if (clip) glDisable(GL_SCISSOR_TEST);
}

// ---- interface ------------------------------------------------------------------------------

void GlRenderer::drawUi(World& world, int width, int height) {
    (void)width;
    (void)height;
    canvases_.clear();
    for (const auto& root : world.roots()) root->GetComponentsInChildren(canvases_);
    stableSort(canvases_, [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* canvas : canvases_) {
        const GameObject* parent = canvas->gameObject().parent();
        // drawUiObject walks the whole tree below a canvas, so drawing a nested one here would
        // show it twice. A nested canvas's own sortingOrder therefore has no effect.
        if (parent && parent->GetComponentInParent<Canvas>()) continue;  // drawn with its outer canvas
        if (!canvas->isActiveAndEnabled()) continue;
        drawUiObject(world, canvas->gameObject());
    }
}

// Draws one object, then its children over it; an inactive object hides its whole subtree. Within
// an object the order is image, slider, toggle, text. A dry run adds one UiItem per active object
// visited, even if it draws nothing, so changedArea can compare two frames item by item.
void GlRenderer::drawUiObject(World& world, GameObject& object) {
    if (!object.activeInHierarchy()) return;
    if (fingerprinting_) {
        item_ = UiItem{14695981039346656037ull};
        printingUi_ = true;
    }
    UiRect* rect = object.GetComponent<UiRect>();
    if (rect) {
        Vec2 c[4];
        rect->screenCorners(c);
        const Vec2 centre = (c[0] + c[2]) * 0.5f;
        Vec2 ax = c[1] - c[0], ay = c[3] - c[0];
        const Vec2 rs = rect->rectSize();
        // Pixels per interface unit, measured on the height: 100 units drawn 150 pixels high give
        // 1.5.
        const float unit = rs.y > 0.0f ? ay.magnitude() / rs.y : 1.0f;
        SpriteLibrary& sprites = world.service<SpriteLibrary>();
        if (auto* image = object.GetComponent<Image>(); image && image->isActiveAndEnabled()) {
            Color tint = image->color;
            if (auto* button = object.GetComponent<UiButton>()) tint = mul(tint, button->currentTint());
            Color emission = Color::black();
            if (!image->material.empty()) {
                const MaterialPtr m = world.service<MaterialLibrary>().get(image->material);
                tint = mul(tint, m->color());
                emission = m->emission();
            }
            if (image->preserveAspect) {
                const float lx = ax.magnitude(), ly = ay.magnitude();
                // The longer axis shrinks to the shorter: 200 by 100 becomes 100 by 100.
                if (lx > ly && lx > 0.0f) ax = ax * (ly / lx);
                else if (ly > 0.0f) ay = ay * (lx / ly);
            }
            // A fill of -1 means no radial fill. Otherwise one number carries three values: amount
            // 0.25, origin 2 and counter-clockwise make 0.25 + 4 + 8 = 12.25. Origins have to stay
            // within 0 to 3 to keep clear of the 8.
            float fill = -1.0f;
            if (image->fillMethod == ImageFillMethod::Radial360)
                fill = std::clamp(image->fillAmount, 0.0f, 1.0f) + 2.0f * static_cast<float>(image->fillOrigin) +
                       (image->fillClockwise ? 0.0f : 8.0f);
            const SpriteShape& shape = image->sprite.empty() ? sprites.get("Square") : sprites.get(image->sprite);
            drawShapeQuad(shape, centre, ax, ay, tint, emission, fill);
            ++stats_.sprites;
        }
        if (auto* slider = object.GetComponent<Slider>(); slider && slider->isActiveAndEnabled()) {
            const bool vertical = slider->direction == SliderDirection::BottomToTop || slider->direction == SliderDirection::TopToBottom;
            const bool reversed = slider->direction == SliderDirection::RightToLeft || slider->direction == SliderDirection::TopToBottom;
            const Vec2 along = vertical ? ay : ax;
            const Vec2 across = (vertical ? ax : ay).normalized();
            const float thick = slider->trackThickness * unit;
            SpriteShape track;
            track.kind = SpriteShapeKind::RoundedBox;
            track.params[0] = 0.5f;
            const Vec2 start = centre - along * (reversed ? -0.5f : 0.5f);
            const float t = slider->normalizedValue();
            const Vec2 acrossAxis = across * thick;
            drawShapeQuad(track, centre, vertical ? acrossAxis : along, vertical ? along : acrossAxis, slider->backgroundColor, Color::black());
            // On a 200 pixel track, t = 0.25 gives a fill 50 long, centred 25 from start, with the
            // handle at 50. At t = 0 drawShapeQuad drops the fill, leaving track and handle.
            const Vec2 fillAlong = along * (reversed ? -t : t);
            const Vec2 fillCentre = start + fillAlong * 0.5f;
            drawShapeQuad(track, fillCentre, vertical ? acrossAxis : fillAlong, vertical ? fillAlong : acrossAxis, slider->fillColor, Color::black());
            const float handle = slider->handleSize * unit;
            drawShapeQuad(sprites.get("Disc"), start + fillAlong, {handle, 0}, {0, handle}, slider->handleColor, Color::black());
        }
        if (auto* toggle = object.GetComponent<Toggle>(); toggle && toggle->isActiveAndEnabled()) {
            SpriteShape box;
            box.kind = SpriteShapeKind::RoundedBox;
            box.params[0] = 0.15f;
            drawShapeQuad(box, centre, ax, ay, toggle->backgroundColor, Color::black());
            if (toggle->isOn && !toggle->checkmark) drawShapeQuad(box, centre, ax * 0.6f, ay * 0.6f, toggle->checkmarkColor, Color::black());
        }
        if (auto* text = object.GetComponent<Text>(); text && text->isActiveAndEnabled() && !text->text.empty()) drawText(world, object);
    }
    if (fingerprinting_) {
        // Printing ends before the children are visited, because each child starts item_ anew.
        printingUi_ = false;
        uiItems_.push_back(item_);
        // A float holds whole numbers exactly up to 24 bits, so the 64-bit print goes in as pieces
        // of 24, 24 and 16 bits; converted at once, its low bits would be lost.
        mixInto(print_, static_cast<float>(item_.print & 0xffffffu));
        mixInto(print_, static_cast<float>((item_.print >> 24) & 0xffffffu));
        mixInto(print_, static_cast<float>(item_.print >> 48));
    }
    for (const auto& child : object.children()) drawUiObject(world, *child);
}

// Lays out a label in its rect and pushes a quad per visible glyph. The caller makes sure the
// object has both a Text and a UiRect. The first pass finds the lines as byte ranges with widths,
// the second places them.
void GlRenderer::drawText(World&, GameObject& object) {
    if (!font_.loaded()) return;
    const Text& label = *object.GetComponent<Text>();
    const UiRect& rect = *object.GetComponent<UiRect>();
    Vec2 c[4];
    rect.screenCorners(c);
    const Vec2 rs = rect.rectSize();
    const float unit = rs.y > 0.0f ? (c[3] - c[0]).magnitude() / rs.y : 1.0f;
    const float px = label.fontSize * unit;
    if (px < 1.0f || label.color.a <= 0.0f) return;
    const float boxLeft = std::min(c[0].x, c[2].x), boxRight = std::max(c[0].x, c[2].x);
    const float boxBottom = std::min(c[0].y, c[2].y), boxTop = std::max(c[0].y, c[2].y);
    const float maxWidth = boxRight - boxLeft;
    const std::string_view s = label.text;

    // Break into lines: at '\n', and with wrap before a word that would cross the right edge.
    lineStarts_.clear();
    lineEnds_.clear();
    lineWidths_.clear();
    size_t lineStart = 0, lastSpace = std::string_view::npos;
    float width = 0.0f, widthAtSpace = 0.0f;
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        const uint32_t cp = GlFont::decode(s, i);
        if (cp == '\n') {
            lineStarts_.push_back(lineStart);
            lineEnds_.push_back(at);
            lineWidths_.push_back(width);
            lineStart = i;
            width = 0.0f;
            lastSpace = std::string_view::npos;
            continue;
        }
        const float adv = font_.advance(cp, px);
        if (cp == ' ') {
            lastSpace = at;
            // Measured before the space, so a wrapped line is centred or right-aligned without it.
            widthAtSpace = width;
        }
        // With 10 pixels a character and 35 of room, the first b of "aa bb" would reach 40: the
        // line ends at the space with width 20 and the next starts at that b with width 10. The
        // space belongs to neither line. A word wider than the box has no space to break at and
        // runs over the edge.
        if (label.wrap && width + adv > maxWidth && lastSpace != std::string_view::npos && cp != ' ') {
            lineStarts_.push_back(lineStart);
            lineEnds_.push_back(lastSpace);
            lineWidths_.push_back(widthAtSpace);
            lineStart = lastSpace + 1;
            width = font_.width(s.substr(lineStart, i - lineStart), px);
            lastSpace = std::string_view::npos;
            continue;
        }
        width += adv;
    }
    // The last line has no break after it. Text ending in a newline gets an empty line here, which
    // counts towards the height.
    lineStarts_.push_back(lineStart);
    lineEnds_.push_back(s.size());
    lineWidths_.push_back(width);

    const int align = static_cast<int>(label.alignment);
    // Alignment counts through a three by three grid, row by row from the top left: 5 is row 1,
    // column 2, the middle right.
    const int column = align % 3, row = align / 3;
    const float lineHeight = px * 1.15f;
    const float block = lineHeight * static_cast<float>(lineStarts_.size());
    // The upper edge of the text block, y up. Two lines at 20 pixels make a block of 46; in a box
    // from 0 to 100 the middle row gives 73 and the bottom row 46. With an ascent of 17.5 the
    // middle case's first baseline is round(55.5) = 56.
    const float top = row == 0 ? boxTop : (row == 1 ? (boxTop + boxBottom + block) * 0.5f : boxBottom + block);
    const float ascent = px * 0.8f + (lineHeight - px) * 0.5f;
    for (size_t line = 0; line < lineStarts_.size(); ++line) {
        const float lw = lineWidths_[line];
        // Whole-pixel pen start and baseline keep horizontal strokes on one row of pixels (crisp).
        float x = std::round(column == 0 ? boxLeft : (column == 1 ? (boxLeft + boxRight - lw) * 0.5f : boxRight - lw));
        const float baseline = std::round(top - ascent - lineHeight * static_cast<float>(line));
        for (size_t i = lineStarts_[line]; i < lineEnds_[line];) {
            const uint32_t cp = GlFont::decode(s, i);
            GlyphQuad g;
            if (font_.quad(cp, x, px, g)) {
                Quad q;
                // Glyph y runs down from the baseline while the screen's runs up, so y1 gives the
                // lower corners and v1 goes with them.
                q.corner[0] = {g.x0, baseline - g.y1};
                q.corner[1] = {g.x1, baseline - g.y1};
                q.corner[2] = {g.x1, baseline - g.y0};
                q.corner[3] = {g.x0, baseline - g.y0};
                q.uvMin = {g.u0, g.v1};
                q.uvMax = {g.u1, g.v0};
                q.color = label.color;
                q.kind = glsl::kKindGlyph;
                push(q);
            }
            // The pen moves on even when the character had no quad, so blanks keep their width.
            x += font_.advance(cp, px);
        }
    }
    ++stats_.texts;
}

}  // namespace engine
