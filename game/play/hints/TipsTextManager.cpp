#include "game/play/hints/TipsTextManager.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace game {


void TipsTextManager::onCreate() { instance = this; }

void TipsTextManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void TipsTextManager::showState(bool shown) {
    if (StateText) StateText->gameObject().SetActive(shown);
}

void TipsTextManager::showColor(bool shown) {
    if (ColorIndicator) ColorIndicator->gameObject().SetActive(shown);
}

void TipsTextManager::setText(const std::string& text) {
    if (TipText) TipText->text = text;
}

const std::string& TipsTextManager::draw(const std::vector<std::string>& texts) {
    static const std::string empty;
    if (texts.empty()) return empty;
    return texts[static_cast<size_t>(world().random().range(0, static_cast<int>(texts.size())))];
}

void TipsTextManager::PromptText(const std::string& text) {
    showState(false);
    showColor(false);
    setText(text);
}

void TipsTextManager::PromptTextWColor(const std::string& text, int color) {
    (void)color;
    PromptText(text);
}

void TipsTextManager::PromptRotationText() { PromptText(draw(RotationTipTexts)); }

void TipsTextManager::PromptPositionText() { PromptText(draw(PositionTipTexts)); }

void TipsTextManager::PromptColorText(int color) {
    showState(false);
    if (AColorableObject* swatch = ColorIndicator.get()) {
        swatch->gameObject().SetActive(true);
        // A swatch first shown on a closed hint panel takes its default colour when it opens.
        swatch->SetDefaultColor(static_cast<int16_t>(color));
        swatch->currentColor(static_cast<int16_t>(color));
        swatch->UpdateColor();
    }
    setText(draw(ColorTipTexts));
}

void TipsTextManager::PromptStateText(bool state) {
    if (StateText) {
        StateText->gameObject().SetActive(true);
        StateText->text = state ? "ON" : "OFF";
    }
    showColor(false);
    setText(draw(StateTipTexts));
}

void TipsTextManager::KeepClearOf(engine::Vec3 worldPosition) {
    engine::UiRect* panel = Panel.get();
    const engine::Camera* camera = engine::Camera::main(world());
    if (!panel || !camera) return;
    const float y = camera->worldToScreenPoint(worldPosition).y;
    // The goals (blobs, lamps) tend to sit at the top: the instruction stays at the bottom unless
    // the element is in the lowest third of the screen (screen y runs up).
    const float lowThird = static_cast<float>(world().service<engine::Screen>().height) / 3.0f;
    const engine::UiRect* place = y < lowThird ? TopPlace.get() : BottomPlace.get();
    if (!place) return;
    // Only the anchor point moves: the panel keeps its size and pivot, so what it holds stays
    // laid out as it is.
    panel->anchorMin = place->anchorMin;
    panel->anchorMax = place->anchorMax;
    panel->setAnchoredPosition(place->anchoredPosition);
}

HL_REGISTER_OBJECT(TipsTextManager, engine::Component) {
    type.field<&TipsTextManager::TipText>("TipText");
    type.field<&TipsTextManager::StateText>("StateText");
    type.field<&TipsTextManager::ColorIndicator>("ColorIndicator");
    type.field<&TipsTextManager::RotationTipTexts>("RotationTipTexts");
    type.field<&TipsTextManager::PositionTipTexts>("PositionTipTexts");
    type.field<&TipsTextManager::ColorTipTexts>("ColorTipTexts");
    type.field<&TipsTextManager::StateTipTexts>("StateTipTexts");
    type.field<&TipsTextManager::Panel>("Panel");
    type.field<&TipsTextManager::TopPlace>("TopPlace");
    type.field<&TipsTextManager::BottomPlace>("BottomPlace");
    type.method<&TipsTextManager::PromptRotationText>("PromptRotationText");
    type.method<&TipsTextManager::PromptPositionText>("PromptPositionText");
    type.method<&TipsTextManager::PromptColorText>("PromptColorText");
    type.method<&TipsTextManager::PromptStateText>("PromptStateText");
}

}  // namespace game
