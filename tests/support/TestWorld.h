#pragma once
// A world for tests: steps frames with a fixed clock and builds objects in code.
#include <string>

#include "engine/object/World.h"

namespace testsupport {

class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    engine::World& world() { return world_; }
    engine::World* operator->() { return &world_; }

    // Steps `count` frames of `dt` seconds each.
    void step(int count = 1, float dt = kFrame) {
        for (int i = 0; i < count; ++i) world_.frame(dt);
    }
    // Steps whole frames until at least `seconds` of wall time have passed; returns the frame count.
    int stepSeconds(float seconds, float dt = kFrame);

    engine::GameObject& make(std::string name, engine::GameObject* parent = nullptr) {
        return world_.createGameObject(std::move(name), parent);
    }
    template <class T>
    T& makeWith(std::string name, engine::GameObject* parent = nullptr) {
        return make(std::move(name), parent).AddComponent<T>();
    }

private:
    engine::World world_;
};

}  // namespace testsupport
