#pragma once
// The state dump of a level world with what only the waiting decides taken out: times and frame
// counts, the fading copies of the last picture, and which pooled clone draws which segment
// (the pool hands out whichever clone is free). What is left is the board and its picture.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace boardtest {

nlohmann::ordered_json boardDump(engine::World& world);
// Up to `limit` differences as "op path: value" lines; empty when the dumps are equal.
std::string differences(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b, int limit = 12);

}  // namespace boardtest
