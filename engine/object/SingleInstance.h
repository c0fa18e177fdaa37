#pragma once
// The rule of managers that live for the whole run: the first one becomes the single `instance`
// and its root object is kept across scene changes; a copy that a later scene brings along
// destroys its own object.
#include "engine/object/Component.h"
#include "engine/object/World.h"

namespace engine {

// True when `self` is (now) the instance; false for a later copy, whose object is on its way out.
// `instance` is a `T*` or a `PerWorld<T*>` (one instance per world).
template <class Slot, class T>
bool keepSingleInstance(Slot& instance, T& self) {
    T* current = instance;
    if (current && current != &self) {
        self.world().Destroy(self.gameObject());
        return false;
    }
    instance = &self;
    self.gameObject().root().keepAcrossScenes();
    return true;
}

}  // namespace engine
