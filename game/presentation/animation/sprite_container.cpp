/*
 * Looks up authored art by string key with linear scans over the registered lists, so where a key
 * occurs twice the order of the list matters. Fixed lookups return what the entry holds, while the
 * random ones draw an index from the world's generator once a non-empty entry is found. A missing
 * key yields an empty result, a null pointer or white, and callers must be ready for it.
 */
#include "game/presentation/animation/sprite_container.h"

#include <cmath>

#include "engine/object/SingleInstance.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {


HL_REGISTER_OBJECT(sprite_container, engine::Component) {
    type.field<&sprite_container::Objects>("Objects");
    type.field<&sprite_container::level_color>("level_color");
    type.field<&sprite_container::SpriteVariants>("SpriteVariants");
    type.field<&sprite_container::SetVariants>("SetVariants");
    type.field<&sprite_container::ColorVariants>("ColorVariants");
}

void sprite_container::onCreate() {
    // The first registry stays for the whole run; a later scene's copy gives way.
    if (!engine::keepSingleInstance(instance, *this)) return;
}

// A copy that gave way is not `instance`, so its end leaves the surviving registry reachable.
void sprite_container::onDestroy() {
    if (instance == this) instance = nullptr;
}

AnimationSet sprite_container::request(const std::string& name, const std::string& AnimationIndex) const {
    for (const Character& character : Objects) {
        if (character.index != name) continue;
        for (const AnimationSet& set : character.SpriteSets.animations)
            if (set.animName == AnimationIndex) return set;
    }
    return {};
}

// Unlike request, this stops at the first entry of that name, even if its default sprite is an
// empty string.
std::optional<std::string> sprite_container::GetDefaultSprite(const std::string& name) const {
    for (const Character& character : Objects)
        if (character.index == name) return character.SpriteSets.defaultSprite;
    return std::nullopt;
}

// The pointer leads into SpriteVariants itself, so it must not be kept across a change to that
// list.
const std::vector<std::string>* sprite_container::GetSprites(const std::string& index) const {
    for (const ImagesSet& set : SpriteVariants)
        if (set.index == index) return &set.sprites;
    return nullptr;
}

std::optional<std::string> sprite_container::GetRandomSprite(const std::string& index) {
    const std::vector<std::string>* sprites = GetSprites(index);
    if (!sprites || sprites->empty()) return std::nullopt;
    return (*sprites)[static_cast<size_t>(world().random().range(0, static_cast<int>(sprites->size())))];
}

const std::vector<std::string>* sprite_container::GetRandomSpriteSet(const std::string& index) {
    for (const ImagesSetSet& set : SetVariants) {
        if (set.index != index) continue;
        if (set.sprites.empty()) return nullptr;
        const int pick = world().random().range(0, static_cast<int>(set.sprites.size()));
        return &set.sprites[static_cast<size_t>(pick)].sprites;
    }
    return nullptr;
}

engine::Color sprite_container::GetRandomColor(const std::string& index) {
    for (const ColorsSet& set : ColorVariants) {
        if (set.index != index) continue;
        // An empty first match ends the search in white; a later entry with the same key is not
        // tried.
        if (set.colors.empty()) break;
        return set.colors[static_cast<size_t>(world().random().range(0, static_cast<int>(set.colors.size())))];
    }
    return engine::Color::white();
}

engine::Color sprite_container::getSpriteColor(int level) const {
    if (level < 1 || static_cast<size_t>(level) > level_color.size()) return engine::Color::white();
    return level_color[static_cast<size_t>(level - 1)];
}

engine::Color sprite_container::getSpriteColor(float level, int maxLevel) const {
    if (maxLevel == 0) return engine::Color::white();
    // Halves go to the even neighbour.
    const int n = static_cast<int>(std::nearbyint(level / static_cast<float>(maxLevel) *
                                                  static_cast<float>(level_color.size())));
    // With 4 colours, level 1 of 10 gives 0.4, rounds to 0 and comes out white; with 5 colours,
    // level 5 of 10 gives 2.5, rounds to 2 and takes the second colour.
    return getSpriteColor(n);
}

}  // namespace game
