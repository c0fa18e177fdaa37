#pragma once
// A creature on the board that is happy while enough lamps shine in its colour; one of a
// level's win conditions.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/render/SpriteRenderer.h"
#include "game/beams/IWinCondition.h"
#include "game/colour/AColorableObject.h"
#include "game/presentation/animation/animationcontroller.h"

namespace game {

class Blob : public engine::Component, public IWinCondition {
    HL_OBJECT(Blob)
public:
    engine::Ref<animationcontroller> anim_;
    engine::Ref<engine::SpriteRenderer> HappySprite;
    engine::Ref<engine::SpriteRenderer> SadSprite;
    // Its current colour is the colour the blob wants.
    engine::Ref<AColorableObject> myColorController;
    engine::Event OnHappy;
    engine::Event OnSad;
    engine::Event OnWin;
    std::vector<engine::Ref<engine::GameObject>> lamps;
    bool isSad = true;
    int32_t requiredLightsQuantity = 1;
    bool won = false;

    bool IsMet() override;
    void syncMood();
    void BecomeHappy();
    void BecomeSad();
    void forceBecomeHappy();
    void forceBecomeSad();
    engine::Routine check();

    // Game seconds between two looks at the lamps.
    static constexpr float kCheckSeconds = 0.2f;

    void onStart() override;
    void onUpdate() override;

private:
    int latestRecalculation() const;
    int seenRecalculation_ = -1;  // the recalculation the last look saw
};

}  // namespace game
