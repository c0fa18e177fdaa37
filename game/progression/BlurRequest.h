#pragma once
// Asks the board blur for an overlay, keyed by the asking component, through the scene's blur
// manager when it has one.
namespace engine {
class Component;
}

namespace game {

class BlurRequest {
public:
    static void request(const engine::Component& requester, bool blurred);
    static void revert(const engine::Component& requester);
};

}  // namespace game
