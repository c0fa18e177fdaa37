#pragma once
// Scripts for `halflight-cli run`: one command per line, `#` starts a comment.
//   frames N | seconds T | settle [MAX_FRAMES] | tap X Y | tap-object PATH | drag X1 Y1 X2 Y2 [FRAMES] | key NAME
//   store-set KEY int|float|string VALUE | resize W H | load SCENE | dump [LABEL] | quit
// The whole script is checked before anything runs, so a typo on line 40 costs no time.
#include <string>
#include <vector>

namespace cli {

// The largest screen side, in pixels, a script or an option may ask for.
constexpr int kMaxScreenSide = 8192;
// "WxH" (as in --size) into a width and a height, each 1 to kMaxScreenSide; false otherwise.
bool parseScreenSize(const std::string& text, int& width, int& height);

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
};

struct Script {
    std::vector<ScriptCommand> commands;

    // False with `error` = "FILE:LINE: what" on the first malformed line.
    static bool parse(const std::string& text, const std::string& fileName, Script& out, std::string& error);
    // Reads and parses the file. False with `error`; `unreadable` tells a missing file from a bad line.
    static bool load(const std::string& path, Script& out, std::string& error, bool* unreadable = nullptr);
};

}  // namespace cli
