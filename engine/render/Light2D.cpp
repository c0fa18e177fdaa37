/*
 * Registers four components that take part in rendering, Light2D, ShadowCaster2D,
 * PostProcessVolume and BlurVolume, and ties them to the world's RenderScene. None of them draws
 * here: they hold authored values and are listed in the scene while enabled.
 */
#include "engine/render/Light2D.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/BlurVolume.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ShadowCaster2D.h"

namespace engine {

// The strings are the names under which fields are looked up, so changing one breaks data authored
// with the old name even if the member stays the same.
HL_REGISTER_OBJECT(Light2D, Component) {
    type.field<&Light2D::color>("color");
    type.field<&Light2D::intensity>("intensity");
    type.field<&Light2D::radius>("radius");
    type.field<&Light2D::innerRadius>("innerRadius");
    type.field<&Light2D::shadowsEnabled>("shadowsEnabled");
    type.field<&Light2D::sortingOrder>("sortingOrder");
}

HL_REGISTER_OBJECT(ShadowCaster2D, Component) {
    type.field<&ShadowCaster2D::radius>("radius");
}

HL_REGISTER_OBJECT(PostProcessVolume, Component) {
    type.field<&PostProcessVolume::weight>("weight");
    type.field<&PostProcessVolume::priority>("priority");
    type.field<&PostProcessVolume::bloomIntensity>("bloomIntensity");
    type.field<&PostProcessVolume::bloomThreshold>("bloomThreshold");
    type.field<&PostProcessVolume::vignette>("vignette");
}

HL_REGISTER_OBJECT(BlurVolume, Component) {
    type.field<&BlurVolume::strength>("strength");
}

// Each pair must stay symmetrical: the scene is handed a bare `this`, and onDisable is the only
// place here that takes it out again.
void Light2D::onEnable() { world().service<RenderScene>().add(this); }
void Light2D::onDisable() { world().service<RenderScene>().remove(this); }
void ShadowCaster2D::onEnable() { world().service<RenderScene>().add(this); }
void ShadowCaster2D::onDisable() { world().service<RenderScene>().remove(this); }
void PostProcessVolume::onEnable() { world().service<RenderScene>().add(this); }
void PostProcessVolume::onDisable() { world().service<RenderScene>().remove(this); }
void BlurVolume::onEnable() { world().service<RenderScene>().add(this); }
void BlurVolume::onDisable() { world().service<RenderScene>().remove(this); }

}  // namespace engine
