// The content rule that keeps interface text readable on the smallest phone screen the game is
// laid out for.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine/content/ContentReport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/presentation/ReadableText.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(ReadableTextTest, NamesScreenTextSmallerThanFourteenPixelsOnAPhone) {
    testsupport::TestWorld w;
    auto& screen = w.makeWith<engine::Canvas>("screen");
    auto add = [&](engine::GameObject& parent, const char* name, float size) {
        w.makeWith<engine::Text>(name, &parent).fontSize = size;
    };
    add(screen.gameObject(), "tip", 26.0f);     // 13 px
    add(screen.gameObject(), "caption", 28.0f); // 14 px: just readable
    auto& half = w.makeWith<engine::Canvas>("half");
    half.referenceResolution = {540.0f, 960.0f};
    add(half.gameObject(), "small", 13.0f);
    add(half.gameObject(), "fine", 14.0f);
    auto& board = w.makeWith<engine::Canvas>("board");
    board.renderMode = engine::CanvasMode::WorldSpace;
    add(board.gameObject(), "label", 4.0f);  // sized with the board, not the screen
    w.make("loose").AddComponent<engine::Text>().fontSize = 4.0f;

    engine::ContentReport report;
    game::ReadableText::check(w.world(), report);
    EXPECT_THAT(report.lines(),
                ::testing::UnorderedElementsAre(
                    ": screen/tip: components.Text.fontSize: text is 13 px on a 540 x 960 screen, too small to read; use at least 28",
                    ": half/small: components.Text.fontSize: text is 13 px on a 540 x 960 screen, too small to read; use at least 14"));
}

}  // namespace
