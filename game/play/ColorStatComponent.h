#pragma once
// A stat shown as a row of colour dots, one per digit of the text (each digit a colour value).
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/play/IStatController.h"

namespace game {

class ColorStatComponent : public engine::Component, public IStatController {
    HL_OBJECT(ColorStatComponent)
public:
    engine::Ref<engine::GameObject> ColorIndicator;
    engine::Ref<engine::GameObject> ColorParent;
    std::vector<engine::Ref<engine::GameObject>> InstantiatedObjs;

    void updateText(const std::string& txt) override;
    void updateText(int txt) override;
};

}  // namespace game
