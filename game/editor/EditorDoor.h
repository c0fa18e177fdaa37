#pragma once
// The map's way into the editor ("Create"): a hook that loads the editor scene.
#include "engine/object/Component.h"

namespace game {

class EditorDoor : public engine::Component {
    HL_OBJECT(EditorDoor)
public:
    static constexpr const char* kEditorScene = "Editor";
    void Open();
};

}  // namespace game
