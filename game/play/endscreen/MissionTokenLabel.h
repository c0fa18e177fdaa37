#pragma once
// What an end-screen mission token was for: the mission's icon (the same as on the level map)
// and a short text ("In 40 s", "6 colours", "No hint"), so a lit or dim token can be read.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

struct levelAchievment;

class MissionTokenLabel : public engine::Component {
    HL_OBJECT(MissionTokenLabel)
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Caption;
    // "{requiredValue}" in these is replaced by the mission's required value.
    std::string TimeText = "In {requiredValue} s";
    std::string ColoursText = "{requiredValue} colours";
    std::string NoHintText = "No hint";
    std::string ParText = "In {requiredValue} moves";

    // Fills the icon and the text for `mission`. The kind of mission is read from the saved key
    // it tests ("LevelTime"n, "Level"n"AchieveColorsCount", "NoHint"n); a key of another kind
    // keeps the authored text.
    void Show(const levelAchievment& mission);
};

}  // namespace game
