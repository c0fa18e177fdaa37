#pragma once
// The levels of the catalogue (data/catalogue.json) in the order it lists them, for the verbs
// that go through every level.
#include <string>
#include <vector>

namespace cli {

struct CatalogueLevel {
    int index = 0;
    std::string scene;
    std::string name;
    int par = 0;  // stored with the entry; 0 when it has none
};

bool readCatalogue(const std::string& contentDir, std::vector<CatalogueLevel>& out, std::string& error);

// The scene a command-line LEVEL names: a catalogue number ("12", "-1") or a scene name as it
// stands. Empty with `error` for a number the catalogue does not have.
std::string sceneForLevel(const std::string& level, const std::vector<CatalogueLevel>& levels, std::string& error);
bool isLevelNumber(const std::string& level);

}  // namespace cli
