#pragma once

namespace game {

// Something that offers a scroll speed for another component to move by (the map's drag).
class directionProvider {
public:
    virtual ~directionProvider() = default;
    virtual float direction() const = 0;
    virtual void direction(float value) = 0;
};

}  // namespace game
