#pragma once
// The level's number and name in the level's interface, read from the level being played when
// the interface starts.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class LevelTitle : public engine::Component {
    HL_OBJECT(LevelTitle)
public:
    engine::Ref<engine::Text> NumberText;
    engine::Ref<engine::Text> NameText;
    // Put before the number ("Level 3").
    std::string NumberPrefix = "Level ";

    void Show(int level);
    void onStart() override;
};

}  // namespace game
