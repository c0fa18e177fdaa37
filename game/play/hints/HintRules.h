#pragma once
// The authoring rules of a level's hint, checked by the content validator: every step names its
// element, has an instruction, and says where the element must go or which way it must point
// when it watches that; a hint lists no missing steps.
#include <string>
#include <vector>

namespace engine {
class World;
class ContentReport;
}  // namespace engine

namespace game {

class TipsController;

class HintRules {
public:
    // What is wrong with one step, as "field: problem" lines; empty when it can be followed.
    static std::vector<std::string> problems(const TipsController& step);
    static void check(engine::World& world, engine::ContentReport& report);
};

}  // namespace game
