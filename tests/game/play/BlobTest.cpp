// Blobs: happy while enough lamps shine in their colour; groups need all of theirs.
#include "game/play/Blob.h"
#include "game/play/BlobGroup.h"
#include "tests/game/play/PlayFixture.h"

namespace {

class BlobTest : public playtest::Level {
protected:
    // Builds a blob with its own colour object and two child sprites, one per mood. Tests read the
    // mood from isSad or from which of the two sprite objects is active.
    game::Blob& blob(int16_t color, int quantity) {
        engine::GameObject& object = world().make("Blob");
        auto& colour = object.AddComponent<game::ColoredObject>();
        colour.currentColorValue = color;
        auto& b = object.AddComponent<game::Blob>();
        b.myColorController = &colour;
        b.requiredLightsQuantity = quantity;
        b.HappySprite = &world().makeWith<engine::SpriteRenderer>("Happy", &object);
        b.SadSprite = &world().makeWith<engine::SpriteRenderer>("Sad", &object);
        return b;
    }
};

TEST_F(BlobTest, NeedsItsQuantityOfLampsInItsColour) {
    // Lamps of other colours neither count nor spoil the result: {2, 4, 2} meets a quantity of 2.
    // More than enough is fine too. A quantity of 0 still needs one matching lamp, so it fails
    // with no lamps at all.
    const struct {
        int quantity;
        std::vector<int16_t> lamps;
        bool happy;
    } cases[] = {
        {1, {2}, true},       {0, {2}, true},      {0, {}, false},      {1, {3, 6}, false},
        {2, {2, 4, 2}, true}, {3, {2, 2, 6}, false}, {2, {2, 2, 2}, true},
    };
    for (const auto& c : cases) {
        // Starts from a fresh level, so lamps from the previous case are not counted.
        restart();
        for (int16_t color : c.lamps) lamp(color);
        game::Blob& b = blob(2, c.quantity);
        world().step();
        EXPECT_EQ(b.IsMet(), c.happy) << "quantity " << c.quantity << ", " << c.lamps.size() << " lamps";
        EXPECT_EQ(b.HappySprite->gameObject().activeSelf(), c.happy);
        EXPECT_NE(b.SadSprite->gameObject().activeSelf(), c.happy);
    }
}

TEST_F(BlobTest, MoodFollowsTheLampsAndHooksFireOnChanges) {
    game::ColoredObject& l = lamp(6);
    game::Blob& b = blob(1, 1);
    int happy = 0, sad = 0, won = 0;
    b.OnHappy.addListener([&] { ++happy; });
    b.OnSad.addListener([&] { ++sad; });
    b.OnWin.addListener([&] { ++won; });
    world().step();
    EXPECT_TRUE(b.isSad);
    l.currentColorValue = 1;
    world().stepSeconds(0.25f);
    EXPECT_FALSE(b.isSad) << "the blob's own check brings its mood up to date";
    EXPECT_EQ(happy, 1);
    l.currentColorValue = 4;
    // An explicit sync takes effect at once, with no stepping in between.
    b.syncMood();
    EXPECT_TRUE(b.isSad);
    // The blob is sad when the win comes, and OnWin still fires, once.
    game::GameData::Win = true;
    world().stepSeconds(0.5f);
    EXPECT_EQ(won, 1);
    // Colour 6 does not match the blob's 1, and before the win 0.25 s was enough for the blob to
    // correct its mood. With Win set, half a second leaves the forced mood alone.
    b.forceBecomeHappy();
    l.currentColorValue = 6;
    world().stepSeconds(0.5f);
    EXPECT_FALSE(b.isSad) << "a forced mood stays until someone syncs it";
}

TEST_F(BlobTest, GroupStopsAtTheFirstSadBlob) {
    lamp(3);
    game::Blob& a = blob(5, 1);
    game::Blob& b = blob(3, 1);
    world().step();
    // Lamp 3 suits b but not a. Forcing b sad makes its mood stale, which shows whether the group
    // has reached it: with a in front it stays sad, with b in front it is synced to happy before a
    // fails the group.
    b.forceBecomeSad();
    engine::GameObject& holder = world().make("Group");
    auto& group = holder.AddComponent<game::BlobGroup>();
    group.controlledBlobs = {&a, &b};
    EXPECT_FALSE(group.IsMet());
    EXPECT_TRUE(b.isSad) << "blobs after the first sad one are not brought up to date";
    group.controlledBlobs = {&b, &a};
    EXPECT_FALSE(group.IsMet());
    EXPECT_FALSE(b.isSad);
    group.controlledBlobs = {&b};
    EXPECT_TRUE(group.IsMet());
    // An empty group counts as met, since no blob in it is sad.
    group.controlledBlobs.clear();
    EXPECT_TRUE(group.IsMet());
}

}  // namespace
