#include "game/services/FPSProfilerManager.h"

#include <cmath>

#include "engine/object/SingleInstance.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"

namespace game {


void FPSProfilerManager::onCreate() {
    if (!engine::keepSingleInstance(instance, *this)) return;
    Sync();
}

void FPSProfilerManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void FPSProfilerManager::Sync() {
    // A missing setting reads as 0, and like any value other than 1 it fires FPSProfilerOff.
    if (world().service<engine::Store>().getInt("FPSProfiler", 0) == 1) FPSProfilerOn.invoke();
    else FPSProfilerOff.invoke();
}

void FPSProfilerManager::onLateUpdate() {
    engine::UiRect* label = OverlayLabel.get();
    if (!label || !label->gameObject().activeInHierarchy()) return;
    // A place goes with its scene; the next scene's is looked up once it has gone.
    if (!place_) place_ = world().findObjectOfType<FpsOverlayPlace>();
    const engine::UiRect* place = place_ ? place_->gameObject().GetComponent<engine::UiRect>() : nullptr;
    const engine::Canvas* canvas = label->canvas();
    if (!place || !canvas || canvas->scaleFactor() <= 0.0f) return;
    engine::Vec2 corners[4];
    place->screenCorners(corners);
    // Screen canvases count units from the bottom-left corner, screen pixels over the scale.
    const engine::Vec2 at = canvas->screenToCanvas(corners[0]);
    const engine::Vec2 size = canvas->screenToCanvas(corners[2]) - at;
    const engine::Vec2 corner{0.0f, 0.0f};
    const engine::Vec2 was = label->getAnchoredPosition();
    // Only a change is written: an overlay standing still must not keep the window drawing.
    if (label->anchorMin == corner && label->anchorMax == corner && label->pivot == corner && label->size == size &&
        std::fabs(was.x - at.x) < 0.01f && std::fabs(was.y - at.y) < 0.01f)
        return;
    label->anchorMin = label->anchorMax = label->pivot = corner;
    label->size = size;
    label->setAnchoredPosition(at);
}

HL_REGISTER_OBJECT(FPSProfilerManager, engine::Component) {
    type.field<&FPSProfilerManager::FPSProfilerOn>("FPSProfilerOn");
    type.field<&FPSProfilerManager::FPSProfilerOff>("FPSProfilerOff");
    type.field<&FPSProfilerManager::OverlayLabel>("OverlayLabel");
    type.method<&FPSProfilerManager::Sync>("Sync");
}

}  // namespace game
