/*
 * Decodes a shared code, then installs the level, and answers with that level's scene name; if
 * either step fails, it answers with the editor's, leaving the error to be shown there.
 */
#include "game/editor/LevelLink.h"

#include "engine/core/Log.h"
#include "game/editor/EditorDoor.h"
#include "game/editor/LevelCode.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/LevelSceneWriter.h"

namespace game {

std::string LevelLink::open(engine::World& world, const std::string& code) {
    LevelDesign design;
    std::string error;
    if (LevelCode::decode(code, design, error) && LevelSceneWriter::install(world, design, error)) {
        // The design is encoded afresh, so the kept code is this program's own form.
        LevelEditor::keepMyLevel(world, LevelCode::encode(design));
        return LevelSceneWriter::kSceneName;
    }
    engine::Log::warning("the level link: " + error);
    LevelEditor::showOnOpen(world, error);
    return EditorDoor::kEditorScene;
}

}  // namespace game
