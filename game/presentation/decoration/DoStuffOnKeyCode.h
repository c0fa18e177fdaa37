#pragma once
// One line of a trial scene's keyboard table: a key by name ("Space", "F1", ...) and what it does.
#include <string>

#include "engine/reflect/Event.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct DoStuffOnKeyCode {
    HL_RECORD(DoStuffOnKeyCode)
    std::string keyCode;
    engine::Event Stuff;
};

}  // namespace game
