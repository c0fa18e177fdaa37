#pragma once
// The display names of level numbers; outlives scenes like the catalogue.
#include <string>
#include <vector>

#include "engine/object/PerWorld.h"
#include "engine/object/Component.h"
#include "game/progression/IndexAndName.h"

namespace game {

class ParseLevelToString : public engine::Component {
    HL_OBJECT(ParseLevelToString)
public:
    static inline engine::PerWorld<ParseLevelToString*> instance;

    // Left empty in a scene, it is read from the data table `catalogue` (list "names").
    std::vector<IndexAndName> LevelNames;
    std::string catalogue = "catalogue";

    // "???" for a number without a name.
    std::string Parse(int levelIndex) const;

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
