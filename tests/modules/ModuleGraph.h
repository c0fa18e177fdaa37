#pragma once
// The module graph as CMake declares it (module-graph.json, written at configure time by
// halflight_module) and the check of the source tree against it: every include of a project
// header stays inside the including module's dependencies (direct or through other modules),
// no two modules include each other round a cycle, and every component a module reaches by its
// type name lives in its dependencies or is listed in its CALLS_BY_NAME.
#include <filesystem>
#include <string>
#include <vector>

namespace modulegraph {

struct Module {
    std::string name;
    std::vector<std::string> dirs;  // folders relative to the root; each folder's files, not below
    std::vector<std::string> deps;
    // "module:Type": a component of `module` found or called by its type name.
    std::vector<std::string> callsByName;
};

struct Graph {
    std::filesystem::path root;
    std::vector<Module> modules;
};

// Throws std::runtime_error naming the file when it is missing or malformed.
Graph readGraph(const std::filesystem::path& file);

// One line per fault, naming the file, what it includes or calls, and the rule it breaks;
// empty when the tree keeps to its graph.
std::vector<std::string> check(const Graph& graph);

}  // namespace modulegraph
