#pragma once
// Reads a list out of an authored data table (content/data/<name>.json) into reflected records.
// Template references "$Template", "$Template/child" and "$Template:Type" become the template
// objects the game copies; references to scene objects have no meaning in a table and are
// reported. Every problem is one log line naming the file, the entry and what is wrong.
#include <string>
#include <vector>

#include "engine/reflect/Codec.h"

namespace engine {
class ContentLibrary;
class World;
}

namespace game {

class CatalogueData {
public:
    // The content library behind the world's scenes, or nullptr when scenes come from elsewhere.
    static engine::ContentLibrary* library(engine::World& world);

    // False (and `out` untouched) when the table or its member cannot be read; problems with
    // single entries are logged and reading goes on.
    template <class T>
    static bool read(engine::World& world, const std::string& table, const std::string& member, std::vector<T>& out,
                     std::vector<std::string>* problems = nullptr) {
        return readInto(world, table, member, engine::codecFor<std::vector<T>>(), &out, problems);
    }

private:
    static bool readInto(engine::World& world, const std::string& table, const std::string& member,
                         const engine::ValueCodec& codec, void* out, std::vector<std::string>* problems);
};

}  // namespace game
