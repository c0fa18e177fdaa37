/*
 * Shared steps of the movement controllers: finding the object an element is drawn with, deciding
 * whether a cell is free, and giving created pieces the element's colour and a batching key.
 * Sound, obstacles and recalculation are reached through static instances; where one is absent the
 * call does nothing, or the cell counts as free. Occupancy is asked before a move is committed,
 * while reinitializeAtLanding belongs after it, once the picture's tween has been set up.
 */
#include "game/manipulation/ControllerPieces.h"

#include <span>
#include <string>
#include <vector>

#include "engine/reflect/TypeInfo.h"
#include "game/beams/AObstacle.h"
#include "game/beams/BlackHolePoint.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/beams/ObstacleContainer.h"
#include "game/beams/PlatformPoint.h"
#include "game/colour/AColorableObject.h"
#include "game/presentation/animation/animationcontroller.h"
#include "game/presentation/audio/audiodata.h"

namespace game {

engine::GameObject* ControllerPieces::picture(AObstacle* element) {
    if (!element) return nullptr;
    if (engine::GameObject* drawn = element->myTransform.get()) return drawn;
    return &element->gameObject();
}

engine::Vec2 ControllerPieces::drawnPosition(AObstacle* element) {
    engine::GameObject* drawn = picture(element);
    // No element gives (0, 0), which a caller cannot tell from an element drawn at the origin.
    return drawn ? drawn->transform().position().xy() : engine::Vec2{};
}

void ControllerPieces::playSound(const std::string& name) {
    if (AudioDataNamespace::audiodata* registry = AudioDataNamespace::audiodata::instance) registry->playAudio(name);
}

void ControllerPieces::spawn(engine::GameObject& object) {
    if (auto* animation = object.GetComponent<animationcontroller>()) animation->playTransition("Spawn", 0.5f);
}

void ControllerPieces::associate(AObstacle* element, engine::GameObject& piece) {
    associate(element, piece.GetComponentInChildren<AColorableObject>(true));
}

void ControllerPieces::associate(AObstacle* element, AColorableObject* colourable) {
    if (!element || !colourable) return;
    AColorableObject* own = element->ColorController.get();
    // An element is not linked to itself, and one without a colourable of its own links nothing.
    // Existing links are not searched, so associating the same piece twice lists it twice.
    if (!own || own == colourable) return;
    own->associatedObjects.emplace_back(colourable);
}

void ControllerPieces::setBatchingKey(engine::GameObject& piece, const std::string& key) {
    // Reached by its reflected key so that pieces batch whichever batching controller they carry.
    engine::Component* batching = piece.GetComponent("ASetPassCallsController");
    if (!batching) return;
    const engine::FieldInfo* field = batching->type().findField("GroupIndex");
    // The address carries no type, so the cast below is valid only for a field whose codec is
    // string.
    if (!field || field->codec->typeName != "string") return;
    *static_cast<std::string*>(field->address(static_cast<engine::Object*>(batching))) = key;
}

std::string ControllerPieces::batchingKey(const char* prefix, const engine::Component& mover) {
    // The parentheses build a std::string first, since prefix + ":" would add two pointers. Prefix
    // "Rail" on an object at path P gives "Rail:P".
    return prefix + (":" + mover.gameObject().path());
}

bool ControllerPieces::isOccupied(engine::Vec2 position, AObstacle* const* exceptions, size_t count) {
    ObstacleContainer* registry = ObstacleContainer::instance;
    if (!registry) return false;
    AObstacle* found = nullptr;
    return registry->checkIfObstacle(position, found, true, std::span<AObstacle* const>(exceptions, count));
}

bool ControllerPieces::isOccupied(const AObstacle* moved, engine::Vec2 position,
                                  const std::vector<engine::Ref<AObstacle>>& dependants, AObstacle* const* exceptions,
                                  size_t count) {
    // The centre's target is tested against the caller's exceptions alone; `moved` joins them only
    // for the cells below.
    if (isOccupied(position, exceptions, count)) return true;
    if (!moved) return false;
    // A cell may take the place its own group leaves, the centre's included.
    std::vector<AObstacle*> group(exceptions, exceptions + count);
    group.push_back(const_cast<AObstacle*>(moved));
    for (const engine::Ref<AObstacle>& ref : dependants) {
        const AObstacle* cell = ref.get();
        if (!cell || const_cast<AObstacle*>(cell)->isDisabled()) continue;
        const auto* point = dynamic_cast<const BlackHolePoint*>(cell);
        const auto* platform = dynamic_cast<const PlatformPoint*>(cell);
        // A dependant with another centre, or of another kind, does not keep its offset from
        // `moved`, so no target cell can be derived for it.
        const bool follows = (point && point->center.get() == moved) || (platform && platform->center.get() == moved);
        // A centre going from (2, 2) to (3, 2) with a cell at (3, 2) asks about (3, 2) + (1, 0) =
        // (4, 2). The offset needs the old moved->Position, so ask before writing the new one.
        if (follows && isOccupied(position + (cell->Position - moved->Position), group.data(), group.size())) return true;
    }
    return false;
}

void ControllerPieces::recalculateAll() {
    if (ModifiableObjectsContainer* scheduler = ModifiableObjectsContainer::instance) scheduler->RecalculateAll();
}

void ControllerPieces::reinitializeAtLanding(engine::GameObject* drawn, engine::Vec2 cell,
                                             const std::vector<engine::Ref<AObstacle>>& dependants) {
    // The picture's tween reads its start when it first advances, later in this frame, so the
    // picture can stand on its landing cell for the reading and go back unseen.
    const engine::Vec3 now = drawn ? drawn->transform().position() : engine::Vec3{};
    if (drawn) drawn->transform().setPosition({cell.x, cell.y, now.z});
    for (const engine::Ref<AObstacle>& dependant : dependants)
        if (AObstacle* other = dependant.get()) other->ReInitializeTransform();
    // Has to follow the last re-read and precede the tween's first advance, or the tween would
    // start on the landing cell and show no travel.
    if (drawn) drawn->transform().setPosition(now);
}

}  // namespace game
