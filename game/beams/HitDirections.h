#pragma once
// The beams that leave an element after a hit: a short list kept inline, so that casting a
// picture does not touch the heap.
#include <cstddef>
#include <initializer_list>

#include "engine/core/Vec2.h"

namespace game {

class HitDirections {
public:
    static constexpr size_t kCapacity = 8;

    HitDirections() = default;
    HitDirections(std::initializer_list<engine::Vec2> directions) {
        for (engine::Vec2 d : directions) push_back(d);
    }

    void push_back(engine::Vec2 d) {
        if (count_ < kCapacity) items_[count_++] = d;
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    engine::Vec2 operator[](size_t i) const { return items_[i]; }
    const engine::Vec2* begin() const { return items_; }
    const engine::Vec2* end() const { return items_ + count_; }

private:
    engine::Vec2 items_[kCapacity]{};
    size_t count_ = 0;
};

}  // namespace game
