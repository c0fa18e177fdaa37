#pragma once
// The colour picker: each press of the element's button moves it to the next colour of an
// authored list, wrapping round, and makes that colour the element's default so that it lasts
// through every recalculation. With visualisation, one swatch per colour sits on a circle round
// the element and the swatch of the current colour is lit.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/beams/IBoardPiece.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ColorVizualizationStruct.h"

namespace game {

class ColorController : public engine::Component, public IBoardPiece {
    HL_OBJECT(ColorController)
public:
    static constexpr float kSpawnDelay = 0.5f;

    engine::Ref<AColorableObject> affectedObject;
    std::vector<ColorVizualizationStruct> possibleColors;
    int32_t currentColorIndex = 0;
    bool Vizualize = false;
    engine::Ref<engine::GameObject> ColorVizualization;
    engine::Ref<engine::GameObject> VizualizationAnchor;
    float maxVizualizationRadius = 1.0f;

    void ChangeColor();
    void RestoreBoardState() override;
    void SetVizualization();
    // Where swatch `index` of `count` sits round the anchor: the first straight above, the
    // others clockwise, on a circle that grows with the number of colours.
    static engine::Vec3 swatchPosition(size_t index, size_t count, float maxRadius);

    void onCreate() override;

private:
    engine::Routine spawnLater();
};

}  // namespace game
