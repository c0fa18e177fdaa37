/*
 * Keeps the materials known by name, with the default one held apart from the list. Redefining a
 * name overwrites the existing object, so renderers that already share the pointer show the new
 * properties.
 */
#include "engine/render/MaterialLibrary.h"

namespace engine {

MaterialLibrary::MaterialLibrary(World&) {
    default_ = std::make_shared<Material>(std::string(kDefaultName));
    default_->setColor(Material::kBaseColor, Color::white());
    default_->setColor(Material::kEmissionColor, Color::black());
}

MaterialPtr MaterialLibrary::define(const Material& material) {
    // The default is changed in place too, so get() goes on falling back to the same object.
    if (material.name == kDefaultName) {
        *default_ = material;
        return default_;
    }
    for (MaterialPtr& existing : materials_)
        if (existing->name == material.name) {
            *existing = material;
            return existing;
        }
    materials_.push_back(std::make_shared<Material>(material));
    return materials_.back();
}

MaterialPtr MaterialLibrary::find(std::string_view name) const {
    if (name == kDefaultName) return default_;
    for (const MaterialPtr& m : materials_)
        if (m->name == name) return m;
    return nullptr;
}

// An unknown name yields the default material; use find() where a missing one must be noticed.
MaterialPtr MaterialLibrary::get(std::string_view name) const {
    MaterialPtr m = find(name);
    return m ? m : default_;
}

std::vector<std::string> MaterialLibrary::names() const {
    // The default comes first, then the others in the order they were first defined.
    std::vector<std::string> out{std::string(kDefaultName)};
    for (const MaterialPtr& m : materials_) out.push_back(m->name);
    return out;
}

}  // namespace engine
