/*
 * Plays frame animations through a controller and checks the sprite shown at successive fixed
 * steps, along with priorities, callbacks, clips and guarded transitions. The fixture fills a
 * sprite registry, lets the controller load its animations by name with uptodate(), and adds a
 * recorder that logs the renderer's sprite. That log is also the clock: tests wait until it
 * reaches a given length, so expected timings are in fixed steps, not frames. The registry must be
 * filled before uptodate() is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ClipAnimation.h"
#include "engine/anim/TransitionPlayer.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "game/presentation/animation/animationcontroller.h"
#include "game/presentation/animation/sprite_container.h"
#include "tests/support/TestWorld.h"

namespace feeltest {

// Writes down the sprite on screen at every fixed step, before that step's animation work.
class FrameRecorder : public engine::Component {
    HL_OBJECT(FrameRecorder)
public:
    // Must be set before the first fixed step, because onFixedUpdate reads through it without a
    // check.
    engine::Ref<engine::SpriteRenderer> watched;
    std::vector<std::string> seen;
    void onFixedUpdate() override { seen.push_back(watched->sprite); }
};
HL_REGISTER_OBJECT(FrameRecorder, engine::Component) {}

namespace {

// Frames are named by position and paired with their hold in fixed steps: "Idle" with {2, 0, 3}
// gives Idle0 for 2, Idle1 for 0 and Idle2 for 3.
game::AnimationSet animation(const std::string& name, std::vector<int> holds) {
    game::AnimationSet set;
    set.animName = name;
    for (size_t k = 0; k < holds.size(); ++k) set.frames.push_back({name + std::to_string(k), holds[k]});
    return set;
}

class Animated : public ::testing::Test {
protected:
    Animated() {
        registry = &w.makeWith<game::sprite_container>("Sprites");
        game::Character blob;
        blob.index = "Blob";
        blob.SpriteSets.defaultSprite = "rest";
        blob.SpriteSets.animations = {animation("Idle", {2, 0, 3}), animation("Slow", {3}),
                                      animation("Long", {1, 1, 1, 1, 1, 1})};
        // back() is "Long" at this point, so the "Hit" marker sits on its frame 3; appending
        // another animation above would move the marker to that one.
        blob.SpriteSets.animations.back().ImportantFrames = {{"Hit", 3}};
        game::Character more;  // a second entry of the same name adds animations
        more.index = "Blob";
        more.SpriteSets.animations = {animation("Wave", {1})};
        registry->Objects = {blob, more};

        auto& object = w.make("Blob");
        sprite = &object.AddComponent<engine::SpriteRenderer>();
        anim = &object.AddComponent<game::animationcontroller>();
        anim->availableAnimations = {"Idle", "Slow", "Long", "Wave"};
        anim->subs = {sprite};
        anim->uptodate("Blob");
        recorder = &w.makeWith<FrameRecorder>("Recorder");
        recorder->watched = sprite;
    }
    ~Animated() override { w->DestroyImmediate(registry->gameObject()); }

    // Steps until `count` fixed steps have been recorded.
    void fixedSteps(size_t count) {
        while (recorder->seen.size() < count) w.step();
    }

    testsupport::TestWorld w;
    game::sprite_container* registry = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    game::animationcontroller* anim = nullptr;
    FrameRecorder* recorder = nullptr;
};

TEST_F(Animated, FramesAreHeldForTheirFixedStepsScaledBySlowDown) {
    struct Case {
        const char* name;
        float slowDown;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"Idle", 1.0f, {"Idle0", "Idle0", "Idle2", "Idle2", "Idle2", "rest"}},
        {"Slow", 1.5f, {"Slow0", "Slow0", "Slow0", "Slow0", "Slow0", "rest"}},
    };
    for (const Case& c : cases) {
        anim->SlowDownApplied = c.slowDown;
        // Clearing restarts the count that fixedSteps() waits on, so the expected list begins with
        // this animation's first step.
        recorder->seen.clear();
        anim->PlayAnimation(c.name);
        EXPECT_EQ(sprite->sprite, std::string(c.name) + "0") << "the first frame shows at once";
        fixedSteps(c.seen.size());
        EXPECT_EQ(recorder->seen, c.seen) << c.name;
        EXPECT_FALSE(anim->animPlays);
    }
}

// A request needs a higher priority to interrupt. Slow ties with Idle and is discarded, not
// queued: after 8 steps, past Idle's 5, its callback has still not run. Idle at 2 does replace
// Long at 1.
TEST_F(Animated, OverlappingRequestsGoToTheHigherPriority) {
    int dropped = 0;
    anim->PlayAnimation("Idle");
    anim->PlayAnimation("Slow", "none", [&] { ++dropped; });
    EXPECT_EQ(sprite->sprite, "Idle0");
    fixedSteps(8);
    EXPECT_EQ(dropped, 0) << "an equal priority request is dropped with its callback";

    anim->availableTransitions = {{"Spawn", nullptr, 5.0f, false}};
    anim->PlayAnimation("Long", 1);
    anim->playTransition("Spawn", 0.05f);
    anim->PlayAnimation("Idle", 2);
    EXPECT_EQ(sprite->sprite, "Idle0");
    EXPECT_EQ(anim->priority, 2);
    // Spawn was to begin after 0.05 s and would then count for 5 s, so it would still be marked as
    // playing here had it survived.
    w.stepSeconds(0.2f);
    EXPECT_FALSE(anim->availableTransitions[0].isPlaying) << "the waiting transition went with the interrupted run";
}

// The callback records the sprite on screen as it runs. "Hit" fires with Long3 already showing;
// "Miss" matches no marker and fires after the default sprite is back.
TEST_F(Animated, CallbacksFireAtTheirMarkerOrElseAtTheEnd) {
    std::vector<std::string> calls;
    anim->PlayAnimation("Long", "Hit", [&] { calls.push_back(sprite->sprite); });
    fixedSteps(10);
    EXPECT_EQ(calls, std::vector<std::string>{"Long3"});

    calls.clear();
    anim->PlayAnimation("Long", "Miss", [&] { calls.push_back(sprite->sprite); });
    // The log was not cleared, so 20 is a total and means ten more steps, enough for the six
    // frames of Long.
    fixedSteps(20);
    EXPECT_EQ(calls, std::vector<std::string>{"rest"});
}

// Wave is only in the second "Blob" entry, so a search that stopped at the first would miss it.
// Unknown names give neutral results: no frames, white, or an empty sprite.
TEST_F(Animated, RegistryLookupsSearchEveryEntryOfAName) {
    EXPECT_EQ(registry->request("Blob", "Wave").frames.size(), 1u);
    EXPECT_TRUE(registry->request("Blob", "Nope").frames.empty());
    EXPECT_EQ(registry->GetRandomColor("Nope"), engine::Color::white());
    EXPECT_FALSE(registry->GetRandomSprite("Nope"));
    EXPECT_EQ(sprite->sprite, "rest");
}

TEST_F(Animated, ClipNamesNeverFallBackToSpriteFrames) {
    auto& clips = anim->gameObject().AddComponent<engine::ClipAnimation>();
    anim->AvailableClips = {"Idle"};
    // The component and the clip names arrived after the fixture's own uptodate() call, so it is
    // repeated.
    anim->uptodate("Blob");
    anim->PlayAnimation("Idle");  // no such clip
    EXPECT_FALSE(anim->animPlays);
    EXPECT_EQ(sprite->sprite, "rest");
    EXPECT_FALSE(clips.isPlaying());
}

// Calls fall at 0, 0.2 and so on up to 2.0 s. With a 1 s guard those at 0, 1.0 and 2.0 s start the
// player, giving 3. The player's own 0.05 s is over before the next call, so isPlaying() is true
// only for a fresh start.
TEST_F(Animated, AGuardedTransitionIsNotRestartedWhileItCounts) {
    auto& player = anim->gameObject().AddComponent<engine::TransitionPlayer>();
    engine::TransitionStep step;
    step.property = engine::TransitionProperty::Alpha;
    step.duration = 0.05f;
    player.steps.push_back(step);
    anim->availableTransitions = {{"Singularity", &player, 1.0f, false}};
    int begun = 0;
    for (int k = 0; k < 11; ++k) {  // every 0.2 s for 2 s
        anim->playTransition("Singularity");
        begun += player.isPlaying();
        w.stepSeconds(0.2f);
    }
    EXPECT_EQ(begun, 3);
}

TEST_F(Animated, SwitchingTheObjectOffReleasesWhatItsRoutinesHeld) {
    anim->availableTransitions = {{"Singularity", nullptr, 5.0f, false}};
    anim->playTransition("Singularity");
    anim->PlayAnimation("Long");
    anim->gameObject().SetActive(false);
    EXPECT_FALSE(anim->animPlays);
    EXPECT_FALSE(anim->availableTransitions[0].isPlaying);
    EXPECT_EQ(sprite->sprite, "rest");
    anim->gameObject().SetActive(true);
    // Long and Idle share the default priority, so this request would be dropped if switching off
    // had left the controller marked as playing.
    anim->PlayAnimation("Idle");
    EXPECT_EQ(sprite->sprite, "Idle0");
}

}  // namespace
}  // namespace feeltest
