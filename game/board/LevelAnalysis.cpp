#include "game/board/LevelAnalysis.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>

#include "engine/object/World.h"
#include "game/beams/AObstacle.h"
#include "game/beams/BlackHolePoint.h"
#include "game/beams/Lamp.h"
#include "game/beams/Laser.h"
#include "game/beams/LaserCaster.h"
#include "game/beams/LaserKnee.h"
#include "game/beams/BlackHole.h"
#include "game/beams/PlatformPoint.h"
#include "game/beams/Prism.h"
#include "game/beams/SteamMachine.h"
#include "game/board/Board.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ColoredLaserReceiver.h"
#include "game/colour/GameData.h"
#include "game/play/Blob.h"
#include "game/play/LevelManager.h"

namespace game {
namespace levelanalysis {
namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();

uint64_t addSaturating(uint64_t a, uint64_t b) { return a > kMost - b ? kMost : a + b; }
uint64_t mulSaturating(uint64_t a, uint64_t b) { return a != 0 && b > kMost / a ? kMost : a * b; }

// The same walks on every machine and standard library: std::mt19937 is portable but its
// distributions are not.
struct SplitMix {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

int16_t colourOf(AColorableObject* colour) { return colour ? colour->currentColor() : int16_t{6}; }

int16_t laserColour(const engine::Ref<Laser>& laser) { return laser ? colourOf(laser->ColorController.get()) : int16_t{6}; }

// What a settled board shows that its state bytes do not: the colour of every lamp and receiver,
// and which of the mechanics that only light reveals took part.
struct Seen {
    std::string colours;  // one byte per lamp, then per receiver
    std::string sources;  // one byte per caster: the colours the level starts its beams in
    bool tint = false, mix = false;
};

class Observer {
public:
    explicit Observer(engine::World& world) : world_(world) {
        lamps_ = world.findObjectsOfType<Lamp>();
        receivers_ = world.findObjectsOfType<ColoredLaserReceiver>();
        holes_ = world.findObjectsOfType<BlackHolePoint>();
        casters_ = world.findObjectsOfType<LaserCaster>();
        for (AObstacle* element : world.findObjectsOfType<AObstacle>())
            if (AColorableObject* colour = element->ColorController.get()) meeting_.push_back(colour);
        // What each lamp may show and still please someone: its own colour when it wants one,
        // otherwise a colour some blob wants.
        std::vector<int16_t> blobColours;
        for (Blob* blob : world.findObjectsOfType<Blob>()) blobColours.push_back(colourOf(blob->myColorController.get()));
        for (Lamp* lamp : lamps_) wanted_.push_back(lamp->RequiredColor != 6 ? std::vector<int16_t>{lamp->RequiredColor} : blobColours);
        for (ColoredLaserReceiver* receiver : receivers_)
            wanted_.push_back(receiver->requiredColor != 6 ? std::vector<int16_t>{receiver->requiredColor} : std::vector<int16_t>{});
    }

    Seen look() const {
        Seen seen;
        for (Lamp* lamp : lamps_) {
            seen.colours.push_back(static_cast<char>(colourOf(lamp->ColorController.get())));
            int16_t first = 6;
            for (const engine::Ref<Laser>& laser : lamp->incomingLasers()) {
                const int16_t c = laserColour(laser);
                if (c == 6) continue;
                if (first == 6) first = c;
                else if (c != first) seen.mix = true;
            }
        }
        // Beams of two colours that an element takes in together (a mirror or a prism where two
        // beams meet) are mixed there, and the mix goes on down the beams it sends.
        for (AColorableObject* colour : meeting_) {
            const std::vector<int16_t>& taken = colour->countedColours();
            if (std::adjacent_find(taken.begin(), taken.end(), std::not_equal_to<>()) != taken.end()) seen.mix = true;
        }
        // Where beams cross in open space the beam manager drops a crossing marker that takes
        // both in and sends the mix on down each; markers come and go with the light, so they
        // are looked up on every board rather than once with the elements.
        for (LaserKnee* knee : world_.findObjectsOfType<LaserKnee>()) {
            AColorableObject* colour = knee->ColorController.get();
            if (!colour) continue;
            const std::vector<int16_t>& taken = colour->countedColours();
            if (std::adjacent_find(taken.begin(), taken.end(), std::not_equal_to<>()) != taken.end()) seen.mix = true;
        }
        for (ColoredLaserReceiver* receiver : receivers_) seen.colours.push_back(static_cast<char>(receiver->currentColorValue));
        for (LaserCaster* caster : casters_) seen.sources.push_back(static_cast<char>(colourOf(caster->ColorController.get())));
        for (BlackHolePoint* point : holes_) {
            std::vector<int16_t> in;
            for (const engine::Ref<Laser>& laser : point->incomingLasers())
                if (laser) in.push_back(laserColour(laser));
            if (in.empty()) continue;
            for (const engine::Ref<Laser>& laser : point->outcomingLasers())
                if (laser && std::find(in.begin(), in.end(), laserColour(laser)) == in.end()) seen.tint = true;
        }
        return seen;
    }

    // Whether the colour a lamp or receiver shows depends on the route: with the casters in the
    // same colours, one board lights it in a colour that is wanted of it and another in one that
    // is not. A picker alone does not make a level's colours depend on the route: picking the
    // colour the blob wants is finding a piece's place again.
    bool routeDecides(const std::vector<const Seen*>& boards) const {
        std::map<std::string, std::vector<std::pair<bool, bool>>> bySources;  // per lamp: wanted seen, unwanted seen
        for (const Seen* seen : boards) {
            auto& lit = bySources[seen->sources];
            lit.resize(wanted_.size());
            for (size_t k = 0; k < wanted_.size() && k < seen->colours.size(); ++k) {
                const int16_t c = static_cast<int16_t>(static_cast<signed char>(seen->colours[k]));
                if (c == 6 || wanted_[k].empty()) continue;
                const bool good = std::find(wanted_[k].begin(), wanted_[k].end(), c) != wanted_[k].end();
                (good ? lit[k].first : lit[k].second) = true;
                if (lit[k].first && lit[k].second) return true;
            }
        }
        return false;
    }

private:
    engine::World& world_;
    std::vector<Lamp*> lamps_;
    std::vector<ColoredLaserReceiver*> receivers_;
    std::vector<BlackHolePoint*> holes_;
    std::vector<LaserCaster*> casters_;
    std::vector<AColorableObject*> meeting_;  // the colourables of the board's elements
    std::vector<std::vector<int16_t>> wanted_;
};

// The level manager has confirmed a win: it set the win flag, blocked the clicks and started the
// sequence that would show the end screen. All three are taken back so that exploring goes on
// in the same world; no frame is ever stepped here, so the sequence never got past its first wait.
void forgetWin() {
    GameData::Win = false;
    if (LevelManager* level = LevelManager::instance) {
        GameData::RevertClickPermission(*level);
        level->StopAllRoutines();
    }
}

struct Edge {
    uint32_t to;
    uint32_t move;  // index into the labels of the moves
};

struct Graph {
    std::vector<BoardState> states;
    std::vector<uint32_t> depth;
    std::vector<bool> won;
    std::vector<Seen> seen;
    std::vector<std::vector<Edge>> edges;
    std::vector<std::string> labels;     // "turn mirror", one per distinct move
    std::vector<uint32_t> pieceOfMove;   // index into `pieces`
    std::vector<std::string> pieces;     // the object each move touches
    std::vector<BoardMove::Kind> kinds;  // per move
    size_t edgeCount = 0;
    bool complete = true;
};

// Two independent 64-bit hashes of a board's bytes: the boards seen before settling are known by
// these alone (there are many more of them than of settled boards); a clash of both among a few
// million boards is some 10^-25 likely.
struct BoardKey {
    uint64_t a, b;
    bool operator==(const BoardKey& o) const { return a == o.a && b == o.b; }
};
struct BoardKeyHash {
    size_t operator()(const BoardKey& k) const { return static_cast<size_t>(k.a); }
};
BoardKey keyOf(const BoardState& state) {
    uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
    const uint8_t* bytes = state.data();
    for (size_t k = 0; k < state.size(); ++k) {
        const uint8_t c = bytes[k];
        a = (a ^ c) * 0x100000001b3ull;
        b = (b + c + 1) * 0x9E3779B97F4A7C15ull;
        b ^= b >> 29;
    }
    return {a, b};
}

uint32_t internMove(Graph& g, std::unordered_map<std::string, uint32_t>& moveIds,
                    std::unordered_map<std::string, uint32_t>& pieceIds, const BoardMove& move) {
    std::string label = move.label();
    if (auto known = moveIds.find(label); known != moveIds.end()) return known->second;
    auto piece = pieceIds.find(move.path);
    if (piece == pieceIds.end()) {
        piece = pieceIds.emplace(move.path, static_cast<uint32_t>(g.pieces.size())).first;
        g.pieces.push_back(move.path);
    }
    const uint32_t id = static_cast<uint32_t>(g.labels.size());
    g.labels.push_back(label);
    g.pieceOfMove.push_back(piece->second);
    g.kinds.push_back(move.kind);
    moveIds.emplace(std::move(label), id);
    return id;
}

// Breadth first over every reachable board. A board the game settles once is known by what it
// was before settling too, so a board reached again by another path is not settled again.
Graph explore(engine::World& world, Board& board, const Observer& observer, size_t maxStates) {
    Graph g;
    std::unordered_map<BoardState, uint32_t> index;
    std::unordered_map<BoardKey, uint32_t, BoardKeyHash> settledFrom;
    std::unordered_map<std::string, uint32_t> moveIds, pieceIds;
    auto add = [&](BoardState state, uint32_t depth, bool won, Seen seen) {
        const uint32_t id = static_cast<uint32_t>(g.states.size());
        index.emplace(state, id);
        g.states.push_back(std::move(state));
        g.depth.push_back(depth);
        g.won.push_back(won);
        g.seen.push_back(std::move(seen));
        g.edges.emplace_back();
        return id;
    };
    {
        const engine::WorldScope scope(world);
        const bool won = board.won();
        add(board.capture(), 0, won, observer.look());
        if (won) forgetWin();
    }
    for (uint32_t u = 0; u < g.states.size(); ++u) {
        if (g.won[u]) continue;  // the level ends there
        if (g.states.size() >= maxStates) {
            g.complete = false;
            break;
        }
        const BoardState parent = g.states[u];
        board.restore(parent);
        const std::vector<BoardMove> moves = board.moves();
        for (const BoardMove& move : moves) {
            board.restore(parent);
            if (!board.apply(move)) continue;
            const uint32_t id = internMove(g, moveIds, pieceIds, move);
            const BoardKey before = keyOf(board.capture());
            uint32_t to = kNone;
            if (auto known = settledFrom.find(before); known != settledFrom.end()) {
                to = known->second;
            } else {
                board.settle();
                const engine::WorldScope scope(world);
                BoardState state = board.capture();
                const bool won = board.won();
                if (auto existing = index.find(state); existing != index.end()) {
                    to = existing->second;
                } else if (g.states.size() < maxStates) {
                    to = add(std::move(state), g.depth[u] + 1, won, observer.look());
                } else {
                    g.complete = false;
                }
                if (won) forgetWin();
                if (to != kNone) settledFrom.emplace(before, to);
            }
            if (to == kNone) continue;
            g.edges[u].push_back({to, id});
            ++g.edgeCount;
        }
    }
    // Boards left unexpanded at the bound keep no moves: a walk that reaches one is stranded.
    return g;
}

// Orderings of a multiset of moves (sorted): n! / (c1! c2! ...), saturating.
uint64_t orderingsOf(const std::vector<uint32_t>& moves) {
    uint64_t result = 1;
    uint64_t placed = 0;
    for (size_t i = 0; i < moves.size();) {
        size_t j = i;
        while (j < moves.size() && moves[j] == moves[i]) ++j;
        // Choose the places of this move among those taken so far plus its own: C(placed + c, c).
        const uint64_t c = j - i;
        uint64_t choose = 1;
        for (uint64_t k = 1; k <= c; ++k) {
            choose = mulSaturating(choose, placed + k);
            if (choose != kMost) choose /= k;
        }
        result = mulSaturating(result, choose);
        placed += c;
        i = j;
    }
    return result;
}

}  // namespace
}  // namespace levelanalysis

const std::vector<std::string>& LevelAnalysis::mechanicNames() {
    static const std::vector<std::string> names{"prism",      "steam",   "platform", "freeMove", "receiver",
                                                "blackHoleBend", "blackHoleTint", "colourMixing", "colourLamp",
                                                "picker",     "switch",  "rail",     "turning"};
    return names;
}

LevelAnalysisReport LevelAnalysis::analyse(engine::World& world, const AnalysisLimits& limits) {
    using namespace levelanalysis;
    const Clock::time_point began = Clock::now();
    LevelAnalysisReport r;
    r.walks = std::max(0, limits.walks);
    std::unique_ptr<Board> board;
    std::unique_ptr<Observer> observer;
    {
        const engine::WorldScope scope(world);
        if (!LevelManager::instance) {
            r.error = "the scene has no level manager, so it cannot be won";
            return r;
        }
        board = std::make_unique<Board>(world);
        world.setFastMode(true);
        board->settle();
        observer = std::make_unique<Observer>(world);
    }
    const Graph g = explore(world, *board, *observer, std::max<size_t>(1, limits.maxStates));
    const size_t n = g.states.size();
    r.states = n;
    r.moves = g.edgeCount;
    r.complete = g.complete;

    // Par: the shallowest win; the layers are breadth first, so node order is depth order.
    for (size_t v = 0; v < n; ++v)
        if (g.won[v]) {
            ++r.winningStates;
            if (r.par < 0 || static_cast<int>(g.depth[v]) < r.par) r.par = static_cast<int>(g.depth[v]);
        }

    // Mechanics: the scene's elements, the kinds of move the player has, and what the light does
    // on the boards that win at par (a tint or a mix there is part of the answer).
    {
        const engine::WorldScope scope(world);
        bool tint = false, mix = false;
        std::vector<const Seen*> boards;
        for (size_t v = 0; v < n; ++v) {
            boards.push_back(&g.seen[v]);
            if (!g.won[v] || static_cast<int>(g.depth[v]) != r.par) continue;
            tint |= g.seen[v].tint;
            mix |= g.seen[v].mix;
        }
        r.routeColours = observer->routeDecides(boards);
        auto has = [&](BoardMove::Kind kind) { return std::find(g.kinds.begin(), g.kinds.end(), kind) != g.kinds.end(); };
        bool colourLamp = false;
        for (Lamp* lamp : world.findObjectsOfType<Lamp>()) colourLamp |= lamp->RequiredColor != 6;
        const bool present[] = {
            !world.findObjectsOfType<Prism>().empty(),
            !world.findObjectsOfType<SteamMachine>().empty(),
            !world.findObjectsOfType<PlatformPoint>().empty(),
            has(BoardMove::Kind::Drop),
            !world.findObjectsOfType<ColoredLaserReceiver>().empty(),
            !world.findObjectsOfType<BlackHole>().empty(),
            tint,
            mix,
            colourLamp,
            has(BoardMove::Kind::PickColour),
            has(BoardMove::Kind::Toggle),
            has(BoardMove::Kind::Step),
            has(BoardMove::Kind::Turn),
        };
        for (size_t k = 0; k < mechanicNames().size(); ++k)
            if (present[k]) r.mechanics.push_back(mechanicNames()[k]);
    }

    // Moves to the nearest win from every board: breadth first from all wins, backwards.
    std::vector<std::vector<uint32_t>> into(n);
    for (uint32_t u = 0; u < n; ++u)
        for (const Edge& e : g.edges[u]) into[e.to].push_back(u);
    std::vector<uint32_t> toWin(n, kNone);
    std::deque<uint32_t> queue;
    for (uint32_t v = 0; v < n; ++v)
        if (g.won[v]) {
            toWin[v] = 0;
            queue.push_back(v);
        }
    while (!queue.empty()) {
        const uint32_t v = queue.front();
        queue.pop_front();
        for (uint32_t u : into[v])
            if (toWin[u] == kNone) {
                toWin[u] = toWin[v] + 1;
                queue.push_back(u);
            }
    }

    if (r.par >= 0) {
        const uint32_t par = static_cast<uint32_t>(r.par);
        auto onShortest = [&](uint32_t v) { return toWin[v] != kNone && g.depth[v] + toWin[v] == par; };
        // An edge of a shortest win: one layer down, both ends on a shortest win.
        auto shortestEdge = [&](uint32_t u, const Edge& e) {
            return onShortest(u) && onShortest(e.to) && g.depth[e.to] == g.depth[u] + 1;
        };

        std::vector<uint64_t> ways(n, 0);
        ways[0] = 1;
        std::vector<bool> pieceUsed(g.pieces.size(), false);
        for (uint32_t u = 0; u < n; ++u) {
            if (ways[u] == 0) continue;
            for (const Edge& e : g.edges[u])
                if (shortestEdge(u, e)) {
                    ways[e.to] = addSaturating(ways[e.to], ways[u]);
                    pieceUsed[g.pieceOfMove[e.move]] = true;
                }
        }
        for (uint32_t v = 0; v < n; ++v)
            if (g.won[v] && g.depth[v] == par) {
                r.shortestWins = addSaturating(r.shortestWins, ways[v]);
                ++r.winningBoards;
            }

        // Order: the move multisets of the shortest wins, followed layer by layer with the number
        // of paths that carry each; every ordering of a multiset that wins is one of those paths.
        constexpr size_t kMaxMultisets = 400000;
        using Multisets = std::map<std::vector<uint32_t>, uint64_t>;
        std::unordered_map<uint32_t, Multisets> carried;
        carried[0][{}] = 1;
        size_t held = 1;
        std::map<std::vector<uint32_t>, uint64_t> finished;
        for (uint32_t u = 0; u < n && r.orderKnown; ++u) {
            auto here = carried.find(u);
            if (here == carried.end()) continue;
            if (g.won[u]) {
                for (const auto& [moves, count] : here->second) finished[moves] = addSaturating(finished[moves], count);
            } else {
                for (const Edge& e : g.edges[u]) {
                    if (!shortestEdge(u, e)) continue;
                    Multisets& there = carried[e.to];
                    for (const auto& [moves, count] : here->second) {
                        std::vector<uint32_t> next = moves;
                        next.insert(std::upper_bound(next.begin(), next.end(), e.move), e.move);
                        auto [slot, inserted] = there.emplace(std::move(next), 0);
                        slot->second = addSaturating(slot->second, count);
                        if (inserted && ++held > kMaxMultisets) r.orderKnown = false;
                    }
                }
            }
            held -= here->second.size();
            carried.erase(here);
        }
        if (r.orderKnown) {
            for (const auto& [moves, count] : finished) r.orderings = addSaturating(r.orderings, orderingsOf(moves));
            r.orderMatters = r.shortestWins < r.orderings;
        }

        // Traps: the opening moves that begin a shortest win.
        r.openingMoves = g.edges[0].size();
        size_t good = 0;
        for (const Edge& e : g.edges[0])
            if (shortestEdge(0, e)) ++good;
        if (par == 0) good = 0;
        r.trapShare = r.openingMoves ? static_cast<double>(good) / static_cast<double>(r.openingMoves) : 0.0;

        // Dead pieces, and whether each tempts: some move of it changes what a lamp or receiver shows.
        std::vector<bool> tempts(g.pieces.size(), false);
        for (uint32_t u = 0; u < n; ++u)
            for (const Edge& e : g.edges[u])
                if (g.seen[u].colours != g.seen[e.to].colours) tempts[g.pieceOfMove[e.move]] = true;
        for (size_t p = 0; p < g.pieces.size(); ++p)
            if (!pieceUsed[p]) r.deadPieces.push_back({g.pieces[p], tempts[p]});
        std::sort(r.deadPieces.begin(), r.deadPieces.end(), [](const DeadPiece& a, const DeadPiece& b) { return a.name < b.name; });

        // Random play: each walk has its own stream, so the figures do not depend on the order
        // the walks are taken in.
        std::vector<double> lengths;
        for (int w = 0; w < r.walks; ++w) {
            SplitMix rng{limits.seed * 0x2545F4914F6CDD1Dull + static_cast<uint64_t>(w)};
            uint32_t at = 0;
            size_t steps = 0;
            bool stranded = false;
            while (!g.won[at] && steps < limits.walkCap) {
                const std::vector<Edge>& out = g.edges[at];
                if (out.empty()) {
                    stranded = true;
                    break;
                }
                at = out[rng.next() % out.size()].to;
                ++steps;
            }
            if (stranded) {
                ++r.walksStranded;
                continue;
            }
            if (!g.won[at]) ++r.walksCapped;
            lengths.push_back(static_cast<double>(steps));
        }
        if (!lengths.empty()) {
            std::sort(lengths.begin(), lengths.end());
            const size_t m = lengths.size();
            r.randomMedian = m % 2 ? lengths[m / 2] : (lengths[m / 2 - 1] + lengths[m / 2]) / 2.0;
            double sum = 0.0;
            for (double length : lengths) sum += length;
            r.randomMean = sum / static_cast<double>(m);
        }
    }
    r.ok = true;
    r.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return r;
}

}  // namespace game
