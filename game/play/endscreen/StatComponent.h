#pragma once
// A stat shown as plain text, followed by its unit when it has one (" s" after a time).
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"
#include "game/progression/IStatController.h"

namespace game {

class StatComponent : public engine::Component, public IStatController {
    HL_OBJECT(StatComponent)
public:
    engine::Ref<engine::Text> AffectedText;
    std::string Unit;

    void updateText(const std::string& txt) override;
    void updateText(int txt) override;
};

}  // namespace game
