#pragma once
// A sprite described as a signed-distance shape: drawn by one shader, crisp at any size. The
// shape fills the unit square [-0.5, 0.5]² of its renderer (scaled by the renderer's size and the
// transform). `params` mean, per kind (unused entries are ignored):
//   Disc        -                               Ring      [0] thickness (0..0.5)
//   RoundedBox  [0] corner radius, [1] width / height of the box inside the square (<= 1)
//   Bar         [0] thickness (of the height), [1] corner radius
//   Triangle    [0] corner radius               Arrow     [0] shaft thickness, [1] head length
//   Arc         [0] thickness, [1] opening in degrees (360 = ring), [2] start angle in degrees
//               [3] dashes: 1 or more cuts a full ring into that many strokes, the first
//               centred on the start angle (the opening is then ignored)
//   Swirl       [0] arm count, [1] twist        Puff      [0] lobe count, [1] lobe size
//   Cross       [0] thickness                   Dot       [0] radius (0..0.5)
//   Lock        [0] shackle thickness           Star      [0] points, [1] inner radius ratio
//   FaceHappy / FaceSad: a disc body with eyes and mouth cut darker by [0] (0..1)
//   Polygon     [0] sides (3 or more; 4 by default), [1] turn in degrees (0 = a side at the
//               top), [2] corner radius; its corners touch the square's inscribed circle
//   Plus        [0] thickness                   Check     [0] stroke thickness (a tick mark)
// `softness` is the width of the edge fade in shape units; 0 gives an anti-aliased hard edge.
#include <array>
#include <cstdint>

#include "engine/reflect/Reflect.h"
#include "engine/reflect/EnumNames.h"

namespace engine {

enum class SpriteShapeKind : int32_t {
    Square, Disc, Ring, RoundedBox, Bar, Triangle, Arrow, Arc, Swirl, Puff, Cross, Dot, Lock, Star,
    FaceHappy, FaceSad, Polygon, Plus, Check, Count
};
HL_ENUM(SpriteShapeKind, {"Square", 0}, {"Disc", 1}, {"Ring", 2}, {"RoundedBox", 3}, {"Bar", 4},
        {"Triangle", 5}, {"Arrow", 6}, {"Arc", 7}, {"Swirl", 8}, {"Puff", 9}, {"Cross", 10},
        {"Dot", 11}, {"Lock", 12}, {"Star", 13}, {"FaceHappy", 14}, {"FaceSad", 15}, {"Polygon", 16}, {"Plus", 17}, {"Check", 18})

struct SpriteShape {
    HL_RECORD(SpriteShape)
    SpriteShapeKind kind = SpriteShapeKind::Square;
    std::array<float, 4> params{0.0f, 0.0f, 0.0f, 0.0f};
    float softness = 0.0f;
    // Extra glow around the shape (0 = none), drawn in the shape's colour at low alpha.
    float glow = 0.0f;
};

// Coverage 0..1 of the shape at a point of its unit square; the CPU twin of the shader, used by
// tests and by hit checks that want the exact drawn outline.
float spriteShapeCoverage(const SpriteShape& shape, float x, float y, float pixelSize);

}  // namespace engine
