/*
 * Checks the pool that hands out clones of registered templates: the order of reuse, delayed
 * release, duplication, growth up to a limit, and which clone a release hits. Clones carry a
 * Journal that counts the life-cycle calls they receive, so the tests can tell a respawn from a
 * copy and see when PostDestroy runs. A template must be registered under a key before a clone can
 * be taken. The last test covers the laser segment itself, its direction, width, colour and
 * copying.
 */
#include <gtest/gtest.h>

#include "game/beams/RespawnableEventController.h"
#include "tests/game/beams/BoardFixture.h"

namespace {

using boardtest::LogCapture;
using engine::GameObject;
using engine::Vec2;
using game::PoolingManager;

// Journals the pooled life cycle of its object.
class Journal : public engine::Component, public game::IRespawnable {
    HL_OBJECT(Journal)
public:
    int respawns = 0;
    int copies = 0;
    int postDestroys = 0;
    void Respawn() override { ++respawns; }
    void CopyFrom(IRespawnable&) override { ++copies; }
    void PostDestroy() override { ++postDestroys; }
};

// A second respawnable type that the copied object lacks.
class OnlyOnClone : public Journal {
    HL_OBJECT(OnlyOnClone)
};

}  // namespace

#include "engine/reflect/TypeBuilder.h"
namespace {
HL_REGISTER_OBJECT(Journal, engine::Component) {}
HL_REGISTER_OBJECT(OnlyOnClone, Journal) {}

class PoolingManagerTest : public ::testing::Test {
protected:
    // The template is switched off before any test registers it, and its clones wait switched off
    // until they are taken.
    void SetUp() override {
        pool = &w.makeWith<PoolingManager>("Pool");
        prefab = &w->createDetached("Thing");
        prefab->AddComponent<Journal>();
        prefab->SetActive(false);
    }
    // Reads the number after the five letters of "Thing", so "Thing12" gives 12. It works only for
    // non-null clones of that template that still have their name; std::stoi throws when no digits
    // follow.
    int indexOf(GameObject* o) { return std::stoi(o->name().substr(5)); }

    testsupport::TestWorld w;
    PoolingManager* pool = nullptr;
    GameObject* prefab = nullptr;
};

// The second call asks for 2 clones and changes nothing, so 8 remain. Clones are named after the
// template plus their index, and a key that was not registered yields null.
TEST_F(PoolingManagerTest, TheFirstRegistrationOfAKeyWins) {
    pool->AddPrefabToPooling(*prefab, "Thing", 8);
    pool->AddPrefabToPooling(*prefab, "Thing", 2);
    ASSERT_NE(pool->pool("Thing"), nullptr);
    EXPECT_EQ(pool->pool("Thing")->Prefabs.size(), 8u);
    EXPECT_EQ(pool->pool("Thing")->Prefabs[3]->name(), "Thing3");
    EXPECT_FALSE(pool->pool("Thing")->Prefabs[3]->activeSelf());
    EXPECT_EQ(pool->Inst("Other", {}), nullptr);
}

TEST_F(PoolingManagerTest, ClonesAreReusedInTheOrderTheyWereFreed) {
    pool->AddPrefabToPooling(*prefab, "Thing", 8);
    std::vector<int> taken;
    GameObject* c[3];
    for (auto& o : c) {
        o = pool->Inst("Thing", {1, 2, 0});
        taken.push_back(indexOf(o));
    }
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(c[0]->activeSelf());
    EXPECT_EQ(c[0]->transform().position(), (engine::Vec3{1, 2, 0}));
    EXPECT_EQ(c[0]->GetComponent<Journal>()->respawns, 1);
    // Clone 1 is freed before clone 0, and the two forms of release, by name and key or by object,
    // feed the same queue. A name that no clone bears is ignored.
    pool->Destroy("Thing1", "Thing");
    pool->Destroy(*c[0]);
    pool->Destroy(*c[0]);  // a second release of the same clone is ignored
    pool->Destroy("Nobody", "Thing");
    EXPECT_FALSE(c[0]->activeSelf());
    taken.clear();
    // Seven are free: the five not yet taken, then 1 and 0 in the order they came back. Clone 2 is
    // still out and must not turn up.
    for (int i = 0; i < 7; ++i) taken.push_back(indexOf(pool->Inst("Thing", {})));
    EXPECT_EQ(taken, (std::vector<int>{3, 4, 5, 6, 7, 1, 0}));
}

// With a delay of 0.5 the clone is still active at 0.45 seconds and gone at 0.55. PostDestroy
// comes later, within the next 1.1 seconds, and may run more than once, hence the check for at
// least 1. The clone still in use must not get it.
TEST_F(PoolingManagerTest, ADelayedReleaseKeepsTheCloneOutUntilItsTimeAndPostDestroyRunsOnlyOnFreeClones) {
    pool->AddPrefabToPooling(*prefab, "Thing", 2);
    GameObject* out = pool->Inst("Thing", {});
    GameObject* other = pool->Inst("Thing", {});
    pool->Destroy(out->name(), "Thing", 0.5f);
    w.stepSeconds(0.45f);
    EXPECT_TRUE(out->activeSelf());
    w.stepSeconds(0.1f);
    EXPECT_FALSE(out->activeSelf());
    w.stepSeconds(1.1f);
    EXPECT_GE(out->GetComponent<Journal>()->postDestroys, 1);
    EXPECT_EQ(other->GetComponent<Journal>()->postDestroys, 0);
}

TEST_F(PoolingManagerTest, ADuplicateCopiesMatchingComponentsAndRespawnsTheOthers) {
    // Added to the template only, so the source has no partner for it: the Journal is copied and
    // not respawned, while this one is respawned and not copied.
    prefab->AddComponent<OnlyOnClone>();
    pool->AddPrefabToPooling(*prefab, "Thing", 2);
    GameObject& source = w.make("source");
    source.AddComponent<Journal>();
    GameObject* copy = pool->Duplicate(source, "Thing", {});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Journal>()->copies, 1);
    EXPECT_EQ(copy->GetComponent<Journal>()->respawns, 0);
    EXPECT_EQ(copy->GetComponent<OnlyOnClone>()->respawns, 1);
    EXPECT_EQ(copy->GetComponent<OnlyOnClone>()->copies, 0);
}

TEST_F(PoolingManagerTest, AnExhaustedPoolGrowsWithOneWarningUpToItsLimit) {
    LogCapture log;
    pool->AddPrefabToPooling(*prefab, "Thing", 2);
    std::vector<GameObject*> out;
    // Two clones are registered, so the limit is 4 x 2 = 8. Takes 1 and 2 need no growth, 3 to 8
    // do, and 9 and 10 give null; each warning still appears just once.
    for (int i = 0; i < 10; ++i) out.push_back(pool->Inst("Thing", {}));
    EXPECT_EQ(log.countContaining("grows"), 1u);
    for (int i = 0; i < 8; ++i) EXPECT_NE(out[size_t(i)], nullptr) << i;
    EXPECT_EQ(out[8], nullptr) << "four times the registered size is the limit";
    EXPECT_EQ(log.countContaining("exhausted"), 1u);
    // Clones added by growth carry on the numbering of the registered ones.
    EXPECT_EQ(out[5]->name(), "Thing5");
}

// Clones are released as themselves: not the first clone of any pool that has the same name
// (pools of templates of one name, a clone renamed), and an object of no pool is left alone.
TEST_F(PoolingManagerTest, ReleasingAnObjectReleasesThatCloneWhateverTheNames) {
    GameObject& twin = w->createDetached("Thing");
    twin.AddComponent<Journal>();
    twin.SetActive(false);
    pool->AddPrefabToPooling(*prefab, "Thing", 2);
    // The same template name under another key gives two pools whose clones share their names, so
    // a search by name could release the wrong one.
    pool->AddPrefabToPooling(twin, "Twin", 2);
    GameObject* first = pool->Inst("Thing", {});
    GameObject* second = pool->Inst("Twin", {});
    ASSERT_EQ(first->name(), second->name()) << "both are Thing0";
    pool->Destroy(*second);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(pool->inUse("Thing"), 1u);
    EXPECT_EQ(pool->inUse("Twin"), 0u);

    // The first clone is still out, so this is the other of the two. Its new name matches nothing
    // in the pool, and the release has to find it by the object.
    GameObject* renamed = pool->Inst("Thing", {});
    renamed->setName("Other");
    pool->Destroy(*renamed);
    EXPECT_FALSE(renamed->activeSelf());
    // This object bears the name of the clone still in use but came from no pool. Neither of the
    // two may be switched off.
    GameObject& stranger = w.make("Thing0");
    pool->Destroy(stranger);
    EXPECT_TRUE(stranger.activeSelf());
    EXPECT_TRUE(first->activeSelf());

    pool->Destroy(*first, 0.5f);
    w.stepSeconds(0.6f);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool->inUse("Thing"), 0u);
}

TEST_F(PoolingManagerTest, RespawnHooksFireOnEveryTake) {
    auto& hooked = w->createDetached("Hooked");
    auto& controller = hooked.AddComponent<game::RespawnableEventController>();
    int fired = 0;
    controller.OnRespawn.addListener([&] { ++fired; });
    pool->AddPrefabToPooling(hooked, "Hooked", 1);
    // Listeners are added to the clone itself because that is the object being respawned. The pool
    // holds a single clone, so Inst and, after the release, Duplicate both hand out this one.
    auto& cloneController = *pool->pool("Hooked")->Prefabs[0]->GetComponent<game::RespawnableEventController>();
    cloneController.OnRespawn.addListener([&] { ++fired; });
    GameObject* a = pool->Inst("Hooked", {});
    pool->Destroy(*a);
    pool->Duplicate(hooked, "Hooked", {});
    // Two takes give a count of 2, one for each, so the listener on the template adds nothing.
    EXPECT_EQ(fired, 2);
}

TEST(LaserSegmentTest, DrawingAndRespawnSetTheDirectionAndWidth) {
    boardtest::Board b;
    GameObject* object = b.pool->Inst("Laser", {});
    auto& laser = *object->GetComponent<game::Laser>();
    // Direction is the last point minus the first: (3,1) - (1,1) = (2,0). For the three-point line
    // below, the corner at (1,1) does not count and the result is (1,3).
    laser.DrawLaser(Vec2{1, 1}, Vec2{3, 1});
    EXPECT_EQ(laser.Direction, (Vec2{2, 0}));
    laser.DrawLaser(std::vector<Vec2>{{0, 0}, {1, 1}, {1, 3}});
    EXPECT_EQ(laser.Direction, (Vec2{1, 3}));
    // Destroy starts a fade, and 0.15 seconds later the width is strictly between 0 and 1. Respawn
    // has to undo that at once, or a reused segment would start out thin.
    laser.Destroy();
    b.w.stepSeconds(0.15f);
    EXPECT_GT(laser.widthMultiplier(), 0.0f);
    EXPECT_LT(laser.widthMultiplier(), 1.0f);
    laser.Respawn();
    EXPECT_EQ(laser.Direction, (Vec2{}));
    EXPECT_FLOAT_EQ(laser.widthMultiplier(), 1.0f);

    laser.ColorController->SetColor(4);
    GameObject* copy = b.pool->Duplicate(*object, "Laser", {});
    auto& copied = *copy->GetComponent<game::Laser>();
    EXPECT_EQ(copied.LaserDrawer->positions, laser.LaserDrawer->positions);
    // Respawn had cleared the source's Direction, yet the copy has (1,3), so the value comes from
    // the copied points and not from the source's field.
    EXPECT_EQ(copied.Direction, (Vec2{1, 3}));
    EXPECT_EQ(copied.ColorController->currentColor(), 4);
    laser.ColorController->SetColor(1);
    EXPECT_EQ(copied.LaserDrawer->material()->color(), laser.ColorController->GetComponent<game::ColoredObject>()->Colors[4].baseColor)
        << "repainting the source leaves the copy's look alone";
}

}  // namespace
