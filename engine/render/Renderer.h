#pragma once
// Base of everything drawn in the world: sprite, shape, line renderers and particle systems.
//
// Materials: `materialName` is the authored shared material (resolved in the MaterialLibrary).
//   sharedMaterial()         the material drawn with now, shared or instance; never copies
//   material()               this renderer's own instance: on the first call since the shared
//                            material was last set, a private copy of it is made and drawn with
//   setSharedMaterial(m)     draw with m, shared with whoever else holds it; the next material()
//                            call copies it again
//   setMaterial(m)           draw with m as this renderer's own instance (material() returns m);
//                            handing one instance to several renderers makes them share it
// Drawing order: ascending sortingOrder, then ascending z, then creation order.
#include <string>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
    HL_OBJECT(Renderer)
public:
    std::string materialName;
    int sortingOrder = 0;

    const MaterialPtr& sharedMaterial();
    void setSharedMaterial(MaterialPtr material);
    const MaterialPtr& material();
    void setMaterial(MaterialPtr material);
    // material() was called (or setMaterial) since the shared material was last set.
    bool hasMaterialInstance() const { return ownsInstance_; }

    // Enabled on an active object: the backend draws it.
    bool isVisible() const { return isActiveAndEnabled(); }
    // Shows or hides it (for authored hooks: "ToggleVisible", "SetVisible").
    void toggleVisible() { setEnabled(!enabled()); }
    void setVisible(bool visible) { setEnabled(visible); }

    void onEnable() override;
    void onDisable() override;

protected:
    Renderer() = default;

private:
    friend class RenderScene;
    int sceneSlot_ = -1;  // its place in the render scene's list while it is drawn
    MaterialPtr material_;
    bool resolved_ = false;     // materialName has been looked up (or a material was set)
    bool ownsInstance_ = false;
};

}  // namespace engine
