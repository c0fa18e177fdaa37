#pragma once
// What the fuzz harnesses share: a scratch content folder holding a copy of the game's templates
// and data (so a fuzzed scene can use `Boot`, `LevelShell` and the board pieces), and a world set
// up as the game sets it up, minus the sounds, with the log silenced.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace fuzz {

class FuzzContent {
public:
    // A fresh folder under the temporary directory named after the harness; removed at exit.
    explicit FuzzContent(const std::string& harness);
    ~FuzzContent();
    FuzzContent(const FuzzContent&) = delete;
    FuzzContent& operator=(const FuzzContent&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // Writes `size` bytes as the file `relative` of the folder.
    void write(const std::string& relative, const uint8_t* data, size_t size) const;
    // A world set up on this folder (memory store, no sounds), ready to load a scene.
    std::unique_ptr<engine::World> world() const;

private:
    std::filesystem::path dir_;
};

// Frames a harness steps after loading, at the game's 1/60 s.
void stepFrames(engine::World& world, int frames);

}  // namespace fuzz
