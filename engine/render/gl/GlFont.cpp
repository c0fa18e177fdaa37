/*
 * Bakes a font file into a one-channel atlas and turns code points into placed quads and pen
 * advances. load must succeed first; until then glyph returns null, so quads are refused and
 * widths are 0. Sizes are scaled from the baked height at lookup, so one atlas serves every text
 * size, and callers step through UTF-8 text with decode.
 */
#include "engine/render/gl/GlFont.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
// 32 + 224 = 256, so the table ends at code point 255; glyph subtracts kFirst to index it.
constexpr int kFirst = 32;
constexpr int kCount = 224;
}  // namespace

bool GlFont::load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::warning(std::string("font ") + path + " not found: interface text is not drawn");
        return false;
    }
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    std::vector<stbtt_bakedchar> baked(kCount);
    const int result = stbtt_BakeFontBitmap(file.data(), 0, kBakedPixelHeight, atlas_.data(), kAtlasSize, kAtlasSize,
                                            kFirst, kCount, baked.data());
    if (result == 0) {
        Log::warning(std::string("font ") + path + " could not be baked: interface text is not drawn");
        return false;
    }
    glyphs_.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        const stbtt_bakedchar& b = baked[static_cast<size_t>(i)];
        // Copied into the class's own record so that the header does not need the stb types.
        glyphs_[static_cast<size_t>(i)] = {b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance};
    }
    loaded_ = true;
    return true;
}

const GlFont::Baked* GlFont::glyph(uint32_t codePoint) const {
    if (!loaded_) return nullptr;
    if (codePoint < kFirst || codePoint >= kFirst + kCount) codePoint = '?';
    return &glyphs_[codePoint - kFirst];
}

float GlFont::advance(uint32_t codePoint, float pixelHeight) const {
    const Baked* g = glyph(codePoint);
    return g ? g->xadvance * pixelHeight / kBakedPixelHeight : 0.0f;
}

bool GlFont::quad(uint32_t codePoint, float x, float pixelHeight, GlyphQuad& out) const {
    const Baked* g = glyph(codePoint);
    // A glyph without width, such as a space, has nothing to draw; the caller must still move the
    // pen by advance.
    if (!g || g->x1 == g->x0) return false;
    const float s = pixelHeight / kBakedPixelHeight;
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    out.x0 = x + g->xoff * s;
    out.y0 = g->yoff * s;
    out.x1 = out.x0 + static_cast<float>(g->x1 - g->x0) * s;
    out.y1 = out.y0 + static_cast<float>(g->y1 - g->y0) * s;
    out.u0 = g->x0 * inv;
    out.v0 = g->y0 * inv;
    out.u1 = g->x1 * inv;
    out.v1 = g->y1 * inv;
    return true;
}

float GlFont::width(std::string_view text, float pixelHeight) const {
    float w = 0.0f;
    // decode moves i on by at least one byte, which is what ends this loop.
    for (size_t i = 0; i < text.size();) w += advance(decode(text, i), pixelHeight);
    return w;
}

uint32_t GlFont::decode(std::string_view text, size_t& i) {
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    // The mask drops the length bits of the lead byte. For 0xC3 0xA9, extra is 1, the mask 0x1F
    // leaves 3, and 3 * 64 + 0x29 gives 0xE9. The text running out ends a cut sequence early. The
    // caller must pass i below the text's size.
    uint32_t cp = c & (0x3F >> extra);
    for (; extra > 0 && i < text.size(); --extra) cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

}  // namespace engine
