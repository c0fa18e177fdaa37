// The buzzes on a win and a refused tap: they reach the device only where there is one and only
// while the player has not switched them off.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Vibration.h"
#include "engine/store/Store.h"
#include "game/presentation/HapticFeedback.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(HapticFeedbackTest, BuzzesOnlyWithADeviceAndWhileSwitchedOn) {
    testsupport::TestWorld w;
    engine::World& world = w.world();
    // No device: nothing to switch, nothing happens.
    EXPECT_FALSE(game::HapticFeedback::available(world));
    game::HapticFeedback::win(world);

    std::vector<std::vector<int>> felt;
    world.service<engine::Vibration>().device = [&](const std::vector<int>& pattern) { felt.push_back(pattern); };
    EXPECT_TRUE(game::HapticFeedback::available(world));
    engine::Store& store = world.service<engine::Store>();

    struct Case {
        const char* what;
        bool setKey;
        int value;
        bool buzzes;
    };
    const Case cases[] = {
        {"absent: on by default", false, 0, true},
        {"switched off", true, 0, false},
        {"switched on", true, 1, true},
        {"any other value counts as on", true, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.deleteKey(game::HapticFeedback::kStoreKey);
        if (c.setKey) store.setInt(game::HapticFeedback::kStoreKey, c.value);
        felt.clear();
        game::HapticFeedback::win(world);
        game::HapticFeedback::error(world);
        EXPECT_EQ(game::HapticFeedback::enabled(world), c.buzzes);
        ASSERT_EQ(felt.size(), c.buzzes ? 2u : 0u);
        if (c.buzzes) {
            EXPECT_GT(felt[0].size(), felt[1].size()) << "a win is felt longer than a refused tap";
        }
    }

    game::HapticFeedback::setEnabled(world, false);
    EXPECT_EQ(store.getInt(game::HapticFeedback::kStoreKey, -1), 0);
}

}  // namespace
