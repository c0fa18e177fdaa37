#pragma once
// The hint's instruction label, with an ON/OFF word for switch instructions and a colour swatch
// for colour instructions.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/object/Ref.h"
#include "engine/core/Vec3.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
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
    // The instruction's panel, and the two places it may take (their anchors and positions): it
    // stands at the bottom, and moves to the top while the element in the spotlight is low on
    // the screen, so that it never hides that element.
    engine::Ref<engine::UiRect> Panel;
    engine::Ref<engine::UiRect> TopPlace;
    engine::Ref<engine::UiRect> BottomPlace;

    void PromptText(const std::string& text);
    // The colour is not shown: the hint's own colour steps say the colour in words.
    void PromptTextWColor(const std::string& text, int color);
    void PromptRotationText();
    void PromptPositionText();
    void PromptColorText(int color);
    void PromptStateText(bool state);
    void KeepClearOf(engine::Vec3 worldPosition);

    void onCreate() override;
    void onDestroy() override;

private:
    void showState(bool shown);
    void showColor(bool shown);
    void setText(const std::string& text);
    const std::string& draw(const std::vector<std::string>& texts);
};

}  // namespace game
