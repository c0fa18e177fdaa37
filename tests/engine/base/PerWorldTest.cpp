// Per-world values: each world has its own, code run by a world sees that world's, and the
// values go with their world.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"

namespace {

engine::PerWorld<int> counter{5};
engine::PerWorld<std::shared_ptr<int>> held;

// Counts into the per-world counter from inside the world's own lifecycle calls.
class Counting : public engine::Component {
    HL_OBJECT(Counting)
public:
    void onCreate() override { ++counter; }
    void onUpdate() override { counter += 10; }
    void onDestroy() override { --counter; }
};

HL_REGISTER_OBJECT(Counting, engine::Component) {}

TEST(PerWorld, EveryWorldHasItsOwnValueAndItsCodeSeesIt) {
    engine::World a;
    std::optional<engine::World> b(std::in_place);
    EXPECT_EQ(engine::currentWorld(), &*b) << "outside any scope: the newest world made on this thread";

    a.createGameObject("one").AddComponent<Counting>();
    b->createGameObject("two").AddComponent<Counting>();
    a.frame(0.016f);
    {
        engine::WorldScope inA(a);
        EXPECT_EQ(counter, 5 + 1 + 10);
        {
            engine::WorldScope inB(*b);
            EXPECT_EQ(counter, 5 + 1) << "b has not been stepped";
        }
        EXPECT_EQ(counter, 16) << "scopes nest";
    }

    auto value = std::make_shared<int>(1);
    {
        engine::WorldScope inB(*b);
        held = value;
    }
    EXPECT_EQ(value.use_count(), 2);
    b.reset();
    EXPECT_EQ(value.use_count(), 1) << "a world's values go with it";
    EXPECT_EQ(engine::currentWorld(), &a) << "the older world answers again";
    EXPECT_EQ(held.get(), nullptr) << "a has a slot of its own";
    EXPECT_EQ(counter, 16) << "b's teardown counted down in b";
}

}  // namespace
