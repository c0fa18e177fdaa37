#pragma once
// What there is to draw: every enabled renderer, light, camera and effect volume of the world,
// kept up to date by the components themselves (they join when enabled and leave when disabled),
// so a backend never walks the object tree and never allocates in a steady frame. Lights, cameras
// and volumes keep the order they were enabled in, which decides between equals.
#include <cstddef>
#include <vector>

#include "engine/object/WorldService.h"

namespace engine {

class Renderer;
class Light2D;
class Camera;
class PostProcessVolume;
class BlurVolume;
class ShadowCaster2D;

class RenderScene final : public WorldService {
public:
    explicit RenderScene(World&) {}

    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Light2D*>& lights() const { return lights_; }
    const std::vector<ShadowCaster2D*>& shadowCasters() const { return casters_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<PostProcessVolume*>& postProcessVolumes() const { return volumes_; }
    const std::vector<BlurVolume*>& blurVolumes() const { return blurs_; }

    // Renderers in drawing order: sortingOrder, then z, then creation order. `out` is reused.
    void sortedRenderers(std::vector<Renderer*>& out) const;
    // The enabled volume with the highest priority (the latest enabled among equals), or nullptr.
    PostProcessVolume* activePostProcess() const;
    // The strongest enabled blur volume, or nullptr.
    BlurVolume* activeBlur() const;

    // Renderers are drawn in an order of their own (sortedRenderers), so their list's order means
    // nothing and joining or leaving it takes no search (pooled beams do both many times a frame).
    void add(Renderer* r);
    void remove(Renderer* r);
    void add(Light2D* l) { addTo(lights_, l); }
    void remove(Light2D* l) { removeFrom(lights_, l); }
    void add(ShadowCaster2D* s) { addTo(casters_, s); }
    void remove(ShadowCaster2D* s) { removeFrom(casters_, s); }
    void add(Camera* c) { addTo(cameras_, c); }
    void remove(Camera* c) { removeFrom(cameras_, c); }
    void add(PostProcessVolume* v) { addTo(volumes_, v); }
    void remove(PostProcessVolume* v) { removeFrom(volumes_, v); }
    void add(BlurVolume* b) { addTo(blurs_, b); }
    void remove(BlurVolume* b) { removeFrom(blurs_, b); }

private:
    template <class T>
    static void addTo(std::vector<T*>& list, T* item) {
        for (T* existing : list)
            if (existing == item) return;
        list.push_back(item);
    }
    template <class T>
    static void removeFrom(std::vector<T*>& list, T* item) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    std::vector<Renderer*> renderers_;
    std::vector<Light2D*> lights_;
    std::vector<ShadowCaster2D*> casters_;
    std::vector<Camera*> cameras_;
    std::vector<PostProcessVolume*> volumes_;
    std::vector<BlurVolume*> blurs_;
};

}  // namespace engine
