/*
 * Keeps the registered verbs in one list sorted by name, filled by static initialisers across
 * files and searched linearly.
 */
#include "app/cli/Command.h"

#include <algorithm>

namespace cli {
namespace {

// The local static is built on first use, so registration works in whatever order files
// initialise.
std::vector<Command>& table() {
    static std::vector<Command> commands;
    return commands;
}

}  // namespace

void CommandTable::add(Command command) {
    auto& commands = table();
    commands.push_back(std::move(command));
    std::sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
}

const Command* CommandTable::find(const std::string& name) {
    for (const Command& c : table())
        if (c.name == name) return &c;
    return nullptr;
}

const std::vector<Command>& CommandTable::all() { return table(); }

}  // namespace cli
