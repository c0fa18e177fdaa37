#include "game/presentation/tiers/FogCreator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(FogCreator, engine::Component) {
    type.field<&FogCreator::LowerRightLimit>("LowerRightLimit");
    type.field<&FogCreator::UpperLeftLimit>("UpperLeftLimit");
    type.field<&FogCreator::FogPrefab>("FogPrefab");
    type.field<&FogCreator::minCount>("minCount");
    type.field<&FogCreator::MaxCount>("MaxCount");
    type.field<&FogCreator::randomizePosition>("randomizePosition");
    type.field<&FogCreator::randomizeScale>("randomizeScale");
    type.field<&FogCreator::fogList>("fogList");
    type.method<&FogCreator::InitializeFog>("InitializeFog");
    type.method<&FogCreator::DeactivateFog>("DeactivateFog");
    type.method<&FogCreator::DeactivatefogVisually>("DeactivatefogVisually");
}

namespace {
struct AtmosphereStream {
    engine::Random random{1};
    bool seeded = false;
};
// The stream of clouds made outside a fog creator, and the creator laying fog now, if any.
engine::PerWorld<AtmosphereStream> looseClouds;
engine::PerWorld<engine::Random*> layingFog{nullptr};
constexpr uint64_t kAtmosphereSalt = 0x9e3779b97f4a7c15ull;
}  // namespace

engine::Random& FogCreator::atmosphereRandom(engine::World& world) {
    if (engine::Random* laying = layingFog) return *laying;
    AtmosphereStream& stream = looseClouds;
    if (!stream.seeded) {
        stream.random.setSeed(world.random().seed() ^ kAtmosphereSalt);
        stream.seeded = true;
    }
    return stream.random;
}

void FogCreator::InitializeFog() {
    gameObject().SetActive(true);
    // The fog laid before goes first: a tier is applied again whenever the settings open, and
    // fog laid on fog would pile up without end.
    for (const auto& ref : fogList)
        if (Cloud* cloud = ref.get()) world().Destroy(cloud->gameObject());
    fogList.clear();
    engine::GameObject* prefab = FogPrefab.get();
    engine::GameObject* upperLeft = UpperLeftLimit.get();
    engine::GameObject* lowerRight = LowerRightLimit.get();
    if (!prefab || !upperLeft || !lowerRight) return;
    // Seeded from the run's seed and the creator's place: every lay of this fog in this run is the
    // same fog, whichever scenes came before and however often the tier was applied.
    uint64_t place = 1469598103934665603ull;
    for (const char c : gameObject().path()) place = (place ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    random_.setSeed(world().random().seed() ^ kAtmosphereSalt ^ place);
    engine::Random& random = random_;
    const int32_t low = std::clamp(minCount, 0, kMaxClouds);
    const int32_t high = std::clamp(MaxCount, 0, kMaxClouds);
    const int32_t n = high > low ? random.range(low, high) : low;
    if (n <= 0) return;
    const float d = std::sqrt(static_cast<float>(n));
    const engine::Vec3 ul = upperLeft->transform().position();
    const engine::Vec3 lr = lowerRight->transform().position();
    const float sx = (lr.x - ul.x) / d, sy = (ul.y - lr.y) / d;
    // Corners the wrong way round (or not finite) leave no rectangle to fill.
    if (!(sx > 0.0f) || !(sy > 0.0f) || !std::isfinite(sx) || !std::isfinite(sy)) return;
    const float jitter = std::fabs(randomizePosition), grow = std::fabs(randomizeScale);
    // Stepping by a float can land a hair short of the edge; the cap keeps the grid to its cells.
    const int cells = static_cast<int>(std::ceil(d));
    // Clouds made in the loop draw their looks from this fog's numbers too.
    struct Laying {
        explicit Laying(engine::Random& r) { layingFog = &r; }
        ~Laying() { layingFog = nullptr; }
    } laying(random_);
    int column = 0;
    for (float x = ul.x + sx / 2; x < lr.x && column < cells; x += sx, ++column) {
        int row = 0;
        for (float y = lr.y + sy / 2; y < ul.y && row < cells; y += sy, ++row) {
            const float jx = random.range(-jitter, jitter);
            const float jy = random.range(-jitter, jitter);
            engine::GameObject& copy = world().Instantiate(*prefab, {x + sx * jx, y + sy * jy, 0.0f}, {0, 0, 0}, &gameObject());
            const float js = random.range(-grow, grow);
            copy.transform().localScale = copy.transform().localScale * (1.0f + js);
            if (Cloud* cloud = copy.GetComponent<Cloud>()) fogList.emplace_back(cloud);
        }
    }
}

void FogCreator::DeactivateFog() { gameObject().SetActive(false); }

void FogCreator::DeactivatefogVisually() {
    InitializeFog();
    for (const auto& ref : fogList)
        if (Cloud* cloud = ref.get()) cloud->Dissolve();
}

}  // namespace game
