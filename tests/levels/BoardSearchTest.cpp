/*
 * Checks the shortest-win search on small hand-made graphs in place of real levels. A fake board
 * keeps one number as its state: restart puts it at 0, apply and restore set it, and stateKey
 * gives it back as text, so the search recognises a state it has met by that text alone. The tests
 * hand such a board to searchShortest and compare the outcome, the scripts of the winning moves
 * and, where it matters, the number of states explored.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/auto_solver/BoardSearch.h"

namespace {

using solver::SearchMove;
using solver::SearchOutcome;

// A board given as a graph: states are numbers, a move names the state it leads to.
class GraphBoard final : public solver::SearchBoard {
public:
    // The order of the targets is the order in which moves() offers them.
    std::map<int, std::vector<int>> edges;
    std::set<int> winning;
    bool startFails = false;
    bool restorable = false;
    // A state that counts as won only when reached by restoring: a board whose restore misses
    // something the key does not show.
    int wonOnlyAfterRestore = -1;
    // Not reset by restart, so it counts the restores of a whole search.
    int restored = 0;

    bool restart(std::string& error) override {
        if (startFails) {
            error = "the level did not load";
            return false;
        }
        state = 0;
        // A state reached by replaying from the start must not count as restored, or the false win
        // would survive the replay.
        afterRestore = false;
        return true;
    }
    bool restore(const std::string& key, std::string&) override {
        if (!restorable) return false;
        state = std::stoi(key);
        afterRestore = true;
        ++restored;
        return true;
    }
    // Goes wherever the script says without looking at the edges, and leaves afterRestore set, so
    // moves made after a restore can still reach the false win.
    bool apply(const SearchMove& move, std::string&) override {
        state = std::stoi(move.script);
        return true;
    }
    std::string stateKey() override { return std::to_string(state); }
    bool won() override { return winning.count(state) > 0 || (afterRestore && state == wonOnlyAfterRestore); }
    std::vector<SearchMove> moves() override {
        std::vector<SearchMove> out;
        // A state without an entry gets an empty one from operator[], which makes it a dead end.
        for (int to : edges[state]) out.push_back({std::to_string(to), "to " + std::to_string(to)});
        return out;
    }

private:
    int state = 0;
    bool afterRestore = false;
};

std::vector<std::string> scripts(const std::vector<SearchMove>& moves) {
    std::vector<std::string> out;
    for (const SearchMove& m : moves) out.push_back(m.script);
    return out;
}

TEST(BoardSearch, FindsTheShortestWinEvenWhenALongerOneIsListedFirst) {
    GraphBoard board;
    // 0 -> 1 -> 2 -> 3 -> 9 (four moves), and 0 -> 4 -> 9 (two moves) listed second.
    board.edges = {{0, {1, 4}}, {1, {2}}, {2, {3}}, {3, {9}}, {4, {9}}};
    board.winning = {9};
    // Following the first listed move to its end would give 1, 2, 3, 9.
    const solver::SearchResult r = solver::searchShortest(board, {});
    ASSERT_EQ(r.outcome, SearchOutcome::Solved);
    EXPECT_EQ(scripts(r.solution), (std::vector<std::string>{"4", "9"}));
}

TEST(BoardSearch, DropsRepeatedStatesSoCyclesEnd) {
    GraphBoard board;
    // A ring of turns that comes back to the start, with a side branch; nothing wins.
    board.edges = {{0, {1, 0}}, {1, {2, 0}}, {2, {3}}, {3, {0, 1}}};
    const solver::SearchResult r = solver::searchShortest(board, {});
    EXPECT_EQ(r.outcome, SearchOutcome::Unsolvable);
    // States 0 to 3 count once each; the edges back to 0 and 1 add nothing.
    EXPECT_EQ(r.statesExplored, 4u);
}

TEST(BoardSearch, ReportsEveryWayASearchCanEndWithoutASolution) {
    struct Case {
        const char* name;
        std::map<int, std::vector<int>> edges;
        std::set<int> winning;
        bool startFails;
        size_t maxStates;
        SearchOutcome expected;
    };
    // In "state bound" the win at 4 is the fifth state of the chain, so a bound of 3 ends the
    // search first.
    const std::vector<Case> cases = {
        {"won before any move", {{0, {1}}}, {0}, false, 100, SearchOutcome::WonAtStart},
        {"no move at all", {}, {5}, false, 100, SearchOutcome::Unsolvable},
        {"win out of reach", {{0, {1}}, {1, {0}}}, {7}, false, 100, SearchOutcome::Unsolvable},
        {"state bound", {{0, {1}}, {1, {2}}, {2, {3}}, {3, {4}}}, {4}, false, 3, SearchOutcome::StateLimit},
        {"level does not start", {{0, {1}}}, {1}, true, 100, SearchOutcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphBoard board;
        board.edges = c.edges;
        board.winning = c.winning;
        board.startFails = c.startFails;
        solver::SearchLimits limits;
        limits.maxStates = c.maxStates;
        const solver::SearchResult r = solver::searchShortest(board, limits);
        EXPECT_EQ(r.outcome, c.expected);
        // Holds for WonAtStart too: a board already won needs no moves.
        EXPECT_TRUE(r.solution.empty());
        if (c.expected == SearchOutcome::Failed) {
            EXPECT_EQ(r.error, "the level did not load");
        }
    }
}

TEST(BoardSearch, RestoringFindsTheSameWinAndAFalseWinIsCaughtByReplaying) {
    const std::map<int, std::vector<int>> edges = {{0, {1, 2}}, {1, {3}}, {2, {4}}, {3, {5}}, {4, {6}}};
    // No state is -1, so the first round has no false win. In the second, 1 then 3 looks won after
    // two moves, but a replay from the start does not win at 3, and the search has to go on to 2,
    // 4, 6.
    for (const int falseWin : {-1, 3}) {
        SCOPED_TRACE(falseWin);
        GraphBoard board;
        board.edges = edges;
        board.winning = {6};
        board.restorable = true;
        board.wonOnlyAfterRestore = falseWin;
        solver::SearchLimits limits;
        limits.restore = true;
        const solver::SearchResult r = solver::searchShortest(board, limits);
        ASSERT_EQ(r.outcome, SearchOutcome::Solved);
        EXPECT_EQ(scripts(r.solution), (std::vector<std::string>{"2", "4", "6"}));
        // Shows that the search did restore; the right answer alone would not prove it.
        EXPECT_GT(board.restored, 0);
    }
}

}  // namespace
