#pragma once
// The hint's instruction label, with an ON/OFF word for switch instructions and a colour swatch
// for colour instructions.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"
#include "game/colour/AColorableObject.h"

namespace game {

class TipsTextManager : public engine::Component {
    HL_OBJECT(TipsTextManager)
public:
    static inline engine::PerWorld<TipsTextManager*> instance;

    engine::Ref<engine::Text> TipText;
    engine::Ref<engine::Text> StateText;
    engine::Ref<AColorableObject> ColorIndicator;
    std::vector<std::string> RotationTipTexts;
    std::vector<std::string> PositionTipTexts;
    std::vector<std::string> ColorTipTexts;
    std::vector<std::string> StateTipTexts;

    void PromptText(const std::string& text);
    // The colour is not shown: the hint's own colour steps say the colour in words.
    void PromptTextWColor(const std::string& text, int color);
    void PromptRotationText();
    void PromptPositionText();
    void PromptColorText(int color);
    void PromptStateText(bool state);

    void onCreate() override;
    void onDestroy() override;

private:
    void showState(bool shown);
    void showColor(bool shown);
    void setText(const std::string& text);
    const std::string& draw(const std::vector<std::string>& texts);
};

}  // namespace game
