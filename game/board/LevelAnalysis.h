#pragma once
// What makes a level a puzzle, measured on its whole state graph: every board the player can
// reach from the start, each explored once through the board API in fast mode, with every move
// between them kept. Everything else is read off that graph:
//
//   par              the fewest moves of any win (breadth first from the start);
//   shortestWins     the move sequences of that length that win (paths counted along the layers);
//   winningBoards    the distinct won boards those sequences end on;
//   orderMatters     whether some ordering of a shortest win's moves fails: the shortest wins are
//                    fewer than the orderings of their move multisets;
//   trapShare        of the moves open at the start, the share that begins a shortest win;
//   random play      seeded walks of a uniform random tapper on the graph (no settling per
//                    step), each cut off at a cap, their median and mean length;
//   dead pieces      pieces that no shortest win moves, and whether each tempts: some move of it,
//                    somewhere in the graph, changes what a lamp or receiver shows;
//   mechanics        from the scene's elements, the kinds of move the player has, and what the
//                    boards that win at par show (a black hole tinting a beam, beams of two
//                    colours meeting at a lamp);
//   routeColours     whether, with the casters in the same colours, one board lights a lamp or
//                    receiver in a colour wanted of it and another in one that is not: the route
//                    (a mirror, a mix, steam, a tint) decides the colour, not only a pick.
//
// A win is the level manager's own: the board is settled and judged as the solver's is. The
// analysis then takes the win back in its world (the win flag, the blocked clicks, the win
// sequence that would end the level) so that the rest of the graph can be explored in the same
// world; such a world is a measuring tool afterwards, not a level to play on.
//
// The graph is bounded by `maxStates`; when the bound is hit the figures are those of the part
// explored and `complete` is false. The same level, limits and seed give the same figures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

struct AnalysisLimits {
    size_t maxStates = 1000000;
    int walks = 200;
    uint64_t seed = 1;
    size_t walkCap = 100000;  // moves after which a random walk is given up (and counted at the cap)
};

struct DeadPiece {
    std::string name;  // the object the player touches
    bool tempts = false;
};

struct LevelAnalysisReport {
    bool ok = false;
    std::string error;

    size_t states = 0;  // distinct settled boards, the start included
    size_t moves = 0;   // edges of the graph: (board, move) pairs that apply
    bool complete = true;

    int par = -1;  // -1: no win was found
    uint64_t shortestWins = 0;  // saturates at the largest value
    size_t winningBoards = 0;
    size_t winningStates = 0;  // won boards at any depth
    bool orderMatters = false;
    bool orderKnown = true;  // false when the move multisets were too many to follow
    uint64_t orderings = 0;  // orderings of the shortest wins' move multisets, saturating
    double trapShare = 0.0;
    size_t openingMoves = 0;

    double randomMedian = 0.0;
    double randomMean = 0.0;
    int walks = 0;
    size_t walksCapped = 0;      // walks cut off at the cap (counted at the cap)
    size_t walksStranded = 0;    // walks that reached an unexplored board (an incomplete graph)

    std::vector<DeadPiece> deadPieces;
    std::vector<std::string> mechanics;  // in the order of LevelAnalysis::mechanicNames()
    bool routeColours = false;
    double seconds = 0.0;
};

class LevelAnalysis {
public:
    // `world` holds the level loaded and settled (as for a solve). It is switched to fast mode
    // and left as a measuring tool (see above).
    static LevelAnalysisReport analyse(engine::World& world, const AnalysisLimits& limits);

    // Every mechanic the analysis names, in the order reports list them.
    static const std::vector<std::string>& mechanicNames();
};

}  // namespace game
