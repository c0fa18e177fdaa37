#pragma once
// What a colourable asks of its object's sprite animation to play a colour transition: the
// transition by name, with its "Material" slot bound to one renderer (whose material the
// transition tweens), or with no binding. The colourables sit below the animation code, so they
// reach it through this interface.
#include <string>

namespace engine {
class Object;
}

namespace game {

class IColorTransitionPlayer {
public:
    virtual ~IColorTransitionPlayer() = default;
    // `material` is the renderer the "Material" slot points at, or nullptr for no binding.
    virtual void playColorTransition(const std::string& trName, engine::Object* material) = 0;
};

}  // namespace game
