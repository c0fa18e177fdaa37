#include "game/editor/LevelProver.h"

#include <algorithm>
#include <chrono>

#include "engine/object/PerWorld.h"
#include "engine/object/World.h"
#include "game/board/Board.h"
#include "game/editor/LevelSceneWriter.h"
#include "game/play/hints/HintRecorder.h"

namespace game {
namespace {

// Thrown from the search's progress call to end a cancelled search at the end of a depth: the
// search has no cancel of its own, and a single-job search runs its progress calls on the thread
// that runs it.
struct SearchCancelled {};

}  // namespace

LevelProver::WorldSetUp& LevelProver::worldSetUp() {
    static WorldSetUp setUp;
    return setUp;
}

bool& LevelProver::inlineProofs() {
#ifdef __EMSCRIPTEN__
    static bool inlined = true;
#else
    static bool inlined = false;
#endif
    return inlined;
}

bool& LevelProver::steppedProofs() {
#ifdef __EMSCRIPTEN__
    static bool stepped = true;
#else
    static bool stepped = false;
#endif
    return stepped;
}

// The world of a level being proven, made a stage at a time so that a program that must keep
// its frames short (the browser's) spreads it over frames: the program's own set-up; the level's
// scene put into the world's content; the scene prepared (its objects read from their
// templates); the scene put in place; then its frames until the board settles (the start a
// replay of the answer has).
struct LevelProver::WorldBuild {
    enum class Stage { SetUp, Install, Prepare, Replace, Settle, Ready, Failed };

    explicit WorldBuild(const LevelDesign& level) : design(level) {}

    // Runs the next stage; true once the world is ready or the build has failed.
    bool next() {
        constexpr float kFrame = 1.0f / 60.0f;
        switch (stage) {
            case Stage::SetUp: {
                const WorldSetUp setUp = worldSetUp();
                if (!setUp) return fail("this program sets up no worlds to prove levels in");
                world = std::make_unique<engine::World>();
                // One world is set up at a time, as `solve` does.
                static std::mutex settingUp;
                const std::lock_guard<std::mutex> lock(settingUp);
                if (!setUp(*world, error)) return fail(error);
                stage = Stage::Install;
                return false;
            }
            case Stage::Install:
                if (!LevelSceneWriter::install(*world, design, error)) return fail(error);
                load = world->loadSceneAsync(LevelSceneWriter::kSceneName);
                stage = Stage::Prepare;
                return false;
            case Stage::Prepare:
            case Stage::Replace:
                // A frame prepares the scene, the next one puts it in place at its end.
                world->frame(kFrame);
                if (load->failed) return fail(load->error);
                stage = stage == Stage::Prepare ? Stage::Replace : Stage::Settle;
                if (stage == Stage::Settle && !load->isDone) return fail("the level's scene was not loaded");
                return false;
            case Stage::Settle:
                // The scene's first frame, then frames until the board has settled.
                if (frames > 0 && Board(*world).settled()) {
                    stage = Stage::Ready;
                    return true;
                }
                if (++frames > 600) return fail("the level does not settle at its start");
                world->frame(kFrame);
                return false;
            case Stage::Ready:
            case Stage::Failed: return true;
        }
        return true;
    }
    bool fail(const std::string& why) {
        error = why;
        world.reset();
        stage = Stage::Failed;
        return true;
    }

    LevelDesign design;
    Stage stage = Stage::SetUp;
    int frames = 0;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<const engine::SceneLoad> load;
    std::string error;
};

std::unique_ptr<engine::World> LevelProver::levelWorld(const LevelDesign& design, std::string& error) {
    WorldBuild build(design);
    while (!build.next()) {
    }
    if (build.stage != WorldBuild::Stage::Ready) {
        error = build.error;
        return nullptr;
    }
    return std::move(build.world);
}

bool LevelProver::hintOf(const LevelDesign& design, nlohmann::ordered_json& hints, std::string& error) {
    if (design.solution.empty()) {
        error = "the level holds no winning moves to make a hint from";
        return false;
    }
    LevelDesign plain = design;
    plain.solution.clear();
    std::unique_ptr<engine::World> world = levelWorld(plain, error);
    if (!world) return false;
    // The moves are played as the search played them: in fast mode, each settled at once.
    const engine::WorldScope scope(*world);
    world->setFastMode(true);
    Board board(*world);
    HintRecorder recorder(*world);
    for (const DesignMove& step : design.solution) {
        const std::vector<BoardMove> moves = board.moves();
        const auto move = std::find_if(moves.begin(), moves.end(), [&](const BoardMove& m) {
            return static_cast<int>(m.kind) == step.kind && m.piece == step.piece &&
                   (m.kind != BoardMove::Kind::Drop || cellAt(m.to) == step.to);
        });
        if (move == moves.end() || !board.apply(*move) || !board.settle()) {
            error = "its winning moves are not moves of the level";
            return false;
        }
        recorder.afterMove(*world, move->path);
    }
    if (!board.won()) {
        error = "its winning moves do not win the level";
        return false;
    }
    const std::vector<HintStep> steps = recorder.steps(*world);
    if (steps.empty()) {
        error = "the winning moves change no piece a hint could show";
        return false;
    }
    hints = hintsObject(0, steps);
    return true;
}

LevelProver::LevelProver() = default;

LevelProver::~LevelProver() {
    cancel();
    join();
}

void LevelProver::join() {
    if (worker_.joinable()) worker_.join();
}

bool LevelProver::start(const LevelDesign& design, const SearchLimits& limits) {
    cancel();
    join();
    stepped_.reset();
    building_.reset();
    if (!worldSetUp()) return false;
    design_ = design;
    cancelled_ = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        report_ = {};
        report_.state = State::Running;
    }
    SearchLimits one = limits;
    one.jobs = 1;
    if (steppedProofs()) {
        // The level's world is made in the frames that follow, a stage a frame, before the
        // search's first slice.
        building_ = std::make_unique<WorldBuild>(design_);
        steppedLimits_ = one;
    } else if (inlineProofs()) {
        run(one);
    } else {
#ifdef __EMSCRIPTEN__
        run(one);  // no threads in the page
#else
        worker_ = std::thread([this, one] { run(one); });
#endif
    }
    return true;
}

void LevelProver::cancel() {
    cancelled_ = true;
    if (!stepped_ && !building_) return;
    stepped_.reset();
    building_.reset();
    const std::lock_guard<std::mutex> lock(mutex_);
    if (report_.state == State::Running) report_.state = State::Cancelled;
}

void LevelProver::advance(double seconds) {
    const auto begin = std::chrono::steady_clock::now();
    const auto spent = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); };
    if (building_) {
        // One stage of the world's making a frame: the costly ones cost a frame each.
        if (!building_->next()) return;
        std::unique_ptr<WorldBuild> build = std::move(building_);
        if (build->stage != WorldBuild::Stage::Ready) {
            SearchResult failed;
            failed.outcome = SearchOutcome::Failed;
            failed.error = build->error;
            finish(failed);
            return;
        }
        // The search takes the world made; any further world it asks for is made at once.
        auto made = std::make_shared<std::unique_ptr<engine::World>>(std::move(build->world));
        const LevelDesign proving = design_;
        stepped_ = std::make_unique<SteppedSearch>(
            [made, proving](std::string& error) { return *made ? std::move(*made) : levelWorld(proving, error); }, steppedLimits_);
        return;  // the search's first slice comes in the next frame
    }
    if (!stepped_) return;
    // Slices of a few states, until this frame's share of time is spent: a state costs from a
    // few microseconds to a millisecond or so, so a slice never runs far past the share.
    constexpr size_t kStatesPerSlice = 16;
    bool ended = false;
    do {
        ended = stepped_->step(kStatesPerSlice);
    } while (!ended && spent() < seconds);
    if (ended) {
        const SearchResult result = stepped_->result();
        stepped_.reset();
        finish(result);
        return;
    }
    const SearchProgress p = stepped_->progress();
    const std::lock_guard<std::mutex> lock(mutex_);
    report_.states = p.states;
    report_.depth = p.depth;
}

LevelProver::Report LevelProver::progress() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return report_;
}

void LevelProver::run(SearchLimits limits) {
    const LevelDesign design = design_;
    SearchResult result;
    bool cancelled = false;
    try {
        result = BoardSearch::shortest([&](std::string& error) { return levelWorld(design, error); }, limits,
                                       [&](const SearchProgress& p) {
                                           {
                                               const std::lock_guard<std::mutex> lock(mutex_);
                                               report_.states = p.states;
                                               report_.depth = p.depth;
                                           }
                                           if (cancelled_) throw SearchCancelled{};
                                       });
    } catch (const SearchCancelled&) {
        cancelled = true;
    } catch (const std::exception& e) {
        result.outcome = SearchOutcome::Failed;
        result.error = e.what();
    }
    if (cancelled || cancelled_) {
        const std::lock_guard<std::mutex> lock(mutex_);
        report_.state = State::Cancelled;
        return;
    }
    finish(result);
}

void LevelProver::finish(const SearchResult& result) {
    const std::lock_guard<std::mutex> lock(mutex_);
    report_.state = State::Done;
    report_.outcome = result.outcome;
    report_.states = result.statesExplored;
    report_.error = result.error;
    if (result.outcome == SearchOutcome::Solved) {
        report_.par = static_cast<int>(result.solution.size());
        for (const BoardMove& move : result.solution) {
            const Cell to = move.kind == BoardMove::Kind::Drop ? cellAt(move.to) : Cell{};
            report_.solution.push_back({static_cast<int>(move.kind), move.piece, to});
        }
    }
}

}  // namespace game
