#pragma once
// The device's vibration motor, where there is one (a phone's browser): the platform shell fills
// in `device`, and `pulse` does nothing without it. A pattern is milliseconds on, off, on ...
#include <functional>
#include <vector>

#include "engine/object/WorldService.h"

namespace engine {

class World;

class Vibration final : public WorldService {
public:
    explicit Vibration(World&) {}
    std::function<void(const std::vector<int>&)> device;

    bool available() const { return static_cast<bool>(device); }
    void pulse(const std::vector<int>& pattern) const {
        if (device && !pattern.empty()) device(pattern);
    }
};

}  // namespace engine
