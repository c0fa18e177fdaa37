/*
 * Loads the editor or the level list through the scene container when one is registered, and
 * otherwise asks the world to load the scene, so both hooks work without a container.
 */
#include "game/editor/EditorDoor.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/editor/MyLevelsList.h"
#include "game/progression/SceneContainer.h"

namespace game {

void EditorDoor::Open() {
    if (SceneContainer::instance) SceneContainer::instance->LoadScene(kEditorScene, 0.0f);
    else world().loadSceneAsync(kEditorScene);
}

void EditorDoor::OpenMyLevels() {
    if (SceneContainer::instance) SceneContainer::instance->LoadScene(MyLevelsList::kScene, 0.0f);
    else world().loadSceneAsync(MyLevelsList::kScene);
}

HL_REGISTER_OBJECT(EditorDoor, engine::Component) {
    type.method<&EditorDoor::Open>("Open");
    type.method<&EditorDoor::OpenMyLevels>("OpenMyLevels");
}

}  // namespace game
