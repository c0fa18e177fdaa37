// Lets colour and alpha tweens reach the colours of render components: a sprite's or a line's
// own tint, a light's colour, and the named colour properties of a renderer's material (tweening
// a property gives the renderer its own material instance, so shared materials stay untouched).
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/ColorAccess.h"

namespace engine {
namespace {

Color materialColor(Renderer& renderer, std::string_view property) {
    const MaterialPtr& material = renderer.sharedMaterial();
    if (!material) return Color::white();
    return material->getColor(property.empty() ? Material::kBaseColor : property);
}

void setMaterialColor(Renderer& renderer, std::string_view property, Color value) {
    if (!renderer.sharedMaterial()) return;
    renderer.material()->setColor(property.empty() ? Material::kBaseColor : property, value);
}

template <class T>
bool registerTinted() {
    return ColorAccess::add(
        T::staticType(),
        [](Object& o, std::string_view property) {
            auto& r = static_cast<T&>(o);
            return property.empty() ? r.color : materialColor(r, property);
        },
        [](Object& o, std::string_view property, Color value) {
            auto& r = static_cast<T&>(o);
            if (property.empty()) r.color = value;
            else setMaterialColor(r, property, value);
        });
}

[[maybe_unused]] const bool kRenderer = ColorAccess::add(
    Renderer::staticType(),
    [](Object& o, std::string_view property) { return materialColor(static_cast<Renderer&>(o), property); },
    [](Object& o, std::string_view property, Color value) { setMaterialColor(static_cast<Renderer&>(o), property, value); });
[[maybe_unused]] const bool kSprite = registerTinted<SpriteRenderer>();
[[maybe_unused]] const bool kLine = registerTinted<LineRenderer>();
[[maybe_unused]] const bool kLight = ColorAccess::add(
    Light2D::staticType(),
    [](Object& o, std::string_view) { return static_cast<Light2D&>(o).color; },
    [](Object& o, std::string_view, Color value) { static_cast<Light2D&>(o).color = value; });

}  // namespace
}  // namespace engine
