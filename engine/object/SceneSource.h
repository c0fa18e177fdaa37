#pragma once
// Where scenes come from. The world asks the source to prepare a scene by name (parse and check
// it, without touching the world), then, when it is time, to build it into the world.
#include <memory>
#include <string>

namespace engine {

class World;

class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    // Creates the scene's objects in file order and activates them. Problems are logged by the
    // source; the world is never left half-built by an exception.
    virtual void instantiate(World& world) = 0;
};

class SceneSource {
public:
    virtual ~SceneSource() = default;
    // nullptr with `error` set when the scene does not exist or cannot be read.
    virtual std::unique_ptr<PreparedScene> prepare(const std::string& sceneName, std::string& error) = 0;
};

}  // namespace engine
