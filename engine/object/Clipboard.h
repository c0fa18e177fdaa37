#pragma once
// The system's clipboard, where the platform has one a program may read: the desktop shell
// installs it under this interface; a world without a window (the command-line tool, tests)
// has none, so ask with World::findService<Clipboard>() and offer another way when it is absent.
#include <string>

#include "engine/object/WorldService.h"

namespace engine {

class Clipboard : public WorldService {
public:
    // The clipboard's text; false when it holds none or cannot be read.
    virtual bool readText(std::string& out) = 0;
};

}  // namespace engine
