/*
 * Drives a level through small scripts handed to the caller's runner, and reads the hint's state
 * between them to choose the next move. It opens the hint through the interface, then loops: look
 * up the step shown, find a control that acts on its element, move it, and wait for the next step.
 * The loop ends when the static win flag is set, and the store is then checked for the traces of a
 * hinted win. The first failure stops the walk and leaves its reason in the result.
 */
#include "app/script/HintCheck.h"

#include <cmath>

#include "engine/core/FloatText.h"
#include "engine/input/Collider2D.h"
#include "engine/object/World.h"
#include "engine/reflect/Event.h"
#include "engine/store/Store.h"
#include "engine/ui/UiButton.h"
#include "game/beams/Prism.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ColorController.h"
#include "game/colour/GameData.h"
#include "game/manipulation/ActiveStateController.h"
#include "game/manipulation/Button.h"
#include "game/manipulation/FreeMoveController.h"
#include "game/manipulation/PositionController.h"
#include "game/manipulation/PositionDrag.h"
#include "game/manipulation/RotationController.h"
#include "game/play/LevelManager.h"
#include "game/play/hints/TipsManager.h"

namespace cli {
namespace {

// Taps a step may take: enough to go round any rail, turn or colour list of the game's levels.
constexpr int kTapsPerStep = 16;
// Counts changes of the shown step, so a hint that goes back and forth between two steps is
// stopped at the 65th.
constexpr int kStepLimit = 64;
// The hint polls its step every 0.25 s; a new step shows within this many frames.
constexpr int kShowFrames = 40;

// Script text for a coordinate. Anything smaller than 1e-6 either way becomes plain zero, so
// rounding noise such as -0.0000001 does not reach the script as a signed or tiny number.
std::string number(float value) {
    if (std::fabs(value) < 1e-6f) value = 0.0f;
    return engine::floatText(value);
}

// The interface button the player presses for an action of the pause screen.
engine::UiButton* buttonCalling(engine::World& world, const std::string& method) {
    // The match is by method name alone, whatever object the call targets, and the first active
    // button wins. Buttons hidden with a parent are passed over, which is how followHints tells
    // whether a screen is open.
    for (engine::UiButton* button : world.findObjectsOfType<engine::UiButton>())
        for (const engine::PersistentCall& call : button->onClick.persistentCalls())
            if (call.method == method && button->gameObject().activeInHierarchy()) return button;
    return nullptr;
}

// Tells whether a button's call target drives this very element, by comparing pointers. A colour
// controller is matched through the element's own ColorController, since it refers to that and not
// to the element; one with nothing assigned matches nothing. A null target fails every cast and
// gives false.
bool acts(engine::World& world, engine::Object* target, const game::AObstacle* element) {
    if (auto* c = dynamic_cast<game::RotationController*>(target)) return c->controlledObject.get() == element;
    if (auto* c = dynamic_cast<game::PositionController*>(target)) return c->controlledObject.get() == element;
    if (auto* c = dynamic_cast<game::ActiveStateController*>(target)) return c->controlledObject.get() == element;
    if (auto* c = dynamic_cast<game::ColorController*>(target))
        return c->affectedObject && c->affectedObject.get() == element->ColorController.get();
    (void)world;
    return false;
}

// The board button that drives the element, if the player can tap one.
game::Button* buttonFor(engine::World& world, const game::AObstacle* element) {
    // Disabled buttons and those without a collider are skipped. followHints relies on this: it
    // reads the collider's offset for the tap point without testing the pointer again.
    for (game::Button* button : world.findObjectsOfType<game::Button>()) {
        if (!button->enabled() || !button->gameObject().GetComponent<engine::Collider2D>()) continue;
        for (const engine::PersistentCall& call : button->OnClick.persistentCalls())
            if (acts(world, engine::Object::resolve(call.target), element)) return button;
    }
    return nullptr;
}

// A mover without a drag controller does not count, because followHints asks that controller where
// the drag must start.
game::FreeMoveController* moverFor(engine::World& world, const game::AObstacle* element) {
    for (game::FreeMoveController* mover : world.findObjectsOfType<game::FreeMoveController>())
        if (mover->controlledObject.get() == element && mover->dragController) return mover;
    return nullptr;
}

}  // namespace

HintCheckResult followHints(engine::World& world, const HintScriptRunner& run) {
    HintCheckResult result;
    // Two more frames of waiting for each prism found: three prisms make the wait 30 + 6 = 36
    // frames. It is a fixed `frames` command, not the script's own `settle`.
    const int prismFrames = 2 * static_cast<int>(world.findObjectsOfType<game::Prism>(true).size());
    const std::string settle = "frames " + std::to_string(30 + prismFrames) + "\n";
    // Returns a copy of the result, so a failed check still reports the steps and moves counted so
    // far, with `won` left false.
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    // Once an error is stored it stays, so callers must return as soon as this gives false.
    auto play = [&](const std::string& script) {
        std::string error;
        if (!run(world, script, error)) result.error = error;
        return result.error.empty();
    };
    auto tapInterface = [&](const std::string& method) {
        engine::UiButton* button = buttonCalling(world, method);
        if (!button) return false;
        return play("tap-ui " + button->gameObject().path() + "\n" + settle);
    };

    game::LevelManager* level = game::LevelManager::instance;
    game::TipsManager* tips = game::TipsManager::instance;
    if (!level) return fail("the scene has no level manager");
    if (!tips) return fail("the level has no hint (no TipsManager)");
    if (tips->currentLevelTips.TipsControllers.empty()) return fail("the hint has no steps for level " + std::to_string(level->currentLevel));
    if (!play(settle)) return result;

    // The player opens the hint: the pause screen, its hint button, then the confirmation.
    if (!buttonCalling(world, "AskToShowTips") && !tapInterface("TogglePause")) return fail("no pause button the player can press");
    // The pause screen was opened above only if this button was not already within reach.
    if (!tapInterface("AskToShowTips")) return fail("no hint button the player can press");
    // Asking may start the hint at once; the confirmation is pressed only when it has not.
    if (!tips->alreadyShowing && !tapInterface("ShowTips")) return fail("no button confirms the hint");
    if (!tips->alreadyShowing) return fail("asking for the hint did not start it (no hint left to spend?)");

    // Differs from every step index, so the first step shown is counted. A step still shown on the
    // next round is equal to it and is not counted twice.
    int lastShown = -2;
    while (!game::GameData::Win) {
        if (tips->closed()) return fail("the hint ended before the level was won");
        const int shown = tips->shownStep();
        // No step is lit, as happens between two steps. One wait is allowed; after it there must
        // be a step, a win, a closed hint or the final prompt, and the top of the loop then deals
        // with whichever came.
        if (shown < 0) {
            if (tips->finalPromptShown()) return fail("the final prompt is showing and the level is not won");
            if (!play("frames " + std::to_string(kShowFrames) + "\n")) return result;
            if (tips->shownStep() < 0 && !game::GameData::Win && !tips->closed() && !tips->finalPromptShown())
                return fail("the hint shows no step");
            continue;
        }
        if (shown != lastShown) ++result.steps;
        if (result.steps > kStepLimit) return fail("the hint keeps showing steps without the level being won");
        lastShown = shown;
        // The index starts at 0, while messages count from 1: index 2 is reported as step 3.
        const game::TipsController* step = tips->currentLevelTips.TipsControllers[static_cast<size_t>(shown)].get();
        const game::AObstacle* element = step ? step->monitoringObstacle.get() : nullptr;
        if (!element) return fail("step " + std::to_string(shown + 1) + " names no element");
        const std::string what = "step " + std::to_string(shown + 1) + " (" + element->gameObject().path() + ")";

        // A free piece is tried first and takes a single drag from its handle to the first
        // required position, over 10 frames. Without a mover or a required position the element
        // needs a board button.
        if (game::FreeMoveController* mover = moverFor(world, element); mover && !step->RequiredPosition.empty()) {
            const engine::Vec2 from = mover->dragController->handlePosition();
            const engine::Vec2 to = step->RequiredPosition.front();
            ++result.moves;
            if (!play("drag " + number(from.x) + " " + number(from.y) + " " + number(to.x) + " " + number(to.y) + " 10\n" + settle))
                return result;
        } else if (game::Button* button = buttonFor(world, element)) {
            int taps = 0;
            // Compliance is tested before each tap, so a step that already holds costs no move.
            // The count is raised before the limit is tested: 16 taps are made, and the 17th round
            // fails instead of tapping. A win also ends the loop, whatever the step says.
            while (!tips->checkCompliance(*step) && !game::GameData::Win) {
                if (++taps > kTapsPerStep) return fail(what + " does not hold after " + std::to_string(kTapsPerStep) + " taps");
                const auto* collider = button->gameObject().GetComponent<engine::Collider2D>();
                const engine::Vec3 at = button->gameObject().transform().position();
                // Counted before the script runs, so a move that fails to play is included.
                ++result.moves;
                if (!play("tap " + number(at.x + collider->offset.x) + " " + number(at.y + collider->offset.y) + "\n" + settle))
                    return result;
            }
        } else {
            return fail(what + ": the player has no move on this element");
        }
        // For a drag this is the first test of the outcome; the tap loop has already made sure of
        // it.
        if (!tips->checkCompliance(*step) && !game::GameData::Win) return fail(what + " does not hold after the player's move");
        if (!play("frames " + std::to_string(kShowFrames) + "\n")) return result;
    }
    // The win sequence saves the results: the hint was used, so the no-hint mission stays open.
    if (!play("seconds 3\n")) return result;
    // Read only after the wait above, so that the results are there. For level 12, `Hint12` must
    // be 1 and `NoHint12` must be absent.
    const engine::Store& store = world.service<engine::Store>();
    const std::string n = std::to_string(level->currentLevel);
    if (store.getInt("Hint" + n, 0) != 1) return fail("the level was won but its hint is not marked as used");
    if (store.hasKey("NoHint" + n)) return fail("the level was won with a hint, yet its no-hint mission was completed");
    result.won = true;
    return result;
}

}  // namespace cli
