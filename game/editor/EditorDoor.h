#pragma once
// The map's ways into the editor ("Create") and to the list of the player's own levels ("My
// levels"): hooks that load those scenes.
#include "engine/object/Component.h"

namespace game {

class EditorDoor : public engine::Component {
    HL_OBJECT(EditorDoor)
public:
    static constexpr const char* kEditorScene = "Editor";
    void Open();
    void OpenMyLevels();
};

}  // namespace game
