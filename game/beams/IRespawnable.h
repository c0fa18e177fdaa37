#pragma once

namespace game {

// A component of a pooled object. The pool calls Respawn when the object is taken fresh,
// CopyFrom when it is taken as a copy of a live object (`source` is a component of exactly the
// same type on that object), and PostDestroy every half second while the object sits free.
class IRespawnable {
public:
    virtual ~IRespawnable() = default;
    virtual void Respawn() = 0;
    virtual void CopyFrom(IRespawnable& source) = 0;
    virtual void PostDestroy() = 0;
};

}  // namespace game
