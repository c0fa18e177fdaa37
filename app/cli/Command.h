#pragma once
// The verbs of halflight-cli. Each verb lives in a file of its own and registers itself:
//
//   static const cli::RegisterCommand kRegistered{{"run", "run SCENE [--script FILE] ...", &runCommand}};
//
// `run` receives the arguments after the verb and returns the process exit code.
#include <string>
#include <vector>

namespace cli {

struct Command {
    std::string name;
    std::string usage;  // one line
    int (*run)(const std::vector<std::string>& args) = nullptr;
};

class CommandTable {
public:
    static void add(Command command);
    static const Command* find(const std::string& name);
    static const std::vector<Command>& all();
};

struct RegisterCommand {
    explicit RegisterCommand(Command command) { CommandTable::add(std::move(command)); }
};

// Exit codes shared by the verbs.
constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;  // the verb ran and found problems (validate)
constexpr int kExitUsage = 2;     // bad arguments, unknown verb, malformed script
constexpr int kExitFailed = 3;    // a file could not be read or written, a scene did not load

}  // namespace cli
