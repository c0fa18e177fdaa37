#pragma once
// The world's named shared materials. Content names a material by text ("Colour3", "Beam");
// renderers resolve the name here the first time they draw or are painted. An unknown name gives
// the default material (white, no emission), so a typo shows as a white shape, never a crash.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/WorldService.h"
#include "engine/render/Material.h"

namespace engine {

class MaterialLibrary final : public WorldService {
public:
    explicit MaterialLibrary(World&);

    static constexpr std::string_view kDefaultName = "Default";

    // Adds or replaces the material under its name; returns the stored shared material. A
    // replaced material is updated in place, so renderers already drawing with it see the change.
    MaterialPtr define(const Material& material);
    // The shared material with this name, or nullptr.
    MaterialPtr find(std::string_view name) const;
    // The shared material with this name, else the default material.
    MaterialPtr get(std::string_view name) const;
    const MaterialPtr& defaultMaterial() const { return default_; }
    std::vector<std::string> names() const;

private:
    MaterialPtr default_;
    std::vector<MaterialPtr> materials_;
};

}  // namespace engine
