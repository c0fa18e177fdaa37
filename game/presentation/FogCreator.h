#pragma once
// Fills a rectangle with clouds on a jittered grid: a random count between its bounds (from the
// world's seeded random numbers, so a seed gives the same fog), each cloud moved and scaled a
// little. The count is held to kMaxClouds whatever the authored bounds say, and laying the fog
// again replaces the clouds laid before.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "game/presentation/Cloud.h"

namespace game {

class FogCreator : public engine::Component {
    HL_OBJECT(FogCreator)
public:
    static constexpr int32_t kMaxClouds = 256;

    engine::Ref<engine::GameObject> LowerRightLimit;
    engine::Ref<engine::GameObject> UpperLeftLimit;
    engine::Ref<engine::GameObject> FogPrefab;
    int32_t minCount = 0;
    int32_t MaxCount = 0;
    float randomizePosition = 0.1f;
    float randomizeScale = 0.1f;
    std::vector<engine::Ref<Cloud>> fogList;

    void InitializeFog();
    void DeactivateFog();
    void DeactivatefogVisually();
};

}  // namespace game
