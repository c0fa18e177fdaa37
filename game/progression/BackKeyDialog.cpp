#include "game/progression/BackKeyDialog.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(BackKeyDialog, engine::Component) {
    type.field<&BackKeyDialog::CloseButton>("CloseButton");
}

void BackKeyDialog::onEnable() {
    std::erase(*open, this);
    open->push_back(this);
}

void BackKeyDialog::onDisable() { std::erase(*open, this); }

bool BackKeyDialog::CloseTopmost() {
    // Walked from the top: a dialog whose button is missing still holds the key, so the key
    // never reaches a dialog beneath it or the quit question.
    std::vector<BackKeyDialog*>& dialogs = *open;
    if (dialogs.empty()) return false;
    BackKeyDialog* top = dialogs.back();
    if (engine::UiButton* button = top->CloseButton.get()) button->click();
    return true;
}

}  // namespace game
