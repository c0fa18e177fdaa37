#pragma once
// A stat showing a level's name and its difficulty as a row of lit bubbles.
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphic.h"
#include "game/colour/AColorableObject.h"
#include "game/progression/IStatController.h"

namespace game {

class LevelStatsController : public engine::Component, public IStatController {
    HL_OBJECT(LevelStatsController)
public:
    engine::Ref<engine::Text> AffectedText;
    engine::Ref<AColorableObject> colorController;
    std::vector<engine::Ref<engine::UiGraphic>> DifficultyBubbles;
    std::vector<engine::Color> DifficultyColors;
    engine::Color DefaulColor = engine::Color::white();

    void updateText(const std::string& levelIndex) override;
    void updateText(int levelIndex) override;
};

}  // namespace game
