#pragma once
// The system's clipboard, where the platform has one a program may read: the desktop and web
// shells install it under this interface; a world without a window (the command-line tool,
// tests) has none, so ask with World::findService<Clipboard>() and offer another way when it is
// absent.
//
// The desktop reads the clipboard at once (readText). A browser answers later, and may refuse
// (the player said no, or the page is not on a secure address): ask with requestText, whose
// answer comes at the start of a frame, never in the middle of one.
#include <functional>
#include <string>

#include "engine/object/WorldService.h"

namespace engine {

class Clipboard : public WorldService {
public:
    // ok: `text` is the clipboard's text (possibly empty); not ok: `text` says why there is none.
    using Answer = std::function<void(bool ok, const std::string& text)>;

    // The clipboard's text now; false when it holds none or cannot be read at once.
    virtual bool readText(std::string& out) = 0;
    // Asks for the clipboard's text; `answer` runs once. Where the clipboard reads at once (the
    // default) it runs before this returns.
    virtual void requestText(Answer answer) {
        std::string text;
        const bool read = readText(text);
        answer(read, read ? text : std::string("the clipboard holds no text"));
    }
};

}  // namespace engine
