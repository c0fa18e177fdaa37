// A world nothing is heard from plays silent stand-ins of its sounds: the same names and lengths
// with no samples, made without synthesizing anything. It must play exactly as a world with the
// real sounds: the same dumps frame by frame through a won level, where every sound (clicks, the
// victory, the music) plays and ends.
#include <gtest/gtest.h>

#include <string>

#include "app/boot/WorldSetup.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/content/StateDump.h"
#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/render/Camera.h"
#include "game/art/SoundBank.h"
#include "game/colour/GameData.h"
#include "tests/support/TestWorld.h"

namespace silent_sounds_test {

constexpr float kFrame = testsupport::TestWorld::kFrame;

struct Level {
    engine::World world;
    explicit Level(bool audible) {
        app::WorldSetupOptions options;
        options.memoryStore = true;
        app::setUpWorld(world, options);
        if (audible) game::registerSounds(world, true);
        std::string error;
        EXPECT_TRUE(world.loadSceneNow("level01", &error)) << error;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(kFrame);
    }
    void tapBoard(engine::Vec3 board) {
        const engine::Camera* camera = engine::Camera::main(world);
        ASSERT_NE(camera, nullptr);
        const engine::Vec2 screen = camera->worldToScreenPoint(board);
        world.service<engine::Input>().injectTouch(0, engine::TouchPhase::Began, screen);
        step(1);
        world.service<engine::Input>().injectTouch(0, engine::TouchPhase::Ended, screen);
        step(1);
    }
    std::string hash() { return engine::StateDump::capture(world)["hash"]; }
};

TEST(SilentSounds, StandInsHaveTheRealSoundsNamesAndLengths) {
    const auto heard = game::SoundBank::build();
    const auto silent = game::SoundBank::buildSilent();
    ASSERT_EQ(heard.size(), silent.size());
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(heard[i].name());
        EXPECT_EQ(silent[i].name(), heard[i].name());
        EXPECT_EQ(silent[i].frameCount(), heard[i].frameCount());
        EXPECT_EQ(silent[i].channels(), heard[i].channels());
        EXPECT_EQ(silent[i].sampleRate(), heard[i].sampleRate());
        EXPECT_TRUE(silent[i].samples().empty());
    }
}

TEST(SilentSounds, AWonLevelDumpsTheSameWithSilentAndHeardSounds) {
    Level silent(false), heard(true);
    const auto* clip = heard.world.service<engine::AudioClipLibrary>().find("Click").get();
    ASSERT_NE(clip, nullptr);
    ASSERT_FALSE(clip->samples().empty()) << "the heard world has the synthesized sounds";
    ASSERT_TRUE(silent.world.service<engine::AudioClipLibrary>().find("Click")->samples().empty());

    for (Level* level : {&silent, &heard}) level->step(120);
    EXPECT_EQ(silent.hash(), heard.hash()) << "after the level's start";
    for (Level* level : {&silent, &heard}) level->tapBoard({0.5f, -2.0f, 0.0f});  // the winning turn
    for (int second = 0; second < 4; ++second) {
        for (Level* level : {&silent, &heard}) level->step(60);
        EXPECT_EQ(silent.hash(), heard.hash()) << second + 1 << " s after the winning move";
    }
    engine::WorldScope scope(heard.world);
    EXPECT_TRUE(game::GameData::Win) << "the move won the level, so the victory sound was played";
}

}  // namespace silent_sounds_test
