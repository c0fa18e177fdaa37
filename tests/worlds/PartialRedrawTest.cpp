// The window's frames are drawn into a kept image and, when only a few interface objects changed,
// only the rectangle round them is drawn again. Played through a level (its clock running, moves
// that change the beams, the pause screen and its tips, a resize), every frame the window draws
// must be, pixel for pixel, the frame a whole redraw of the same world draws; and the clock's
// seconds on an idle level must be drawn as small parts, not whole frames. Skips when this
// machine cannot make a GL ES 3 context.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/WorldSetup.h"
#include "engine/object/World.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/OffscreenSurface.h"
#include "game/board/Board.h"
#include "game/play/PauseCanvas.h"

namespace partial_redraw_test {

constexpr float kFrame = 1.0f / 20.0f;

class PartialRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto surface = engine::OffscreenSurface::create(180, 320, error);
        if (!surface) GTEST_SKIP() << "no GL ES 3 context on this machine: " << error;
        canvas = surface.get();
        auto backend = engine::GlRenderBackend::create(world, std::move(surface), error);
        ASSERT_TRUE(backend) << error;
        backend->setDrawOnDemand(true);
        gl = &world.install<engine::GlRenderBackend, engine::RenderBackend>(std::move(backend));
        app::WorldSetupOptions options;
        options.memoryStore = true;
        ASSERT_TRUE(app::setUpWorld(world, options, &error)) << error;
        ASSERT_TRUE(world.loadSceneNow("level01", &error)) << error;
        canvas->makeCurrent();
        ASSERT_TRUE(reference.init(error)) << error;
        glGenFramebuffers(1, &referenceFbo);
        glGenRenderbuffers(1, &referenceColor);
    }

    void TearDown() override {
        if (!canvas) return;
        canvas->makeCurrent();
        glDeleteFramebuffers(1, &referenceFbo);
        glDeleteRenderbuffers(1, &referenceColor);
    }

    // What a whole redraw of the world as it is now draws, read like the backend's pixels.
    std::vector<uint8_t> wholeFrame(int width, int height) {
        canvas->makeCurrent();
        glBindRenderbuffer(GL_RENDERBUFFER, referenceColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, referenceFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, referenceColor);
        reference.render(world, width, height, referenceFbo);
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, referenceFbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const size_t row = static_cast<size_t>(width) * 4;
        std::vector<uint8_t> flipped(rgba.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(rgba.data() + static_cast<size_t>(height - 1 - y) * row, row, flipped.data() + static_cast<size_t>(y) * row);
        for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
        return flipped;
    }

    // Steps `seconds` of frames; every frame the backend draws is checked against a whole redraw.
    void play(float seconds, const char* what) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            world.frame(kFrame);
            if (!gl->drewLastFrame()) continue;
            ++drawn;
            int w = 0, h = 0;
            std::vector<uint8_t> kept;
            ASSERT_TRUE(gl->readPixels(kept, w, h));
            const engine::GlRenderer::Area& area = gl->lastRedrawn();
            const bool whole = area.width == w && area.height == h;
            if (!whole) ++partial;
            const std::vector<uint8_t> expected = wholeFrame(w, h);
            ASSERT_EQ(kept.size(), expected.size());
            size_t first = kept.size();
            int differing = 0;
            for (size_t i = 0; i < kept.size(); ++i)
                if (kept[i] != expected[i]) {
                    if (first == kept.size()) first = i;
                    ++differing;
                }
            ASSERT_EQ(differing, 0) << what << ", frame " << drawn << (whole ? " (drawn whole)" : " (drawn in part)")
                                    << ": first difference at pixel (" << first / 4 % static_cast<size_t>(w) << ", "
                                    << first / 4 / static_cast<size_t>(w) << ") of " << w << "x" << h;
        }
    }

    engine::World world;
    engine::OffscreenSurface* canvas = nullptr;
    engine::GlRenderBackend* gl = nullptr;
    engine::GlRenderer reference;
    unsigned referenceFbo = 0, referenceColor = 0;
    int drawn = 0, partial = 0;
};

TEST_F(PartialRedrawTest, EveryKeptFrameIsTheWholeFrameThroughALevel) {
    ASSERT_NO_FATAL_FAILURE(play(3.0f, "the level's start"));
    const int partialBefore = partial;
    ASSERT_NO_FATAL_FAILURE(play(3.0f, "an idle level with its clock running"));
    EXPECT_GE(partial - partialBefore, 2) << "the clock's seconds are drawn as parts of the screen";

    const engine::WorldScope scope(world);
    game::Board board(world);
    int applied = 0;
    for (int move = 0; move < 3; ++move) {
        // A move that wins ends the board's moves; the win's own screen is then played instead.
        const std::vector<game::BoardMove> moves = board.moves();
        if (moves.empty()) break;
        applied += board.apply(moves[moves.size() - 1 - static_cast<size_t>(move) % moves.size()]) ? 1 : 0;
        ASSERT_NO_FATAL_FAILURE(play(1.5f, "a move and the beams it changes"));
    }

    ASSERT_GT(applied, 0);

    auto* pause = world.findObjectOfType<game::PauseCanvas>();
    ASSERT_NE(pause, nullptr);
    pause->TogglePause();
    ASSERT_NO_FATAL_FAILURE(play(1.5f, "the pause screen opening"));
    pause->ShowTips();
    ASSERT_NO_FATAL_FAILURE(play(1.5f, "the tips"));
    pause->CloseTips();
    ASSERT_NO_FATAL_FAILURE(play(1.0f, "the tips closing"));
    pause->TogglePause();
    ASSERT_NO_FATAL_FAILURE(play(1.5f, "the pause screen closing"));

    canvas->resize(320, 180);
    ASSERT_NO_FATAL_FAILURE(play(2.0f, "a wide window after a resize"));
    const int partialBeforeWide = partial;
    ASSERT_NO_FATAL_FAILURE(play(2.5f, "the idle wide window"));
    EXPECT_GE(partial - partialBeforeWide, 1) << "parts are drawn again after a resize too";
    EXPECT_GT(drawn, partial) << "the start, the moves and the resize draw whole frames";
}

}  // namespace partial_redraw_test
