#include "game/editor/EditorDoor.h"

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "game/progression/SceneContainer.h"

namespace game {

void EditorDoor::Open() {
    if (SceneContainer::instance) SceneContainer::instance->LoadScene(kEditorScene, 0.0f);
    else world().loadSceneAsync(kEditorScene);
}

HL_REGISTER_OBJECT(EditorDoor, engine::Component) { type.method<&EditorDoor::Open>("Open"); }

}  // namespace game
