#pragma once
// Proves a made level in the background: the shortest-win search of `halflight-cli solve` on a
// world of its own, so the editor stays live while it runs. On the desktop the search runs on a
// worker thread; where there are no threads (the browser build) it runs a slice in every frame
// (advance()), its level's world made over the first frames so that no frame runs long.
// Progress is read with progress(); cancel() abandons the search. Each search world is set up by
// the program (it alone knows how its worlds are set up: store, content, art) through
// worldSetUp, then given the level, loaded and settled.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/board/BoardSearch.h"
#include "game/editor/LevelDesign.h"

namespace engine {
class World;
}

namespace game {

class LevelProver {
public:
    // Prepares a fresh world as the program prepares its own, with its saved data in memory only;
    // false with `error`. Set by each program at start-up.
    using WorldSetUp = std::function<bool(engine::World& world, std::string& error)>;
    static WorldSetUp& worldSetUp();
    // Proofs run within the frame that starts them, not on a worker: where there are no threads
    // (the browser build, bounded to a few seconds there) and in the command-line tool, whose
    // frames no one watches and whose scripts must see the proof's end at a known frame.
    static bool& inlineProofs();
    // Proofs run a slice at a time (a SteppedSearch), one slice in each advance() the program
    // calls every frame: where there are no threads, so that the page keeps drawing, shows the
    // progress and takes a Cancel while the proof runs. On in the browser build.
    static bool& steppedProofs();
    // A world holding `design` at its start, settled, in normal mode (as `halflight-cli run`
    // starts a level); nullptr with `error`.
    static std::unique_ptr<engine::World> levelWorld(const LevelDesign& design, std::string& error);

    // The hint of a proven design: its winning moves replayed on a world of its own, each
    // noted by the HintRecorder, as the shipped levels' hints are made. False with `error` when
    // the design holds no winning moves or they do not win it.
    static bool hintOf(const LevelDesign& design, nlohmann::ordered_json& hints, std::string& error);

    enum class State { Idle, Running, Done, Cancelled };
    struct Report {
        State state = State::Idle;
        SearchOutcome outcome = SearchOutcome::Failed;
        size_t states = 0;
        size_t depth = 0;
        int par = 0;  // Done and Solved: the shortest win
        std::vector<DesignMove> solution;  // Done and Solved: its moves
        std::string error;
    };

    LevelProver();
    LevelProver(const LevelProver&) = delete;
    LevelProver& operator=(const LevelProver&) = delete;
    ~LevelProver();

    // Starts proving `design`; a search still running is cancelled first. False when no program
    // set worldSetUp.
    bool start(const LevelDesign& design, const SearchLimits& limits);
    // At once for a stepped proof; a worker's search ends at its next depth.
    void cancel();
    // Runs a stepped proof for about `seconds` of this frame: first the stages of making its
    // level's world (the program's set-up, the scene, the frames until it settles), then slices
    // of the search; nothing for the other kinds of proof.
    void advance(double seconds);
    Report progress() const;
    // The design the latest search proved, to tell whether the board has changed since.
    const LevelDesign& proved() const { return design_; }

private:
    void run(SearchLimits limits);
    void finish(const SearchResult& result);
    void join();

    LevelDesign design_;
    mutable std::mutex mutex_;
    Report report_;
    std::atomic<bool> cancelled_{false};
    std::thread worker_;
    struct WorldBuild;
    std::unique_ptr<WorldBuild> building_;  // a stepped proof's world, being made
    SearchLimits steppedLimits_;
    std::unique_ptr<SteppedSearch> stepped_;
};

}  // namespace game
