/*
 * Turns the points into an RGBA image held in memory and writes it out as a PNG. writeCurvePlot
 * first scans the medians for the tallest one, which fixes the vertical scale, then paints from
 * back to front: grid and labels, axes, ticks and bars, the joined line, and last the point
 * markers. Nothing is blended, so whatever is drawn later covers what was there and the order of
 * the loops matters. All drawing ends in Canvas::set, which does the clipping for the other
 * methods.
 */
#include "app/cli/CurvePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/render/gl/PngFile.h"

namespace cli {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

class Canvas {
public:
    // Widening `width` to size_t first makes the whole product size_t, so it cannot overflow an
    // int.
    Canvas(int width, int height, Rgb background) : width_(width), height_(height), pixels_(size_t(width) * height * 4) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) set(x, y, background);
    }
    void set(int x, int y, Rgb c) {
        // Pixels off the canvas are dropped, so shapes may hang over an edge without writing
        // outside the buffer.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        // Rows follow each other, four bytes a pixel: on a canvas 1200 wide, (1, 2) starts at byte
        // (2 * 1200 + 1) * 4 = 9604.
        uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
    // Both corners are included and may come in either order; equal corners give one pixel.
    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) set(x, y, c);
    }
    void line(int x0, int y0, int x1, int y1, Rgb c, int thickness = 1) {
        // Stepping along the longer axis leaves no gaps in steep lines. A line of no length has 0
        // steps, and the test on `steps` below then avoids a division by zero and draws one dot.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const double t = steps ? double(i) / steps : 0.0;
            const int x = int(std::lround(x0 + (x1 - x0) * t)), y = int(std::lround(y0 + (y1 - y0) * t));
            // An even thickness leans up and left: 2 covers x - 1 to x, while 3 covers x - 1 to x
            // + 1.
            fill(x - thickness / 2, y - thickness / 2, x + (thickness - 1) / 2, y + (thickness - 1) / 2, c);
        }
    }
    // Digits and a minus sign from a 3x5 bitmap, `scale` pixels a dot, left to right from (x, y).
    void text(int x, int y, const std::string& s, Rgb c, int scale = 2) {
        static const char* const kGlyphs[] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                              "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                              "111101111101111", "111101111001111"};
        for (char ch : s) {
            // A glyph is five rows of three dots, top row first, so dot k is in column k % 3 and
            // row k / 3.
            const char* glyph = ch >= '0' && ch <= '9' ? kGlyphs[ch - '0'] : ch == '-' ? "000000111000000" : nullptr;
            if (glyph)
                for (int k = 0; k < 15; ++k)
                    if (glyph[k] == '1') fill(x + (k % 3) * scale, y + (k / 3) * scale, x + (k % 3) * scale + scale - 1,
                                              y + (k / 3) * scale + scale - 1, c);
            // Three dots of glyph and one of gap: 8 pixels at the default scale, which the label
            // positions below count on. An unknown character leaves a blank.
            x += 4 * scale;
        }
    }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace

bool writeCurvePlot(const std::string& path, const std::vector<CurvePoint>& points, std::string& error) {
    constexpr int kWidth = 1200, kHeight = 480, kLeft = 70, kRight = 20, kTop = 20, kBottom = 50;
    const Rgb background{18, 22, 38}, grid{52, 60, 86}, axis{170, 178, 200}, curve{110, 200, 255}, intro{255, 160, 60};
    Canvas canvas(kWidth, kHeight, background);
    double top = 10.0;
    for (const CurvePoint& p : points) top = std::max(top, p.median);
    // The small subtraction keeps rounding in log10 from adding an empty decade when `top` is an
    // exact power of ten: 1000 gives 3 decades, 1500 gives 4.
    const int decades = std::max(1, int(std::ceil(std::log10(top) - 1e-9)));
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    auto yOf = [&](double value) {
        // Values below 1 sit on the bottom axis. With 3 decades and plotH 410, 100 gives v = 2/3,
        // or 273 pixels up, so y = 430 - 273 = 157.
        const double v = std::log10(std::max(1.0, value)) / decades;
        return kTop + plotH - int(std::lround(v * plotH));
    };
    const size_t n = std::max<size_t>(1, points.size());
    // Each point sits in the middle of its slot: with 10 points over 1110 pixels, the first is
    // 55.5 in, rounded to 56, so x = 126.
    auto xOf = [&](size_t i) { return kLeft + int(std::lround((i + 0.5) * plotW / double(n))); };

    // Decades: a grid line and its value; the levels: a tick, and the number of every fifth.
    for (int d = 0; d <= decades; ++d) {
        const int y = yOf(std::pow(10.0, d));
        canvas.line(kLeft, y, kWidth - kRight, y, grid);
        std::string label = "1" + std::string(size_t(d), '0');
        canvas.text(kLeft - 10 - int(label.size()) * 8, y - 5, label, axis);
    }
    canvas.line(kLeft, kTop, kLeft, kTop + plotH, axis);
    canvas.line(kLeft, kTop + plotH, kWidth - kRight, kTop + plotH, axis);
    for (size_t i = 0; i < points.size(); ++i) {
        const int x = xOf(i);
        canvas.line(x, kTop + plotH, x, kTop + plotH + 4, axis);
        if (points[i].level > 0 && points[i].level % 5 == 0) {
            const std::string label = std::to_string(points[i].level);
            canvas.text(x - int(label.size()) * 4, kTop + plotH + 10, label, axis);
        }
        // Painted before the curve, so the line and its markers stay visible on top of the bar.
        if (points[i].introduces) canvas.fill(x - 1, kTop, x + 1, kTop + plotH, {90, 64, 40});
    }
    // The curve, broken where a level has no figure.
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i - 1].median > 0 && points[i].median > 0)
            canvas.line(xOf(i - 1), yOf(points[i - 1].median), xOf(i), yOf(points[i].median), curve, 2);
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].median <= 0) continue;
        const int x = xOf(i), y = yOf(points[i].median);
        const int r = points[i].introduces ? 5 : 3;
        canvas.fill(x - r, y - r, x + r, y + r, points[i].introduces ? intro : curve);
        // A secret level: a hollow point.
        if (points[i].level < 1) canvas.fill(x - r + 2, y - r + 2, x + r - 2, y + r - 2, background);
    }
    if (!engine::writePng(path, canvas.pixels(), kWidth, kHeight)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace cli
