/*
 * Registers the renderer types for reflection and implements their shared material handling, scene
 * membership and line points. A material starts as a name, is resolved on first use and is
 * replaced by a private copy when material() is called. One pointer holds whichever is current,
 * and two flags tell which stage it has reached.
 */
#include "engine/render/Renderer.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

HL_REGISTER_OBJECT(Renderer, Component) {
    type.field<&Renderer::materialName>("materialName");
    type.field<&Renderer::sortingOrder>("sortingOrder");
    type.method<&Renderer::toggleVisible>("ToggleVisible");
    type.method<&Renderer::setVisible>("SetVisible");
}

HL_REGISTER_OBJECT(SpriteRenderer, Renderer) {
    type.field<&SpriteRenderer::sprite>("sprite");
    type.field<&SpriteRenderer::color>("color");
    type.field<&SpriteRenderer::flipX>("flipX");
    type.field<&SpriteRenderer::flipY>("flipY");
    type.field<&SpriteRenderer::size>("size");
}

HL_REGISTER_OBJECT(ShapeRenderer, Renderer) {
    type.field<&ShapeRenderer::shape>("shape");
    type.field<&ShapeRenderer::size>("size");
}

HL_REGISTER_OBJECT(LineRenderer, Renderer) {
    type.field<&LineRenderer::positions>("positions");
    type.field<&LineRenderer::width>("width");
    type.field<&LineRenderer::widthMultiplier>("widthMultiplier");
    type.field<&LineRenderer::color>("color");
    type.field<&LineRenderer::useWorldSpace>("useWorldSpace");
    type.field<&LineRenderer::glow>("glow");
    type.field<&LineRenderer::markSprite>("markSprite");
    type.field<&LineRenderer::markSpacing>("markSpacing");
    type.field<&LineRenderer::markSize>("markSize");
    type.field<&LineRenderer::markOffset>("markOffset");
    type.field<&LineRenderer::markPhase>("markPhase");
}

// The lookup happens once, so a materialName changed after the first call is not read again.
const MaterialPtr& Renderer::sharedMaterial() {
    if (!resolved_) {
        resolved_ = true;
        material_ = world().service<MaterialLibrary>().get(materialName);
    }
    return material_;
}

// A null material selects the library's default. Setting resolved_ keeps a later sharedMaterial()
// from overwriting the choice with the named one.
void Renderer::setSharedMaterial(MaterialPtr material) {
    material_ = material ? std::move(material) : world().service<MaterialLibrary>().defaultMaterial();
    resolved_ = true;
    ownsInstance_ = false;
}

// Going through sharedMaterial() resolves the name before the copy is made. The copy replaces
// material_, so sharedMaterial() returns it from then on.
const MaterialPtr& Renderer::material() {
    if (!ownsInstance_) {
        material_ = sharedMaterial()->instantiate();
        ownsInstance_ = true;
    }
    return material_;
}

// The flag must follow the call, which clears it; otherwise the next material() would copy the
// instance just given.
void Renderer::setMaterial(MaterialPtr material) {
    setSharedMaterial(std::move(material));
    ownsInstance_ = true;
}

// The scene keeps a raw pointer, so each enable needs its matching disable before the renderer is
// destroyed.
void Renderer::onEnable() { world().service<RenderScene>().add(this); }
void Renderer::onDisable() { world().service<RenderScene>().remove(this); }

// Negative counts empty the line; growing it appends default points and keeps the existing ones.
void LineRenderer::setPositionCount(int count) { positions.resize(count > 0 ? static_cast<size_t>(count) : 0u); }

Vec3 LineRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec3{};
}

// An index out of range is ignored and does not grow the line, so call setPositionCount() first.
void LineRenderer::setPosition(int index, Vec3 position) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = position;
}

// Without useWorldSpace the points are local and follow the object's transform.
Vec3 LineRenderer::worldPosition(int index) const {
    const Vec3 p = getPosition(index);
    return useWorldSpace ? p : transform().transformPoint(p);
}

}  // namespace engine
