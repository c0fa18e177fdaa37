#pragma once
// A picture filling the element's rectangle:
//   sprite      name of a sprite the renderer knows (procedural shapes); empty: a plain rectangle
//   material    name of a material the renderer resolves; empty: the default interface material
//   color       tint multiplied with the sprite (alpha = opacity)
//   fillMethod  None draws all of it; Radial360 draws a pie of `fillAmount` (0..1) of a full
//               turn, starting at `fillOrigin` and running clockwise when `fillClockwise`
//   preserveAspect  fit the sprite inside the rectangle without stretching it
#include <cstdint>
#include <string>

#include "engine/reflect/EnumNames.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

enum class ImageFillMethod : uint8_t { None, Radial360 };
HL_ENUM(ImageFillMethod, {"None", 0}, {"Radial360", 1})
enum class RadialOrigin : uint8_t { Bottom, Right, Top, Left };
HL_ENUM(RadialOrigin, {"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3})

class Image : public UiGraphic {
    HL_OBJECT(Image)
public:
    std::string sprite;
    std::string material;
    ImageFillMethod fillMethod = ImageFillMethod::None;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    RadialOrigin fillOrigin = RadialOrigin::Top;
    bool preserveAspect = false;

    // fillAmount clamped to 0..1.
    void setFillAmount(float amount);
};

}  // namespace engine
