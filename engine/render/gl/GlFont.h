#pragma once
// The interface font: DejaVu Sans (the system's installed copy) baked once into an 8-bit atlas
// covering Latin-1, laid out into glyph quads in pixels. Without the font file, text is skipped
// with one log line rather than failing the frame.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
    float x0, y0, x1, y1;  // pixels, y down from the baseline origin
    float u0, v0, u1, v1;
};

class GlFont {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr float kBakedPixelHeight = 48.0f;
    static constexpr int kAtlasSize = 1024;

    // Loads and bakes; the GL texture is made by the renderer from atlas().
    bool load(const char* path = kDefaultPath);
    bool loaded() const { return loaded_; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    // Advance of one code point at `pixelHeight`, and its quad with the pen at (x, 0).
    float advance(uint32_t codePoint, float pixelHeight) const;
    bool quad(uint32_t codePoint, float x, float pixelHeight, GlyphQuad& out) const;
    // Width of a run of text at `pixelHeight` (UTF-8, Latin-1 range drawn, other code points as '?').
    float width(std::string_view text, float pixelHeight) const;
    // Next code point of UTF-8 text at `i` (advancing i).
    static uint32_t decode(std::string_view text, size_t& i);

private:
    struct Baked {
        uint16_t x0, y0, x1, y1;
        float xoff, yoff, xadvance;
    };
    const Baked* glyph(uint32_t codePoint) const;
    std::vector<uint8_t> atlas_;
    std::vector<Baked> glyphs_;  // code points 32..255
    bool loaded_ = false;
};

}  // namespace engine
