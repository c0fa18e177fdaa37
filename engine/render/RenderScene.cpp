/*
 * Keeps the list of drawable renderers and answers what to draw, in which order and with which
 * effect volumes. Each renderer stores its own index in the list, so joining and leaving take
 * constant time but shuffle the list; sortedRenderers() therefore sorts a copy.
 */
#include "engine/render/RenderScene.h"

#include <algorithm>

#include "engine/render/BlurVolume.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"

namespace engine {

void RenderScene::sortedRenderers(std::vector<Renderer*>& out) const {
    out.assign(renderers_.begin(), renderers_.end());
    std::sort(out.begin(), out.end(), [](Renderer* a, Renderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        const float za = a->transform().position().z;
        const float zb = b->transform().position().z;
        // Larger z is further from the camera (it looks down -z), so it is drawn first.
        if (za != zb) return za > zb;
        // The id settles full ties; without it std::sort, which is not stable, could swap
        // overlapping renderers between frames.
        return a->instanceId() < b->instanceId();
    });
}

void RenderScene::add(Renderer* r) {
    if (r->sceneSlot_ >= 0 && static_cast<size_t>(r->sceneSlot_) < renderers_.size() && renderers_[static_cast<size_t>(r->sceneSlot_)] == r)
        return;
    r->sceneSlot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
}

void RenderScene::remove(Renderer* r) {
    const int slot = r->sceneSlot_;
    if (slot < 0 || static_cast<size_t>(slot) >= renderers_.size() || renderers_[static_cast<size_t>(slot)] != r) return;
    renderers_[static_cast<size_t>(slot)] = renderers_.back();
    renderers_[static_cast<size_t>(slot)]->sceneSlot_ = slot;
    renderers_.pop_back();
    // Reset last: when r is itself the tail, the lines above have just given it its old slot
    // again.
    r->sceneSlot_ = -1;
}

PostProcessVolume* RenderScene::activePostProcess() const {
    PostProcessVolume* best = nullptr;
    // Among equal priorities >= lets the later volume win.
    for (PostProcessVolume* v : volumes_)
        if (v->isActiveAndEnabled() && (!best || v->priority >= best->priority)) best = v;
    return best;
}

BlurVolume* RenderScene::activeBlur() const {
    BlurVolume* best = nullptr;
    // The strict > keeps the earliest among equals, and zero strength never counts.
    for (BlurVolume* b : blurs_)
        if (b->isActiveAndEnabled() && b->strength > 0.0f && (!best || b->strength > best->strength)) best = b;
    return best;
}

}  // namespace engine
