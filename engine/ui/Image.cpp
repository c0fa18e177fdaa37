/*
 * Registers the picture's authored fields for reflection and provides a setter that limits the
 * fill fraction.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"

namespace engine {

HL_REGISTER_OBJECT(Image, UiGraphic) {
    type.field<&Image::sprite>("sprite");
    type.field<&Image::material>("material");
    type.field<&Image::fillMethod>("fillMethod");
    type.field<&Image::fillAmount>("fillAmount");
    type.field<&Image::fillClockwise>("fillClockwise");
    type.field<&Image::fillOrigin>("fillOrigin");
    type.field<&Image::preserveAspect>("preserveAspect");
    type.method<&Image::setFillAmount>("SetFillAmount");
}

// The limit applies to this setter; a direct write to the public field is stored as given.
void Image::setFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

}  // namespace engine
