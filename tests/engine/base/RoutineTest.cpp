/*
 * Checks when the routines a component starts resume, what ends them, and how their waits shape
 * the time the world gives until it next has work. Waiter holds small routines built from the
 * different waits and logs as they resume; the tests start them on a TestWorld, step it and
 * compare the log. Most entries carry the frame number, so one more or one fewer step() in a test
 * shifts the expected text after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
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

    // An entry fixes both the step and its frame: "tick" logged in frame 30 reads "tick@30".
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
    // Each pass starts its successor just before it ends, and the successor's 0.1 s begin in that
    // frame. passes counts the current pass too, so 3 logs three entries.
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
    Routine polling() {
        for (;;) {
            co_await engine::PollNextFrame{};
            log.push_back(at("poll"));
        }
    }
    Routine pollSeconds(float s) {
        co_await engine::PollSeconds{s};
        log.push_back(at("timed poll"));
    }
    void onRoutinesDropped() override { ++droppedCalls; }
};

HL_REGISTER_OBJECT(Waiter, engine::Component) {}

TEST(Routine, RunsSynchronouslyToItsFirstWaitThenFollowsTheFrameSteps) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    w.step();  // frame 1
    // The body has run up to its first co_await by the time this line is done, so "begin" carries
    // frame 1, which was already stepped.
    waiter.StartRoutine(waiter.frames());
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"begin@1"}));
    w.step();  // frame 2: next frame, then end of the same frame
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"begin@1", "next@2", "end@2"}));
    // A routine that ran to its end no longer counts.
    EXPECT_EQ(w->routineCount(), 0u);
}

TEST(Routine, SecondsCountScaledTimeAndTimeScaleZeroHoldsThem) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    waiter.StartRoutine(waiter.seconds(0.1f));
    waiter.StartRoutine(waiter.forever());
    w->time().timeScale = 0.0f;
    // Thirty frames are five times what 0.1 s needs at full speed, so a wait on unscaled time
    // would have fired by now.
    w.step(30);
    EXPECT_EQ(std::count(waiter.log.begin(), waiter.log.end(), std::string("tick@30")), 1)
        << "frame waits keep counting while paused";
    // rfind with position 0 can match only at the start of the text, which makes this a prefix
    // check.
    for (const auto& entry : waiter.log) EXPECT_EQ(entry.rfind("seconds", 0), std::string::npos);
    w->time().timeScale = 1.0f;
    waiter.log.clear();
    w.step(6);  // 0.1 s at 60 fps
    // 30 paused frames plus 6 running ones give 36; none of the paused time was credited to the
    // wait.
    EXPECT_NE(std::find(waiter.log.begin(), waiter.log.end(), "seconds@36"), waiter.log.end());
}

TEST(Routine, FixedStepWaitsStopWithScaledTime) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    w->time().timeScale = 0.0f;
    waiter.StartRoutine(waiter.fixed());
    // The second argument is the length of each frame in seconds. Ten frames at scale zero add no
    // scaled time, so no fixed step runs; the single frame at full scale below is the eleventh.
    w.step(10, 0.02f);
    EXPECT_TRUE(waiter.log.empty());
    w->time().timeScale = 1.0f;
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
    waiter.gameObject().SetActive(false);
    // Read before another step: deactivating the object drops its routines at once, not at the
    // next frame.
    EXPECT_EQ(w->routineCount(), 0u);
    EXPECT_EQ(waiter.droppedCalls, 1);
    w.step(3);
    EXPECT_EQ(waiter.log.size(), 1u);

    auto& self = w.makeWith<Waiter>("self");
    // The routine switches off its own object while it is running. Its body goes on to the next
    // co_await and is dropped there, which is why "after deactivation" is logged and "never" is
    // not.
    self.StartRoutine(self.deactivatesItself());
    w.step(3);
    EXPECT_EQ(self.log, (std::vector<std::string>{"after deactivation"}));
    EXPECT_EQ(w->routineCount(), 0u);

    auto& doomed = w.makeWith<Waiter>("doomed");
    doomed.StartRoutine(doomed.forever());
    w->Destroy(doomed.gameObject());
    // The count is read only after stepping, so this does not pin the moment within Destroy or the
    // frame at which the routine goes.
    w.step(2);
    EXPECT_EQ(w->routineCount(), 0u);
}

TEST(Routine, RestartingItselfEachPassAndStopAll) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    waiter.StartRoutine(waiter.restarting(3));
    // Each pass takes six frames of a sixtieth of a second, giving 6, 12 and 18. The twelve frames
    // left over would show a fourth pass if there were one.
    w.step(30);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"pass@6", "pass@12", "pass@18"}));
    waiter.StartRoutine(waiter.forever());
    waiter.StartRoutine(waiter.seconds(5.0f));
    EXPECT_EQ(w->routineCount(), 2u);
    waiter.StopAllRoutines();
    EXPECT_EQ(w->routineCount(), 0u);
    auto id = waiter.StartRoutine(waiter.forever());
    waiter.StartRoutine(waiter.seconds(5.0f));
    // Only the routine with this id ends; the five-second wait started after it is the one still
    // counted.
    waiter.StopRoutine(id);
    EXPECT_EQ(w->routineCount(), 1u);
}

TEST(Routine, CannotStartOnAnInactiveObject) {
    TestWorld w;
    auto& waiter = w.makeWith<Waiter>("w");
    waiter.gameObject().SetActive(false);
    // A refused start returns a value that tests as false, and nothing is left registered.
    EXPECT_FALSE(waiter.StartRoutine(waiter.forever()));
    EXPECT_EQ(w->routineCount(), 0u);
}

// What a sleeping window asks the world: a frame now, the time to the earliest timed wait on the
// scaled clock, or nothing at all; polls ask for nothing but run in every frame that is stepped.
TEST(Routine, TheWorldSaysWhenItNextHasSomethingToDo) {
    TestWorld w;
    // Infinity stands for nothing due at all, and 0.0 for a frame wanted right away.
    const double never = std::numeric_limits<double>::infinity();
    Waiter& waiter = w.makeWith<Waiter>("waiter");
    EXPECT_EQ(w->secondsUntilDue(), 0.0) << "a component waits for its first frame";
    w.step();
    EXPECT_EQ(w->secondsUntilDue(), never);

    waiter.StartRoutine(waiter.polling());
    EXPECT_EQ(w->secondsUntilDue(), never) << "a poll asks for no frame";
    waiter.StartRoutine(waiter.seconds(0.25f));
    EXPECT_NEAR(w->secondsUntilDue(), 0.25, 1e-6);
    w->time().timeScale = 0.5f;
    // The answer is in unscaled seconds: 0.25 scaled seconds at scale 0.5 take 0.25 / 0.5 = 0.5.
    EXPECT_NEAR(w->secondsUntilDue(), 0.5, 1e-6) << "scaled seconds pass at half speed";
    w->time().timeScale = 0.0f;
    EXPECT_EQ(w->secondsUntilDue(), never) << "paused: only input can move it";
    w->time().timeScale = 1.0f;

    // Sleeping as the shells do (no longer than the world's largest step): one frame of the time
    // due, and the wait has fired.
    w.step(1, static_cast<float>(w->secondsUntilDue()) + 0.001f);
    // The extra millisecond in the step keeps float rounding from stopping just short of the wait.
    // This is only the second frame stepped, so both entries end in @2, and the poll ran in it
    // without having asked for it.
    EXPECT_EQ(std::count(waiter.log.begin(), waiter.log.end(), "seconds@2"), 1) << testing::PrintToString(waiter.log);
    EXPECT_EQ(std::count(waiter.log.begin(), waiter.log.end(), "poll@2"), 1);
    EXPECT_EQ(w->secondsUntilDue(), never);

    w->requestFrame();
    EXPECT_EQ(w->secondsUntilDue(), 0.0);
    w.step();
    EXPECT_EQ(w->secondsUntilDue(), never) << "a request is for the next frame only";
    waiter.StartRoutine(waiter.frames());
    EXPECT_EQ(w->secondsUntilDue(), 0.0) << "a routine waits for the next frame";
    w.step();
    EXPECT_EQ(w->secondsUntilDue(), never) << "it ended at the end of that frame; the poll asks for nothing";
}

// A timed poll resumes in the first frame stepped once its time has passed, exactly as a timed
// wait does when every frame steps, but a sleeping window does not wake for it; what must be seen
// at a moment of its own asks for the frame at that time (never while paused).
TEST(Routine, TimedPollsAskForNoFrameAndFramesCanBeAskedForAtATime) {
    TestWorld w;
    const double never = std::numeric_limits<double>::infinity();
    Waiter& timed = w.makeWith<Waiter>("timed");
    Waiter& polled = w.makeWith<Waiter>("polled");
    w.step();
    timed.StartRoutine(timed.seconds(0.1f));
    polled.StartRoutine(polled.pollSeconds(0.1f));
    EXPECT_NEAR(w->secondsUntilDue(), 0.1, 1e-6) << "the timed wait asks, the poll does not";
    // Twelve frames are 0.2 s, twice the wait, so rounding cannot leave either routine unfinished.
    w.step(12);
    ASSERT_EQ(timed.log.size(), 1u);
    // The frame number is cut from the other log rather than written out, since what counts is
    // that both resumed in the same frame.
    EXPECT_EQ(polled.log, (std::vector<std::string>{"timed poll@" + timed.log[0].substr(timed.log[0].find('@') + 1)}))
        << "stepped every frame, the poll resumes in the frame the timed wait does";

    polled.StartRoutine(polled.pollSeconds(0.5f));
    EXPECT_EQ(w->secondsUntilDue(), never);
    const double start = w->time().time;
    // Times are absolute on the world's scaled clock. The later one is asked for first, to show
    // that the earliest answers whatever the order.
    w->requestFrameAt(start + 2.0);
    w->requestFrameAt(start + 1.0);
    w->requestFrameAt(start + 1.0 + 1e-6);  // about the same moment: kept once
    EXPECT_NEAR(w->secondsUntilDue(), 1.0, 1e-6);
    w->time().timeScale = 0.0f;
    EXPECT_EQ(w->secondsUntilDue(), never) << "paused, scaled time does not reach it";
    w->time().timeScale = 1.0f;
    // Four frames of 0.26 s make 1.04 s. That passes the 0.5 s poll and the requests near 1.0, and
    // leaves 2.0 - 1.04 = 0.96 s to the last one.
    w.step(4, 0.26f);
    EXPECT_EQ(polled.log.size(), 2u) << "a stepped frame runs the poll that is due";
    EXPECT_NEAR(w->secondsUntilDue(), 0.96, 1e-4) << "the later request is still pending";
    // Now 2.08 s have passed since start, beyond the request at 2.0.
    w.step(4, 0.26f);
    EXPECT_EQ(w->secondsUntilDue(), never) << "every request reached";
    w->requestFrameAt(w->time().time - 1.0);
    EXPECT_EQ(w->secondsUntilDue(), 0.0) << "a time already reached asks for the next frame";
}

}  // namespace routine_test
