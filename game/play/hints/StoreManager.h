#pragma once
// The hint shop: a rewarded advertisement, once watched to the end, adds a hint to the saved
// counter and, in a level, spends it on the level's hint at once.
#include "engine/object/Component.h"
#include "engine/reflect/Event.h"

namespace game {

class StoreManager : public engine::Component {
    HL_OBJECT(StoreManager)
public:
    engine::Event OnAdShowed;
    engine::Event OnAdClosed;

    void GetSolutionForAD();
    void FreeSolution();
};

}  // namespace game
