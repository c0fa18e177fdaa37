/*
 * Checks clip playback by stepping a small world by fixed times and reading the positions the
 * clips write. The fixture's parent carries the animation with a one-shot clip aimed at its child
 * and a loop aimed at itself, so a wrong target or a wrong end shows in the coordinates.
 */
#include <gtest/gtest.h>

#include "engine/anim/ClipAnimation.h"
#include "tests/support/TestWorld.h"

namespace clip_test {

using engine::AnimationClip;
using engine::ClipAnimation;
using engine::ClipProperty;
using engine::Vec3;
using testsupport::TestWorld;

// The x key ends at ten times the length, so every clip moves 10 units per second and x / 10 is
// the clip's time. An empty path moves the object that holds the animation.
AnimationClip clip(const char* name, float length, bool loop, const char* path = "") {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    engine::ClipTrack track;
    track.path = path;
    track.property = ClipProperty::LocalPosition;
    track.keys = {{0.0f, {0, 0, 0}}, {length, {length * 10, 0, 0}}};
    c.tracks.push_back(track);
    return c;
}

class ClipAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        anim.clips.push_back(clip("Pop", 0.5f, false, "eye"));
        anim.clips.push_back(clip("Idle", 1.0f, true));
    }
    TestWorld w;
    // These references are initialised in declaration order: the world first, then the parent, its
    // child and the component.
    engine::GameObject& blob = w.make("blob");
    engine::GameObject& eye = w.make("eye", &blob);
    ClipAnimation& anim = blob.AddComponent<ClipAnimation>();
};

TEST_F(ClipAnimationTest, AClipPlaysForItsLengthOnItsTrackTarget) {
    EXPECT_FALSE(anim.play("Missing"));
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_TRUE(anim.play("Pop"));
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_TRUE(anim.isPlaying("Pop"));
    EXPECT_FALSE(anim.isPlaying("Idle"));
    EXPECT_FLOAT_EQ(anim.clipLength("Pop"), 0.5f);
    EXPECT_EQ(anim.clipLength("Missing"), 0.0f);
    w.step(1, 0.25f);
    EXPECT_FLOAT_EQ(eye.transform().localPosition.x, 2.5f);
    EXPECT_EQ(blob.transform().localPosition, Vec3(0, 0, 0)) << "the track names the child";
    // The second step lands on the end, 0.5 s: the one-shot stops, yet its last key must still be
    // written.
    w.step(1, 0.25f);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FLOAT_EQ(eye.transform().localPosition.x, 5.0f) << "ends on its last key";
}

TEST_F(ClipAnimationTest, LoopsKeepPlayingUntilStoppedOrReplaced) {
    anim.play("Idle");
    // Six steps of 0.25 s make 1.5 s, which wraps to 0.5 s, so x is 5 and not the end key's 10.
    w.step(6, 0.25f);
    EXPECT_TRUE(anim.isPlaying("Idle"));
    EXPECT_FLOAT_EQ(blob.transform().localPosition.x, 5.0f) << "1.5 s into a 1 s loop";
    anim.play("Pop");
    EXPECT_TRUE(anim.isPlaying("Pop"));
    anim.stop();
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(ClipAnimationTest, TheDefaultClipPlaysOnStartWhenAsked) {
    TestWorld other;
    auto& a = other.make("a").AddComponent<ClipAnimation>();
    a.clips.push_back(clip("Spin", 1.0f, true));
    a.defaultClip = "Spin";
    a.playAutomatically = true;
    // Setting the fields starts nothing; the default clip begins with the world's first step.
    EXPECT_FALSE(a.isPlaying());
    other.step();
    EXPECT_TRUE(a.isPlaying("Spin"));
}

}  // namespace clip_test
