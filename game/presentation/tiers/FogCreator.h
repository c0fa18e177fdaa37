#pragma once
// Fills a rectangle with clouds on a jittered grid: a random count between its bounds, each cloud
// moved and scaled a little. The numbers come from the atmosphere's own stream, seeded from the
// run's seed: a seed gives the same fog, and fog laid or not (it depends on the graphics tier)
// never shifts the numbers the rest of the game draws. The count is held to kMaxClouds whatever the authored bounds say, and laying the fog
// again replaces the clouds laid before.
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "game/presentation/tiers/Cloud.h"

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
    // The numbers a cloud draws: those of the fog being laid, or, for a cloud made on its own, a
    // stream of the world's seeded at first use.
    static engine::Random& atmosphereRandom(engine::World& world);

private:
    engine::Random random_{1};
};

}  // namespace game
