#pragma once
// Checks a whole content directory: loads every scene and every template into a scratch world of
// its own (headless, nothing rendered) and collects every problem: syntax errors with their line,
// unknown component types and fields, values of the wrong type or out of range, unknown enum
// names, dangling or ill-typed references, event hooks naming a method their target lacks or
// passing the wrong kind of argument, unknown templates and template cycles.
// Subsystems add checks of their own authored rules with addRule; each runs on every loaded scene.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentReport.h"

namespace engine {

class World;

class ContentValidator {
public:
    using Report = ContentReport;
    // Problems a rule adds without a file are put down to the scene being checked.
    using Rule = std::function<void(World&, Report&)>;

    explicit ContentValidator(std::string directory = HALFLIGHT_CONTENT_DIR);

    // Registers a check for every validator (game code registers from static initialisers).
    static void addRule(std::string name, Rule rule);
    // For checks that live only as long as their owner (tests, tools).
    static void removeRule(const std::string& name);

    Report run();

private:
    struct NamedRule {
        std::string name;
        Rule rule;
    };
    static std::vector<NamedRule>& rules();

    std::string directory_;
};

}  // namespace engine
