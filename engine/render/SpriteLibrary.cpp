/*
 * Stores sprite shapes under unique names in a list searched from front to back, with a separate
 * square as the fallback.
 */
#include "engine/render/SpriteLibrary.h"

namespace engine {

SpriteLibrary::SpriteLibrary(World&) {
    square_.kind = SpriteShapeKind::Square;
    add("Square", square_);
    SpriteShape disc;
    disc.kind = SpriteShapeKind::Disc;
    add("Disc", disc);
}

void SpriteLibrary::add(std::string name, const SpriteShape& shape) {
    for (auto& entry : shapes_)
        if (entry.first == name) {
            entry.second = shape;
            return;
        }
    // Growing the vector can move its entries, so pointers from find() may not outlive an add().
    shapes_.emplace_back(std::move(name), shape);
}

const SpriteShape* SpriteLibrary::find(std::string_view name) const {
    for (const auto& entry : shapes_)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

const SpriteShape& SpriteLibrary::get(std::string_view name) const {
    const SpriteShape* shape = find(name);
    // Redefining "Square" changes its list entry, not this fallback.
    return shape ? *shape : square_;
}

}  // namespace engine
