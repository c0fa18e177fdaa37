#pragma once
// The registry's rule written the plain way, for checking its lattice index: walk every
// registered element in order, keep the enabled ones within 0.1 per axis of the position (and
// not excepted, nor markers or steam in the movers' form), the highest priority winning and
// the first registered winning a tie.
#include <algorithm>
#include <span>
#include <vector>

#include "game/beams/AObstacle.h"
#include "game/beams/LaserKnee.h"
#include "game/beams/LasersMath.h"
#include "game/beams/ObstacleContainer.h"
#include "game/beams/SteamObstacle.h"

namespace boardtest {

struct ScanAnswer {
    bool answer = false;
    game::AObstacle* found = nullptr;
    bool operator==(const ScanAnswer&) const = default;
};

inline ScanAnswer scanRegistry(engine::Vec2 pos, bool ignoreLasers = false,
                               std::span<game::AObstacle* const> exceptions = {}) {
    game::AObstacle* result = nullptr;
    const std::vector<game::AObstacle*>& list = game::ObstacleContainer::obstacles;
    for (game::AObstacle* e : list) {
        if (e->isDisabled() || !game::LasersMath::areEqual(e->Position, pos)) continue;
        if (std::find(exceptions.begin(), exceptions.end(), e) != exceptions.end()) continue;
        if (ignoreLasers && (e->type().isA(game::LaserKnee::staticType()) || e->type().isA(game::SteamObstacle::staticType())))
            continue;
        if (!result || e->priority > result->priority) result = e;
    }
    return {result && result->isActive, result};
}

inline ScanAnswer askRegistry(game::ObstacleContainer& registry, engine::Vec2 pos, bool ignoreLasers = false,
                              std::span<game::AObstacle* const> exceptions = {}) {
    ScanAnswer a;
    a.answer = registry.checkIfObstacle(pos, a.found, ignoreLasers, exceptions);
    return a;
}

}  // namespace boardtest
