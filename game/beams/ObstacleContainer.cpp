/*
 * Keeps the list of board elements and the cell index in step, answers which element holds a
 * position, and builds the border out of cloned walls. Elements enter and leave through add and
 * remove, which update both structures. A lookup refreshes the index first unless a Walk is open,
 * in which case the refresh made at its start serves. UpdateCorners takes the old border out
 * before it places the new one, and asks for a recalculation only when it replaced something.
 */
#include "game/beams/ObstacleContainer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/beams/AObstacle.h"
#include "game/beams/LasersMath.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/beams/SolidObstacle.h"

namespace game {


HL_REGISTER_OBJECT(ObstacleContainer, engine::Component) {
    type.field<&ObstacleContainer::corner1>("corner1");
    type.field<&ObstacleContainer::corner2>("corner2");
    type.field<&ObstacleContainer::corner3>("corner3");
    type.field<&ObstacleContainer::corner4>("corner4");
    type.field<&ObstacleContainer::BorderObject>("BorderObject");
    type.field<&ObstacleContainer::BorderRadius>("BorderRadius");
    type.field<&ObstacleContainer::BorderNormalRadius>("BorderNormalRadius");
    type.field<&ObstacleContainer::BorderDiagonalRadius_X>("BorderDiagonalRadius_X");
    type.field<&ObstacleContainer::BorderDiagonalRadius_Y>("BorderDiagonalRadius_Y");
    type.field<&ObstacleContainer::borderWalls>("borderWalls");
    type.method<&ObstacleContainer::UpdateCorners>("UpdateCorners");
}

void ObstacleContainer::onCreate() { instance = this; }

void ObstacleContainer::onDestroy() {
    // Clears the pointer only if it is still its own, so a registry created later stays in place
    // when an older one goes.
    if (instance == this) instance = nullptr;
}

void ObstacleContainer::add(AObstacle& obstacle) {
    std::vector<AObstacle*>& list = obstacles;
    if (std::find(list.begin(), list.end(), &obstacle) == list.end()) list.push_back(&obstacle);
    // Filed again even when it was registered already: it registers again from a new place.
    lattice->add(obstacle);
}

void ObstacleContainer::remove(AObstacle& obstacle) {
    std::vector<AObstacle*>& list = obstacles;
    auto it = std::find(list.begin(), list.end(), &obstacle);
    // An element that is not listed leaves the index untouched, so removing it twice does no harm.
    if (it == list.end()) return;
    list.erase(it);
    lattice->remove(obstacle);
}

ObstacleContainer::Walk::Walk() {
    ObstacleLattice& index = lattice;
    // Walks can nest: the count goes up each time, but only the outermost one refreshes.
    if (index.walking++ == 0) index.refresh(obstacles);
}

ObstacleContainer::Walk::~Walk() { --lattice->walking; }

bool ObstacleContainer::checkIfObstacle(engine::Vec2 pos, AObstacle*& foundObstacle) {
    return checkIfObstacle(pos, foundObstacle, false, {});
}

bool ObstacleContainer::checkIfObstacle(engine::Vec2 pos, AObstacle*& foundObstacle,
                                        std::span<AObstacle* const> exceptions) {
    return checkIfObstacle(pos, foundObstacle, false, exceptions);
}

bool ObstacleContainer::checkIfObstacle(engine::Vec2 pos, AObstacle*& foundObstacle, bool ignoreLasers,
                                        std::span<AObstacle* const> exceptions) {
    ObstacleLattice& index = lattice;
    // Outside a walk an element may have moved since the last lookup, so its filing is brought up
    // to date first.
    if (index.walking == 0) index.refresh(obstacles);
    AObstacle* result = index.find(pos, ignoreLasers, exceptions);
    foundObstacle = result;
    return result && result->isActive;
}

// Places walls from one corner up to, but not on, the next, because the following side starts
// there. From x = -1 to 1 in steps of 0.5 the walls stand at -1, -0.5, 0 and 0.5. Returns how many
// were placed.
int ObstacleContainer::placeBorderWalk(engine::Vec2 from, engine::Vec2 to, engine::Vec2 step, bool alongX,
                                       float diagonalRadius) {
    engine::GameObject* border = BorderObject.get();
    int placed = 0;
    for (int n = 0;; ++n) {
        // Computed from n instead of added up, so rounding errors don't build up along a side.
        const engine::Vec2 p = from + step * static_cast<float>(n);
        if (alongX ? LasersMath::areEqual(p.x, to.x) : LasersMath::areEqual(p.y, to.y)) break;
        // A side that steps past its corner would go on for good without this limit: from 0 to
        // 1.25 in halves, 1 and 1.5 both miss by 0.25.
        if (n >= kMaxBorderCells) {
            engine::Log::warning("ObstacleContainer: a border side never reaches its corner; stopped after " +
                                 std::to_string(kMaxBorderCells) + " walls (check the board corners)");
            break;
        }
        // Without a template the walk still runs to its end, so a bad corner is reported all the
        // same.
        if (!border) continue;
        engine::GameObject& wall = world().cloneDetached(*border);
        // Placement and radii are set before the wall is activated and attached, so it joins the
        // world complete.
        wall.transform().localPosition = {p.x, p.y, 0.0f};
        wall.transform().localEulerAngles = {};
        if (auto* solid = wall.GetComponent<SolidObstacle>()) {
            solid->Radius = BorderRadius;
            solid->NormalRadius = BorderNormalRadius;
            solid->DiagonalRadius = diagonalRadius;
        }
        wall.SetActive(true);
        world().attach(wall);
        borderWalls.emplace_back(&wall);
        ++placed;
    }
    return placed;
}

bool ObstacleContainer::removeBorder() {
    bool removed = false;
    for (const engine::Ref<engine::GameObject>& wall : borderWalls) {
        engine::GameObject* object = wall.get();
        if (!object) continue;
        // Unlisted here because the objects outlive this call; otherwise lookups would find the
        // old walls beside the new ones.
        for (AObstacle* element : object->GetComponents<AObstacle>()) remove(*element);
        world().Destroy(*object);
        removed = true;
    }
    borderWalls.clear();
    return removed;
}

void ObstacleContainer::UpdateCorners() {
    const bool replaced = removeBorder();
    if (!BorderObject) engine::Log::warning("ObstacleContainer: no BorderObject template; the board has no border");
    // The step directions are fixed, so the corners must run top left, top right, bottom right,
    // bottom left. Corners (-4,3), (4,3), (4,-3) and (-4,-3) give 16 + 12 + 16 + 12 = 56 walls.
    placeBorderWalk(corner1, corner2, {0.5f, 0.0f}, true, BorderDiagonalRadius_X);
    placeBorderWalk(corner2, corner3, {0.0f, -0.5f}, false, BorderDiagonalRadius_Y);
    placeBorderWalk(corner3, corner4, {-0.5f, 0.0f}, true, BorderDiagonalRadius_X);
    placeBorderWalk(corner4, corner1, {0.0f, 0.5f}, false, BorderDiagonalRadius_Y);
    if (replaced && ModifiableObjectsContainer::instance) ModifiableObjectsContainer::instance->RecalculateAll();
}

}  // namespace game
