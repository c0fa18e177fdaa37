#pragma once
// Base of every board element a beam can meet. An element sits on one lattice cell, faces one
// of the eight beam directions, and answers the beam walk's questions: which beams leave it
// after a hit, where an arriving beam visibly stops and where leaving beams start.
#include <cstdint>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/beams/HitDirections.h"
#include "game/beams/IMonitorDisabling.h"
#include "game/beams/IRespawnable.h"

namespace game {

class AColorableObject;
class Laser;

class AObstacle : public engine::Component, public virtual IMonitorDisabling, public IRespawnable {
    HL_OBJECT(AObstacle)
public:
    uint8_t priority = 0;
    engine::Vec2 Position{};
    engine::Vec2 Rotation{};
    engine::Ref<engine::GameObject> myTransform;
    engine::Ref<AColorableObject> ColorController;
    std::vector<engine::Ref<Laser>> incomingLasers_value;
    std::vector<engine::Ref<Laser>> outcomingLasers_value;
    bool isActive = true;
    bool disabled = false;

    bool isDisabled() override { return disabled; }
    void Respawn() override;
    void CopyFrom(IRespawnable& source) override;
    void PostDestroy() override {}
    virtual HitDirections Hit(engine::Vec2 direction, int32_t depthIndex) = 0;
    // The final pass's question; `linkingLasersPoints` arrives empty and may be filled with a
    // polyline drawn as one extra segment leaving the element.
    virtual HitDirections Hit(engine::Vec2 direction, std::vector<engine::Vec2>& linkingLasersPoints, int32_t depthIndex) = 0;
    virtual engine::Vec2 GetHitPosition(engine::Vec2 direction) { (void)direction; return Position; }
    virtual engine::Vec2 GetOriginPosition(engine::Vec2 direction) { (void)direction; return Position; }
    virtual engine::Vec2 GetVisualOriginPosition(engine::Vec2 direction, engine::Vec2 coordinate) {
        (void)direction;
        (void)coordinate;
        return Position;
    }
    virtual std::vector<engine::Ref<Laser>>& incomingLasers() { return incomingLasers_value; }
    virtual void incomingLasers(std::vector<engine::Ref<Laser>> value) { incomingLasers_value = std::move(value); }
    virtual std::vector<engine::Ref<Laser>>& outcomingLasers() { return outcomingLasers_value; }
    virtual void outcomingLasers(std::vector<engine::Ref<Laser>> value) { outcomingLasers_value = std::move(value); }
    virtual void ReInitializeTransform();

    void onCreate() override { Initialize(); }
    void onDestroy() override { Destroy(); }
    void onEnable() override { disabled = false; }
    void onDisable() override { disabled = true; }

    void Initialize();
    void Destroy();
    void Reset();

    // Whether the element is a caster, steam, a prism or a steam machine, asked by the colour
    // walk at every visit; the type never changes, so it is looked up once.
    bool isCasterElement() const { return kindFlags() & kCasterKind; }
    bool isSteamElement() const { return kindFlags() & kSteamKind; }
    bool isPrismElement() const { return kindFlags() & kPrismKind; }
    bool isSteamMachineElement() const { return kindFlags() & kMachineKind; }

protected:
    AObstacle() = default;
    // The three-radius rule shared by walls, lamps and other blocking elements: a beam stops
    // `NormalRadius` short when it crosses the facing, `Radius` when it runs along it, and
    // `DiagonalRadius` otherwise.
    engine::Vec2 threeRadiusHit(engine::Vec2 direction, float Radius, float NormalRadius, float DiagonalRadius,
                                bool exactNormalTest = false) const;
    void readTransform();
    // Element kinds call this from their enable and disable hooks. A deactivated element is off
    // the board (the registry and the casters skip it; it drops its beams and falls back to its
    // default colour), so the beams are rebuilt when it goes and when it comes back; the first
    // enabling, as the element is created, is no change. Pooled markers do not call it: the beam
    // manager takes and returns them inside a recalculation.
    void presenceChanged(bool enabled);
    // Appends to / removes from the recalculation registry.
    void registerRecalculatable();
    void unregisterRecalculatable();

private:
    static constexpr uint8_t kCasterKind = 1, kSteamKind = 2, kPrismKind = 8, kMachineKind = 16, kKnownKind = 4;
    uint8_t kindFlags() const {
        if (!(kindFlags_ & kKnownKind)) kindFlags_ = findKind();
        return kindFlags_;
    }
    uint8_t findKind() const;
    mutable uint8_t kindFlags_ = 0;

    friend class ObstacleLattice;
    friend class ColourWalk;
    // The element's place among the elements of the colour walk being planned (ColourWalk),
    // valid while `colourWalkStamp_` is that walk's.
    uint32_t colourWalkSlot_ = 0;
    uint32_t colourWalkStamp_ = 0;
    // Where the registry's lattice index has filed this element, and its place in the order of
    // registration (ties between equal priorities go to the earlier one).
    uint64_t latticeCell_ = 0;
    uint64_t latticeOrder_ = 0;
    uint64_t latticePosition_ = 0;  // the bits of `Position` when it was filed
    bool latticeFiled_ = false;
    bool everEnabled_ = false;
};

}  // namespace game
