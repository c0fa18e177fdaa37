// The small sequencing behaviours of authored scenes: a text bubble on a timer, delayed
// switching, a repeating timer, a particle-effect watcher and a keyboard table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/TransitionPlayer.h"
#include "engine/input/Collider2D.h"
#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"
#include "game/presentation/decoration/EnableSceneObjects.h"
#include "game/presentation/decoration/LiveText.h"
#include "game/presentation/decoration/LoopIndefinetely.h"
#include "game/presentation/decoration/ParticleSystemCallbackController.h"
#include "game/presentation/decoration/ScriptForTesting.h"
#include "game/presentation/decoration/Subordinate.h"
#include "tests/support/TestWorld.h"

namespace {

using testsupport::TestWorld;

// Steps whole frames until `done` holds or `seconds` of game time have passed; the time taken.
template <class Done>
float stepUntil(TestWorld& w, Done done, float seconds) {
    float t = 0.0f;
    // The condition is tested before stepping, so one that already holds returns 0 without
    // advancing the world. A timeout is not reported as such: the result is then about `seconds`,
    // and the caller's own expectations have to catch it.
    while (!done() && t < seconds) {
        w.step();
        t += TestWorld::kFrame;
    }
    return t;
}

// The object is built detached so that delays, transitions and collider are in place before its
// timer starts on attach. The second delay counts from the appearance, not from the attach: 2 s
// and then 3 s put the disappearance at 5 s.
TEST(LiveText, AppearsAfterItsDelayAndDisappearsOnceAfterTheNext) {
    TestWorld w;
    auto& object = w->createDetached("Tip");
    auto& show = object.AddComponent<engine::TransitionPlayer>();
    auto& hide = object.AddComponent<engine::TransitionPlayer>();
    for (engine::TransitionPlayer* p : {&show, &hide}) {
        engine::TransitionStep step;
        step.property = engine::TransitionProperty::Alpha;
        // At 0.2 s a transition spans several frames, so isPlaying() can still be seen as true
        // after the step that started it.
        step.duration = 0.2f;
        p->steps.push_back(step);
    }
    auto& pair = object.AddComponent<game::DoubleSideClickTransition>();
    pair.ForwardTransition() = &show;
    pair.BackwardTransition() = &hide;
    auto& area = object.AddComponent<engine::BoxCollider2D>();
    // Starting disabled makes the later check meaningful: the collider can only be on because the
    // text switched it on.
    area.setEnabled(false);
    auto& text = object.AddComponent<game::LiveText>();
    text.AppearAfter = 2.0f;
    text.DisappearAfter = 3.0f;
    text.transitions = &pair;
    text.collider = &area;
    w->attach(object);

    const float appeared = stepUntil(w, [&] { return show.isPlaying(); }, 10.0f);
    EXPECT_NEAR(appeared, 2.0f, 0.05f);
    EXPECT_TRUE(area.enabled());
    const float gone = stepUntil(w, [&] { return text.disappeared; }, 10.0f);
    EXPECT_NEAR(appeared + gone, 5.0f, 0.05f);
    EXPECT_TRUE(hide.isPlaying());
    EXPECT_FALSE(area.enabled());

    // The hide transition has to run out first; otherwise isPlaying() could not tell a restart
    // from the first run.
    stepUntil(w, [&] { return !hide.isPlaying(); }, 1.0f);
    text.Disappear();
    EXPECT_FALSE(hide.isPlaying()) << "a second Disappear does nothing";
}

// Enabling and disabling are mirror images: DisableOBjs switches the ToEnable objects off and
// brings the ToDisable objects and components back. Each direction has its own delay, here 0.05 s,
// which is treated as none, and 1.5 s, which is waited out.
TEST(EnableSceneObjects, ATinyDelayIsNoneAndALongerOneWaits) {
    TestWorld w;
    auto& on = w.make("On");
    on.SetActive(false);
    auto& off = w.make("Off");
    auto& sprite = w.makeWith<engine::SpriteRenderer>("Sprite");
    auto& switcher = w.makeWith<game::EnableSceneObjects>("Switch");
    // The null entry stands for an empty slot in an authored list; it must be passed over without
    // stopping the rest.
    switcher.ToEnable = {&on, nullptr};
    switcher.ToDisable = {&off};
    switcher.ToDisableComp = {&sprite};
    switcher.enableDelay = 0.05f;
    switcher.disableDelay = 1.5f;

    switcher.EnableOBjs();
    EXPECT_TRUE(on.activeSelf()) << "a delay under 0.1 s switches at once";
    EXPECT_FALSE(off.activeSelf());
    EXPECT_FALSE(sprite.enabled());

    switcher.DisableOBjs();
    EXPECT_TRUE(on.activeSelf());
    const float back = stepUntil(w, [&] { return !on.activeSelf(); }, 5.0f);
    EXPECT_NEAR(back, 1.5f, 0.05f);
    EXPECT_TRUE(off.activeSelf());
    EXPECT_TRUE(sprite.enabled());
}

// A zero or negative interval means once per frame, so 60 frames give about 60 runs, while 0.25 s
// gives about 4. The tolerance of 1 leaves open whether the first run comes at once or after one
// interval.
TEST(LoopIndefinetely, RunsItsHookOnItsIntervalOrEveryFrame) {
    const struct {
        float interval;
        int afterOneSecond;
    } cases[] = {{-1.0f, 60}, {0.0f, 60}, {0.25f, 4}};
    for (const auto& c : cases) {
        TestWorld w;
        auto& object = w->createDetached("Loop");
        auto& loop = object.AddComponent<game::LoopIndefinetely>();
        loop.AutoStart = true;
        loop.interval = c.interval;
        int runs = 0;
        // With AutoStart set, the loop begins on attach, so the listener has to be added before
        // that or early runs could go uncounted.
        loop.Executing.addListener([&] { ++runs; });
        w->attach(object);
        w.step(60);
        EXPECT_NEAR(runs, c.afterOneSecond, 1) << c.interval;
        // The loop is already running here. If StartLoop added loops instead of replacing the
        // running one, three would be active and the per-frame cases would count about 180 runs
        // instead of 60.
        loop.StartLoop();
        loop.StartLoop();
        const int before = runs;
        w.step(60);
        EXPECT_NEAR(runs - before, c.afterOneSecond, 1) << "restarting keeps one loop";
        object.SetActive(false);
        const int stopped = runs;
        w.step(30);
        EXPECT_EQ(runs, stopped) << "it ends with its object";
    }
}

TEST(ParticleSystemCallbackController, AnEffectPlayedTwiceReportsEachStartAndFinishOnce) {
    TestWorld w;
    auto& effectObject = w->createDetached("Puff");
    auto& effect = effectObject.AddComponent<engine::ParticleSystem>();
    // Cleared before the attach, so the effect is not already alive when the watcher starts and
    // the first 0.3 s can be expected to stay silent.
    effect.playOnAwake = false;
    w->attach(effectObject);
    auto& watcher = w.makeWith<game::ParticleSystemCallbackController>("Watcher");
    watcher.tracking = &effect;
    std::vector<std::string> reports;
    watcher.OnParticleSystemStart.addListener([&] { reports.push_back("start"); });
    watcher.OnParticleSystemFinish.addListener([&] { reports.push_back("finish"); });
    w.stepSeconds(0.3f);
    EXPECT_TRUE(reports.empty()) << "not alive at creation: nothing to report";
    for (int run = 0; run < 2; ++run) {
        effect.play();
        // The expected count rises by one per wait: 1 and 2 in the first run, 3 and 4 in the
        // second. Waiting for the start report before stopping gives the watcher frames in which
        // the effect is alive.
        stepUntil(w, [&] { return reports.size() == static_cast<size_t>(run * 2 + 1); }, 1.0f);
        effect.stop(true);
        stepUntil(w, [&] { return reports.size() == static_cast<size_t>(run * 2 + 2); }, 1.0f);
    }
    // The extra time would expose a report that is repeated after the last finish.
    w.stepSeconds(0.3f);
    EXPECT_EQ(reports, (std::vector<std::string>{"start", "finish", "start", "finish"}));
}

// Three rows cover a known key that is pressed, a name that matches no key, and a known key left
// alone. The key is never released, so the three further steps show that holding it does not run
// the row again.
TEST(ScriptForTesting, AKeyThatWentDownRunsItsCommandsOnce) {
    TestWorld w;
    auto& table = w.makeWith<game::ScriptForTesting>("Keys");
    std::vector<std::string> ran;
    table.commands.resize(3);
    table.commands[0].keyCode = "Space";
    table.commands[0].Stuff.addListener([&] { ran.push_back("space"); });
    table.commands[1].keyCode = "NoSuchKey";
    table.commands[1].Stuff.addListener([&] { ran.push_back("unknown"); });
    table.commands[2].keyCode = "F1";
    table.commands[2].Stuff.addListener([&] { ran.push_back("f1"); });
    w->service<engine::Input>().injectKey(engine::Key::Space, true);
    w.step();
    w.step(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"space"})) << "held is not down again";
}

// The test never assigns spRenderer; the marker has to find the renderer itself, which is why the
// sprite is added before the object is attached.
TEST(Subordinate, FindsTheSpriteOfItsOwnObject) {
    TestWorld w;
    auto& object = w->createDetached("Marked");
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    auto& marker = object.AddComponent<game::Subordinate>();
    w->attach(object);
    EXPECT_EQ(marker.spRenderer.get(), &sprite);
}

}  // namespace
