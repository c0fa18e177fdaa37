#pragma once
// The registry of interchangeable art, alive for the whole run: sprite-frame animations by
// object name, random sprites, sprite pairs and colours by key, and a colour per level.
#include <optional>
#include <string>
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "game/presentation/animation/AnimationSet.h"
#include "game/presentation/animation/Character.h"
#include "game/presentation/animation/ColorsSet.h"
#include "game/presentation/animation/ImagesSet.h"
#include "game/presentation/animation/ImagesSetSet.h"

namespace game {

class sprite_container : public engine::Component {
    HL_OBJECT(sprite_container)
public:
    static inline engine::PerWorld<sprite_container*> instance;

    std::vector<Character> Objects;
    std::vector<engine::Color> level_color;
    std::vector<ImagesSet> SpriteVariants;
    std::vector<ImagesSetSet> SetVariants;
    std::vector<ColorsSet> ColorVariants;

    // A copy of the first animation of that name among the entries of that object name (an entry
    // without it does not end the search); an empty record when there is none.
    AnimationSet request(const std::string& name, const std::string& AnimationIndex) const;
    std::optional<std::string> GetDefaultSprite(const std::string& name) const;
    const std::vector<std::string>* GetSprites(const std::string& index) const;
    std::optional<std::string> GetRandomSprite(const std::string& index);
    const std::vector<std::string>* GetRandomSpriteSet(const std::string& index);
    // Opaque white when the key is missing.
    engine::Color GetRandomColor(const std::string& index);
    // Levels count from 1. An index outside the table gives white rather than reading past it.
    engine::Color getSpriteColor(int level) const;
    engine::Color getSpriteColor(float level, int maxLevel) const;

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
