#pragma once
// What a board element asks of its object's sprite animation: take the art registered for an
// object name, and play a named transition (one that is already playing is left alone). The
// elements sit below the animation code, so they reach it through this interface.
#include <string>

namespace game {

class IElementAnimation {
public:
    virtual ~IElementAnimation() = default;
    virtual void uptodate(const std::string& objectName) = 0;
    virtual void playTransition(const std::string& trName) = 0;
};

}  // namespace game
