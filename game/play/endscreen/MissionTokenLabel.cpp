/*
 * Turns a mission record into the icon and caption of its end-screen token. Show copies the sprite
 * from the mission's prefab, then picks a caption template by matching the start or end of the
 * saved key and fills in the required value through withValue. Icon and caption are handled
 * separately, so a label with only one of them still shows that one.
 */
#include "game/play/endscreen/MissionTokenLabel.h"

#include "engine/object/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/progression/levelAchievment.h"

namespace game {

namespace {

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The size test comes first because the subtraction is unsigned and would wrap for a key shorter
// than the suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string withValue(std::string text, const std::string& value) {
    static const std::string kPlaceholder = "{requiredValue}";
    // The search resumes after the inserted text, so a value is never expanded again. "In
    // {requiredValue} s" with "40" becomes "In 40 s", and the next search starts at index 5.
    for (size_t at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at + value.size()))
        text.replace(at, kPlaceholder.size(), value);
    return text;
}

}  // namespace

HL_REGISTER_OBJECT(MissionTokenLabel, engine::Component) {
    type.field<&MissionTokenLabel::Icon>("Icon");
    type.field<&MissionTokenLabel::Caption>("Caption");
    type.field<&MissionTokenLabel::TimeText>("TimeText");
    type.field<&MissionTokenLabel::ColoursText>("ColoursText");
    type.field<&MissionTokenLabel::NoHintText>("NoHintText");
    type.field<&MissionTokenLabel::ParText>("ParText");
}

void MissionTokenLabel::Show(const levelAchievment& mission) {
    // The map's mission icon shows the same kind of mission; its "Symbol" image is the icon.
    if (engine::Image* icon = Icon.get()) {
        if (const engine::GameObject* prefab = mission.AchievmentPrefab.get())
            for (const auto& child : prefab->children())
                if (child->name() == "Symbol")
                    if (const auto* symbol = child->GetComponent<engine::Image>()) icon->sprite = symbol->sprite;
    }
    engine::Text* caption = Caption.get();
    if (!caption) return;
    const std::string& key = mission.MonitoringStoreKey;
    // A colours key has its number in the middle and is matched by its end:
    // "Level12AchieveColorsCount" takes ColoursText, "LevelTime12" takes TimeText.
    if (startsWith(key, "LevelTime")) caption->text = withValue(TimeText, mission.requiredValue);
    else if (endsWith(key, "AchieveColorsCount")) caption->text = withValue(ColoursText, mission.requiredValue);
    else if (startsWith(key, "NoHint")) caption->text = withValue(NoHintText, mission.requiredValue);
    else if (startsWith(key, "LevelMoves")) caption->text = withValue(ParText, mission.requiredValue);
}

}  // namespace game
