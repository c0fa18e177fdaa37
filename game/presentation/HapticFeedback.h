#pragma once
// Short buzzes where the device has a vibration motor: a win, and a tap that cannot act (the
// moments the "Victory" and "Error" sounds mark). The player turns them off in the settings;
// the store's "Haptics" keeps the choice (on unless 0).
namespace engine {
class World;
}

namespace game {

class HapticFeedback {
public:
    static constexpr const char* kStoreKey = "Haptics";

    // The device can buzz (the settings show the switch only then).
    static bool available(engine::World& world);
    static bool enabled(engine::World& world);
    static void setEnabled(engine::World& world, bool on);

    static void win(engine::World& world);
    static void error(engine::World& world);
};

}  // namespace game
