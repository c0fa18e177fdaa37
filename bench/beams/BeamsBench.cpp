// Beam picture costs on a dense 6x11 board: one whole recalculation (release, rehearsals, final
// pass, colours, repaint) and the registry lookup that every step of a beam walk makes; and the
// same recalculation on a board of black holes, platforms and steam (curved segments, steam
// splits and the extra colour walks steam asks for).
// Heap allocations during a warm recalculation are counted with a replaced operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "game/beams/Laser.h"
#include "game/beams/LaserCaster.h"
#include "game/beams/BlackHole.h"
#include "game/beams/BlackHolePoint.h"
#include "game/beams/LaserKnee.h"
#include "game/beams/LasersManager.h"
#include "game/beams/Mirror.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/beams/ObstacleContainer.h"
#include "game/beams/PoolingManager.h"
#include "game/beams/Prism.h"
#include "game/beams/PlatformPoint.h"
#include "game/beams/SolidObstacle.h"
#include "game/beams/SteamMachine.h"
#include "game/beams/SteamObstacle.h"
#include "game/colour/ColoredObject.h"
#include "game/colour/ColoredObjectsContainer.h"
#include "game/colour/ColoredPrism.h"
#include "game/colour/ColoredSteam.h"
#include "game/colour/GameData.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// World time handed to each `world.frame` call here. It is simulated, not waited for, so 40 steps
// move the board on by two thirds of a second however fast they run.
constexpr float kFrame = 1.0f / 60.0f;

// A world with its managers and one of two boards, built completely by the constructor and then
// driven by `recalculate` and `settle`. The pointers below refer to components that live in
// `world`, so they are good only as long as this struct is.
struct DenseBoard {
    engine::World world;
    game::ModifiableObjectsContainer* scheduler = nullptr;
    game::LasersManager* lasers = nullptr;
    game::ObstacleContainer* obstacles = nullptr;
    // Numbers the names of placed objects and is reported as a counter. Walls do not raise it: the
    // dense board ends at 20, the optics board at 29.
    int elements = 0;

    enum class Layout { Dense, Optics };

    // Managers come first, then walls, then the elements of one layout. No frame runs in here, so
    // links made after an object is attached are still in place before the world's first step.
    explicit DenseBoard(Layout layout = Layout::Dense) {
        game::GameData::Reset(&world);
        auto& managers = world.createDetached("Managers");
        obstacles = &managers.AddComponent<game::ObstacleContainer>();
        scheduler = &managers.AddComponent<game::ModifiableObjectsContainer>();
        managers.AddComponent<game::PoolingManager>();
        managers.AddComponent<game::ColoredObjectsContainer>();
        lasers = &managers.AddComponent<game::LasersManager>();
        // The templates stay detached and inactive; the manager refers to them as the models for
        // its segments and markers. They are set before the managers are attached, so the world
        // does not get a manager without them.
        lasers->LaserPrefab.reset(&segmentTemplate());
        lasers->LaserKnee.reset(&markerTemplate("LaserKnee", false));
        lasers->TangibleLaserKnee.reset(&markerTemplate("TangibleLaserKnee", true));
        world.attach(managers);

        // The board: x −3 … 3, y −5.5 … 5.5, walled in half a cell outside.
        for (float x = -3.5f; x <= 3.51f; x += 0.5f) {
            // 15 columns from -3.5 to 3.5, two walls in each, corners included: 30 walls.
            wall({x, 6.0f});
            wall({x, -6.0f});
        }
        // Stops at 5.5 because the rows at 6 and -6 already hold the corners. 23 rows with two
        // walls each make 46, so the ring has 76.
        for (float y = -5.5f; y <= 5.51f; y += 0.5f) {
            wall({-3.5f, y});
            wall({3.5f, y});
        }
        // Both layouts share the managers and the ring of walls, but no elements: the return keeps
        // the dense pieces off the optics board.
        if (layout == Layout::Optics) {
            optics();
            return;
        }
        const float rows[] = {-5, -3, -1, 1, 3, 5};
        // Six beams to the right, one for each row, in colours 0 to 5. The upward and downward
        // beams below cross these rows.
        for (int i = 0; i < 6; ++i) element<game::LaserCaster>({-3, rows[i]}, {1, 0}, int16_t(i));
        for (float x : {-2.0f, 2.0f}) element<game::LaserCaster>({x, -5.5f}, {0, 1}, 3);
        element<game::LaserCaster>({0.5f, 5.5f}, {0, -1}, 1);
        // Four of the six rows hold a prism, though other pieces may come first: in row -1 the
        // obstacle at x -0.5 stands before the prism at 1.5.
        for (Vec2 at : {Vec2{0, -3}, Vec2{0, 1}, Vec2{-1, 3}, Vec2{1.5f, -1}}) prism(at, {-1, 0});
        for (Vec2 at : {Vec2{2.5f, 5}, Vec2{-1.5f, -5}, Vec2{2.5f, -5}, Vec2{-2, 1}}) element<game::Mirror>(at, {1, 1}, 6);
        for (Vec2 at : {Vec2{1, 5}, Vec2{-0.5f, -1}, Vec2{2.5f, 3}}) element<game::SolidObstacle>(at, {1, 0}, 6);
    }

    // Two holes that bend six beams, two platforms across two more, and two steam machines whose
    // steam three beams cross.
    void optics() {
        for (float x : {-2.0f, 2.0f}) {
            auto& hole = element<game::BlackHole>({x, 2}, {}, 6);
            hole.Radius = 0.3f;
            // The points sit one unit from the hole along both axes. For the hole at (-2, 2) they
            // are (-3, 2), (-1, 2), (-2, 3) and (-2, 1).
            for (Vec2 d : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
                auto& point = element<game::BlackHolePoint>(Vec2{x, 2} + d, {}, 6);
                point.center.reset(&hole);
                // Replaces the colour component that `element` gave the point, so the hole and its
                // four points share one.
                point.ColorController = hole.ColorController;
                point.step = 0.1f;
            }
        }
        // Each of these columns passes through a side point of a hole. The colour comes from the
        // position: x -3, -1, 1, 3 gives 0, 2, 4, 6.
        for (float x : {-3.0f, -1.0f, 1.0f, 3.0f}) element<game::LaserCaster>({x, -5.5f}, {0, 1}, int16_t(x + 3));
        // The beams start at y 3 and 5; the lower one runs along the row of both holes' upper
        // points.
        for (float y : {2.0f, 4.0f}) element<game::LaserCaster>({-3, y + 1.0f}, {1, 0}, 5);
        for (float y : {-4.0f, -2.0f}) {
            auto& centre = element<game::SolidObstacle>({0, y}, {1, 0}, 6);
            // The end points lie half a unit either side of the centre and refer to it, so the
            // centre has to be made first.
            for (Vec2 d : {Vec2{-0.5f, 0}, Vec2{0.5f, 0}}) element<game::PlatformPoint>(Vec2{0, y} + d, {1, 0}, 6).center.reset(&centre);
        }
        for (float y : {-1.0f, 0.0f}) {
            auto& machine = element<game::SteamMachine>({3, y}, {-1, 0}, 6);
            // Built by hand because `element` would give it a plain ColoredObject, while steam
            // needs a ColoredSteam whose parent is the machine's colour. It takes a number from
            // `elements` and so counts as one.
            auto& object = world.createDetached("steam" + std::to_string(elements++));
            object.transform().localPosition = {2, y, 0};
            auto& cloud = object.AddComponent<game::SteamObstacle>();
            cloud.myTransform.reset(&object);
            auto& colour = object.AddComponent<game::ColoredSteam>();
            colour.parent = machine.ColorController;
            cloud.ColorController.reset(&colour);
            // The machine is already in the world at this point, but the cloud is attached only
            // after both sides are linked.
            machine.steam.reset(&cloud);
            world.attach(object);
            element<game::LaserCaster>({-3, y}, {1, 0}, int16_t(y + 2));
        }
        // This column holds the right hole, its upper and lower points, and both steam clouds at y
        // 0 and -1.
        element<game::LaserCaster>({2, 5.5f}, {0, -1}, 1);
    }

    // One object carries the line, its colour and the Laser, and their references point at each
    // other.
    GameObject& segmentTemplate() {
        auto& t = world.createDetached("Laser");
        t.SetActive(false);
        auto& line = t.AddComponent<engine::LineRenderer>();
        auto& colour = t.AddComponent<game::ColoredObject>();
        colour.renderer.emplace_back(&line);
        auto& laser = t.AddComponent<game::Laser>();
        laser.LaserDrawer.reset(&line);
        laser.ColorController.reset(&colour);
        return t;
    }
    // Only the tangible marker gets a LaserKnee component. The one stored in the manager's
    // `LaserKnee` slot is just a shape with a colour, despite that name.
    GameObject& markerTemplate(const char* name, bool tangible) {
        auto& t = world.createDetached(name);
        t.SetActive(false);
        auto& shape = t.AddComponent<engine::ShapeRenderer>();
        auto& colour = t.AddComponent<game::ColoredObject>();
        colour.renderer.emplace_back(&shape);
        if (tangible) {
            auto& knee = t.AddComponent<game::LaserKnee>();
            knee.myTransform.reset(&t);
            knee.ColorController.reset(&colour);
        }
        return t;
    }
    // Makes an object with a shape, a colour and a T, which must have `myTransform`, `Rotation`
    // and `ColorController`. The world owns the result; the reference is for further wiring.
    template <class T>
    T& element(Vec2 at, Vec2 rotation, int16_t colour) {
        auto& object = world.createDetached("element" + std::to_string(elements++));
        object.transform().localPosition = {at.x, at.y, 0};
        auto& shape = object.AddComponent<engine::ShapeRenderer>();
        auto& c = object.AddComponent<game::ColoredObject>();
        c.renderer.emplace_back(&shape);
        c.defaultColor = colour;
        auto& e = object.AddComponent<T>();
        e.myTransform.reset(&object);
        e.Rotation = rotation;
        e.ColorController.reset(&c);
        // Attached last, so the world receives the element with its position, colour and
        // references set.
        world.attach(object);
        return e;
    }
    // Separate from `element` because a prism's colour component is a ColoredPrism, which also
    // needs a reference back to the prism.
    void prism(Vec2 at, Vec2 rotation) {
        auto& object = world.createDetached("prism" + std::to_string(elements++));
        object.transform().localPosition = {at.x, at.y, 0};
        auto& c = object.AddComponent<game::ColoredPrism>();
        auto& p = object.AddComponent<game::Prism>();
        p.myTransform.reset(&object);
        p.Rotation = rotation;
        p.Radius = 0.3f;
        p.ColorController.reset(&c);
        c.ObstacleController.reset(&p);
        world.attach(object);
    }
    void wall(Vec2 at) {
        auto& object = world.createDetached("wall");
        object.transform().localPosition = {at.x, at.y, 0};
        auto& s = object.AddComponent<game::SolidObstacle>();
        s.myTransform.reset(&object);
        s.Rotation = {1, 0};
        // The radius equals the spacing of the walls, so neighbours overlap and the ring has no
        // gaps.
        s.Radius = s.NormalRadius = s.DiagonalRadius = 0.5f;
        world.attach(object);
    }

    // Requests a recalculation and steps until its final pass is done; returns the frames taken.
    // `threadSeconds` gets the processor time the frames took (what a loaded machine cannot
    // inflate), `worstFrame` the longest of them.
    int recalculate(double* threadSeconds = nullptr, double* worstFrame = nullptr) {
        // Read before the request, so that a pass finishing in the very first frame is still
        // noticed.
        const int before = lasers->completedRecalculations();
        scheduler->RecalculateAll();
        int frames = 0;
        // The limit ends the loop if no pass completes; the result is then 100.
        while (lasers->completedRecalculations() == before && frames < 100) {
            const double start = threadClock();
            world.frame(kFrame);
            const double spent = threadClock() - start;
            // Adds to the caller's total, and the next line keeps a running maximum. Neither is
            // reset here, so the caller must start both from a value it wants, normally zero.
            if (threadSeconds) *threadSeconds += spent;
            if (worstFrame) *worstFrame = std::max(*worstFrame, spent);
            ++frames;
        }
        return frames;
    }
    // Counts the calling thread only, so work on other threads would not show. The starting point
    // is arbitrary; use differences.
    static double threadClock() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    // Lets the fading copies of the previous picture return to the pool.
    void settle() {
        for (int i = 0; i < 40; ++i) world.frame(kFrame);
    }
};

// Warms the board up, then times recalculations with its own clocks as well as the library's, and
// turns the totals into counters.
void measureRecalculation(benchmark::State& state, DenseBoard::Layout layout) {
    engine::Log::setQuiet(true);
    DenseBoard board(layout);
    board.settle();
    // Every pooled clone is taken at least once before measuring (first takes size buffers).
    for (int i = 0; i < 30; ++i) {
        // Settling between rounds matches the timed loop, so the pool is in the same state for
        // warm-up and measurement.
        board.recalculate();
        board.settle();
    }
    long allocations = 0;
    int frames = 0;
    // Setting the variable to anything, even nothing, turns the trap on. It is looked up once,
    // outside the timed loop.
    const bool trap = std::getenv("HL_TRAP_ALLOC") != nullptr;
    double seconds = 0.0, cpuSeconds = 0.0;
    // The longest frame of each recalculation; their median is the figure (a preempted frame of
    // a busy machine is not the recalculation's).
    std::vector<double> worstFrames;
    // Room for 65536 samples. The push below happens while allocations are counted and possibly
    // trapped, so the vector must not grow there.
    worstFrames.reserve(1 << 16);
    for (auto _ : state) {
        const long before = benchsupport::allocationCount();
        const auto start = std::chrono::steady_clock::now();
        benchsupport::trapAllocations(trap);
        double worstFrame = 0.0;
        frames = board.recalculate(&cpuSeconds, &worstFrame);
        // Further samples are dropped once the reserve is used up, which keeps this line free of
        // allocations.
        if (worstFrames.size() < worstFrames.capacity()) worstFrames.push_back(worstFrame);
        benchsupport::trapAllocations(false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocations += benchsupport::allocationCount() - before;
        // The fade-out is left out of the library's time; `seconds` and `allocations` were already
        // closed above.
        state.PauseTiming();
        board.settle();
        state.ResumeTiming();
    }
    const double perRecalculation = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["segments"] = static_cast<double>(board.lasers->currentLasers().size());
    state.counters["markers"] = static_cast<double>(board.lasers->currentMarkers().size());
    state.counters["prisms"] = static_cast<double>(board.lasers->Prisms->size());
    state.counters["elements"] = static_cast<double>(board.elements);
    // Arrivals at elements the colour walk did (0: it walked every beam in full).
    state.counters["colour_visits"] = static_cast<double>(board.lasers->plannedColourElements());
    // The count from the last iteration, not a mean.
    state.counters["frames"] = frames;
    state.counters["allocs_per_recalc"] = perRecalculation;
    const double perRecalculationSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["us_per_recalc"] = perRecalculationSeconds * 1e6;
    state.counters["cpu_us_per_recalc"] = cpuSeconds / static_cast<double>(state.iterations()) * 1e6;
    // Puts the median in the middle without a full sort. With 10 samples that is index 5, the
    // upper of the two middle values. An empty vector passes through unchanged, and the next line
    // reports 0 for it.
    std::nth_element(worstFrames.begin(), worstFrames.begin() + static_cast<long>(worstFrames.size() / 2), worstFrames.end());
    state.counters["worst_frame_us"] = worstFrames.empty() ? 0.0 : worstFrames[worstFrames.size() / 2] * 1e6;
    // The whole recalculation against one 60 Hz frame; it is spread over `frames` frames.
    state.counters["pct_of_16.7ms_frame"] = perRecalculationSeconds / (1.0 / 60.0) * 100.0;
}
void BM_FullRecalculation(benchmark::State& state) { measureRecalculation(state, DenseBoard::Layout::Dense); }
BENCHMARK(BM_FullRecalculation)->Unit(benchmark::kMicrosecond);

void BM_OpticsRecalculation(benchmark::State& state) { measureRecalculation(state, DenseBoard::Layout::Optics); }
BENCHMARK(BM_OpticsRecalculation)->Unit(benchmark::kMicrosecond);

// One iteration looks up the whole inner grid of the dense board at half-unit steps: 13 columns by
// 23 rows, 299 lookups.
void BM_LatticeWalkPerCell(benchmark::State& state) {
    engine::Log::setQuiet(true);
    DenseBoard board;
    board.settle();
    int64_t cells = 0;
    // As inside a beam walk, which trusts the registry's index for its whole length.
    game::ObstacleContainer::Walk walk;
    for (auto _ : state) {
        for (float y = -5.5f; y <= 5.51f; y += 0.5f)
            for (float x = -3.0f; x <= 3.01f; x += 0.5f) {
                // Cleared for each cell, so a hit does not carry over to the next. Passing both
                // the result and this pointer to DoNotOptimize keeps the compiler from dropping
                // the lookup.
                game::AObstacle* found = nullptr;
                benchmark::DoNotOptimize(board.obstacles->checkIfObstacle({x, y}, found));
                benchmark::DoNotOptimize(found);
                ++cells;
            }
    }
    state.SetItemsProcessed(cells);
    state.counters["registered"] = static_cast<double>(board.obstacles->obstacles->size());
    // A rate turned upside down gives seconds per cell: a million cells in 0.02 s is 20e-9, which
    // the console prints with an n suffix.
    state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(cells),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LatticeWalkPerCell);

}  // namespace
