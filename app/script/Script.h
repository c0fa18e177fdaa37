#pragma once
// Scripts for `halflight-cli run`: one command per line, `#` starts a comment.
//   frames N | seconds T | settle [MAX_FRAMES] | tap X Y | tap-object PATH | drag X1 Y1 X2 Y2 [FRAMES] | key NAME
//   store-set KEY int|float|string VALUE | resize W H | load SCENE | dump [LABEL] | quit
// The whole script is checked before anything runs, so a typo on line 40 costs no time.
#include <cstddef>
#include <string>
#include <vector>

namespace cli {

// The bounds every number of a script and of the options is checked against.
// The largest screen side, in pixels.
constexpr int kMaxScreenSide = 8192;
// The most frames one command or option may step (`--frames`, `frames`, `settle`, a drag's
// frames): about 46 hours at 60 frames a second.
constexpr int kMaxFrames = 10'000'000;
// The largest board coordinate, in world units, a tap or a drag may name (a board is a few units).
constexpr double kMaxBoardCoordinate = 1e6;
// The largest script file that is read.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;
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
