/*
 * Checks when coroutines started on a component resume, what pauses them and what ends them.
 * Waiter's routines append labels to a log, mostly tagged with the frame number, so a test steps
 * the world and compares the log with exact frames. routineCount tells whether a routine is still
 * held by the world, which the log alone cannot show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/reflect/TypeBuilder.h"
#include "tests/support/TestWorld.h"

namespace routine_test {

using engine::Routine;
using testsupport::TestWorld;

// Records, per routine step, the frame in which it ran.
class Waiter : public engine::Component {
    HL_OBJECT(Waiter)
public:
    std::vector<std::string> log;
    int droppedCalls = 0;

    // Joins label and current frame, for example "begin@1"; the tests compare these strings
    // exactly.
    std::string at(const char* what) { return std::string(what) + "@" + std::to_string(world().time().frameCount); }

    Routine frames() {
        log.push_back(at("begin"));
        co_await engine::NextFrame{};
        log.push_back(at("next"));
        co_await engine::EndOfFrame{};
        log.push_back(at("end"));
    }
    Routine seconds(float s) {
        co_await engine::Seconds{s};
        log.push_back(at("seconds"));
    }
    Routine fixed() {
        co_await engine::FixedStep{};
        log.push_back(at("fixed"));
    }
    Routine forever() {
        for (;;) {
            co_await engine::NextFrame{};
            log.push_back(at("tick"));
        }
    }
    // Each pass starts a fresh routine from inside the running one, which then finishes. With
    // passes = 3 the chain logs three times, because the last pass gets 1 and starts nothing.
    Routine restarting(int passes) {
        co_await engine::Seconds{0.1f};
        log.push_back(at("pass"));
        if (passes > 1) StartRoutine(restarting(passes - 1));
    }
    Routine deactivatesItself() {
        co_await engine::NextFrame{};
        gameObject().SetActive(false);
        log.push_back("after deactivation");  // still runs: the routine ends at its next wait
        co_await engine::NextFrame{};
        log.push_back("never");
    }
    void onRoutinesDropped() override { ++droppedCalls; }
};

HL_REGISTER_OBJECT(Waiter, engine::Component) {}

TEST(Routine, RunsSynchronouslyToItsFirstWaitThenFollowsTheFrameSteps) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    w.step();  // frame 1
    waiter.StartRoutine(waiter.frames());
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"begin@1"}));
    w.step();  // frame 2: next frame, then end of the same frame
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"begin@1", "next@2", "end@2"}));
    EXPECT_EQ(w->routineCount(), 0u);
}

TEST(Routine, SecondsCountScaledTimeAndTimeScaleZeroHoldsThem) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    waiter.StartRoutine(waiter.seconds(0.1f));
    waiter.StartRoutine(waiter.forever());
    w->time().timeScale = 0.0f;
    w.step(30);
    EXPECT_EQ(std::count(waiter.log.begin(), waiter.log.end(), std::string("tick@30")), 1)
        << "frame waits keep counting while paused";
    // rfind with position 0 matches only at the start of the string, so this asserts that no entry
    // begins with "seconds".
    for (const auto& entry : waiter.log) EXPECT_EQ(entry.rfind("seconds", 0), std::string::npos);
    w->time().timeScale = 1.0f;
    waiter.log.clear();
    // Thirty paused frames came before, so six more at 1/60 s reach 0.1 s of scaled time in frame
    // 36.
    w.step(6);  // 0.1 s at 60 fps
    EXPECT_NE(std::find(waiter.log.begin(), waiter.log.end(), "seconds@36"), waiter.log.end());
}

TEST(Routine, FixedStepWaitsStopWithScaledTime) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    w->time().timeScale = 0.0f;
    waiter.StartRoutine(waiter.fixed());
    w.step(10, 0.02f);
    EXPECT_TRUE(waiter.log.empty());
    w->time().timeScale = 1.0f;
    // Ten frames at scale zero supplied no fixed step; the first frame at full scale supplies 0.02
    // s and resumes the routine in frame 11.
    w.step(1, 0.02f);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"fixed@11"}));
}

TEST(Routine, DroppedOnDeactivationAndDestructionButNotOnDisable) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    waiter.StartRoutine(waiter.forever());
    waiter.setEnabled(false);
    w.step();
    EXPECT_EQ(waiter.log.size(), 1u) << "disabling the component keeps its routines";
    // Deactivating the object drops its routines immediately, with no step in between, and
    // onRoutinesDropped is called once.
    waiter.gameObject().SetActive(false);
    EXPECT_EQ(w->routineCount(), 0u);
    EXPECT_EQ(waiter.droppedCalls, 1);
    w.step(3);
    EXPECT_EQ(waiter.log.size(), 1u);

    auto& self = w.makeWith<Waiter>("self");
    self.StartRoutine(self.deactivatesItself());
    // The drop happens while the routine is running. It gets as far as its next co_await and is
    // not resumed, so "never" stays out of the log in the remaining frames.
    w.step(3);
    EXPECT_EQ(self.log, (std::vector<std::string>{"after deactivation"}));
    EXPECT_EQ(w->routineCount(), 0u);

    auto& doomed = w.makeWith<Waiter>("doomed");
    doomed.StartRoutine(doomed.forever());
    w->Destroy(doomed.gameObject());
    w.step(2);
    EXPECT_EQ(w->routineCount(), 0u);
}

TEST(Routine, RestartingItselfEachPassAndStopAll) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    waiter.StartRoutine(waiter.restarting(3));
    // 0.1 s is six frames, and each pass begins its wait in the frame the previous one ended: 6,
    // 12, 18.
    w.step(30);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"pass@6", "pass@12", "pass@18"}));
    waiter.StartRoutine(waiter.forever());
    waiter.StartRoutine(waiter.seconds(5.0f));
    EXPECT_EQ(w->routineCount(), 2u);
    waiter.StopAllRoutines();
    EXPECT_EQ(w->routineCount(), 0u);
    auto id = waiter.StartRoutine(waiter.forever());
    waiter.StartRoutine(waiter.seconds(5.0f));
    // Stopping by id ends that routine alone; the five-second wait started after it is the one
    // still counted.
    waiter.StopRoutine(id);
    EXPECT_EQ(w->routineCount(), 1u);
}

TEST(Routine, CannotStartOnAnInactiveObject) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    waiter.gameObject().SetActive(false);
    // A refused start returns an id that tests false, and the routine is not kept.
    EXPECT_FALSE(waiter.StartRoutine(waiter.forever()));
    EXPECT_EQ(w->routineCount(), 0u);
}

}  // namespace routine_test
