/*
 * Plays a short vibration pattern for a game moment, after checking the player's stored choice and
 * then looking for the vibration service; without that service the call does nothing.
 */
#include "game/presentation/HapticFeedback.h"

#include <vector>

#include "engine/input/Vibration.h"
#include "engine/object/World.h"
#include "engine/store/Store.h"

namespace game {

namespace {

void buzz(engine::World& world, const std::vector<int>& pattern) {
    if (!HapticFeedback::enabled(world)) return;
    if (auto* vibration = world.findService<engine::Vibration>()) vibration->pulse(pattern);
}

}  // namespace

bool HapticFeedback::available(engine::World& world) {
    const auto* vibration = world.findService<engine::Vibration>();
    // The player's choice plays no part here, so the switch can still be shown while buzzing is
    // turned off.
    return vibration && vibration->available();
}

bool HapticFeedback::enabled(engine::World& world) {
    const auto* store = world.findService<engine::Store>();
    // A world without a store and a store without the key both count as on.
    return !store || store->getInt(kStoreKey, 1) != 0;
}

void HapticFeedback::setEnabled(engine::World& world, bool on) { world.service<engine::Store>().setInt(kStoreKey, on ? 1 : 0); }

// A win is felt as two short pulses, a refused tap as one shorter one.
void HapticFeedback::win(engine::World& world) { buzz(world, {40, 70, 60}); }

void HapticFeedback::error(engine::World& world) { buzz(world, {25}); }

}  // namespace game
