#include "game/manipulation/ControllerPieces.h"

#include <span>

#include "engine/reflect/TypeInfo.h"
#include "game/beams/AObstacle.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/beams/ObstacleContainer.h"
#include "game/colour/AColorableObject.h"
#include "game/presentation/animationcontroller.h"
#include "game/presentation/audiodata.h"

namespace game {

engine::GameObject* ControllerPieces::picture(AObstacle* element) {
    if (!element) return nullptr;
    if (engine::GameObject* drawn = element->myTransform.get()) return drawn;
    return &element->gameObject();
}

engine::Vec2 ControllerPieces::drawnPosition(AObstacle* element) {
    engine::GameObject* drawn = picture(element);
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
    if (!own || own == colourable) return;
    own->associatedObjects.emplace_back(colourable);
}

void ControllerPieces::setBatchingKey(engine::GameObject& piece, const std::string& key) {
    // Reached by its reflected key so that pieces batch whichever batching controller they carry.
    engine::Component* batching = piece.GetComponent("ASetPassCallsController");
    if (!batching) return;
    const engine::FieldInfo* field = batching->type().findField("GroupIndex");
    if (!field || field->codec->typeName != "string") return;
    *static_cast<std::string*>(field->address(static_cast<engine::Object*>(batching))) = key;
}

bool ControllerPieces::isOccupied(engine::Vec2 position, AObstacle* const* exceptions, size_t count) {
    ObstacleContainer* registry = ObstacleContainer::instance;
    if (!registry) return false;
    AObstacle* found = nullptr;
    return registry->checkIfObstacle(position, found, true, std::span<AObstacle* const>(exceptions, count));
}

void ControllerPieces::recalculateAll() {
    if (ModifiableObjectsContainer* scheduler = ModifiableObjectsContainer::instance) scheduler->RecalculateAll();
}

}  // namespace game
