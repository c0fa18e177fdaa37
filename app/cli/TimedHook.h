#pragma once
// A small component for sample scenes run by the CLI: after `delayFrames` updates it fires its
// `onElapsed` hook once. It lets a scene show authored hooks and references at work without any
// game code.
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"

namespace cli {

class TimedHook : public engine::Component {
    HL_OBJECT(TimedHook)
public:
    int delayFrames = 1;
    engine::Event onElapsed;
    // Any object the hook is about; shown in the dump so that references can be checked.
    engine::Ref<engine::GameObject> subject;
    int fired = 0;

    void onUpdate() override;
    void Fire();

private:
    int frames_ = 0;
};

}  // namespace cli
