// The app shell: graphics tiers really change what is drawn, volumes are saved as the slider
// says, the back key asks before quitting, and quitting saves the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/Store.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiButton.h"
#include "game/colour/GameData.h"
#include "game/progression/BackKeyDialog.h"
#include "game/progression/GameStart.h"
#include "game/progression/QuitGameManager.h"
#include "game/progression/Settings.h"
#include "game/presentation/tiers/GraphicsController.h"
#include "game/presentation/tiers/GraphicsManager.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace {

// A start-up component and a settings screen with a volume slider and its label, all sharing the
// world's store. Cases change the store or the slider, call the screen directly and read back what
// was saved, shown or applied.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        // GameData's click flag is static and outlives a world, so each case starts by clearing
        // what the one before left.
        game::GameData::Reset(&w.world());
        // Saved before GameStart is made, because GameStart applies the stored tier as it starts.
        store().setInt("Graphics", 1);
        gameStart = &w.makeWith<game::GameStart>("Start");
        engine::GameObject& screen = w.make("Settings");
        settings = &screen.AddComponent<game::Settings>();
        slider = &w.makeWith<engine::Slider>("Sound", &screen);
        slider->minValue = 0.0f;
        // The slider holds percent, the same unit as the saved volume and the label.
        slider->maxValue = 100.0f;
        label = &w.makeWith<engine::Text>("SoundValue", &screen);
        settings->SoundSlider = slider;
        settings->SoundValue = label;
    }
    engine::Store& store() { return w->service<engine::Store>(); }

    testsupport::TestWorld w;
    game::GameStart* gameStart = nullptr;
    game::Settings* settings = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(Shell, VolumeIsSavedRoundedHalfToEvenAndShownAsTheSliderHoldsIt) {
    // 12.5 is halfway and goes to the even 12, where rounding halves up would save 13; 13.5 goes
    // to 14 either way. The label keeps the half, so shown and saved values may differ.
    const struct {
        float slider;
        int saved;
        const char* shown;
    } cases[] = {{12.5f, 12, "12.5%"}, {13.5f, 14, "13.5%"}, {99.5f, 100, "99.5%"}, {0.0f, 0, "0%"}, {100.0f, 100, "100%"}};
    for (const auto& c : cases) {
        // Set without notifying, so that the explicit SetAudioVolume call is what saves the value.
        slider->setValueWithoutNotify(c.slider);
        settings->SetAudioVolume();
        EXPECT_EQ(store().getInt("Audio"), c.saved) << c.slider;
        EXPECT_EQ(label->text, c.shown);
    }
}

TEST_F(Shell, GraphicsTierSelectsBloomAndOpeningTheScreenReappliesIt) {
    int changes = 0;
    settings->OnChangeGraphics.addListener([&] { ++changes; });
    auto& quality = w->service<engine::QualitySettings>();
    EXPECT_EQ(quality.level(), 1) << "applied at start-up";

    settings->SetGraphicsLevel(0);
    EXPECT_EQ(store().getInt("Graphics"), 0);
    EXPECT_FALSE(quality.bloomAllowed());
    settings->SetGraphicsLevel(2);
    EXPECT_TRUE(quality.bloomAllowed());
    EXPECT_EQ(quality.level(), 2);
    EXPECT_EQ(changes, 2);

    // Written straight to the store, so the slider and label can show 30 just by Enable reading it
    // back.
    store().setInt("Audio", 30);
    settings->Enable();
    EXPECT_EQ(changes, 3) << "opening the screen re-applies the tier even when nothing changed";
    EXPECT_EQ(slider->value, 30.0f);
    EXPECT_EQ(label->text, "30%");
    // Clicks are blocked for as long as the screen is open, and Disable has to give them back.
    EXPECT_FALSE(game::GameData::AllowClicks);
    settings->Disable();
    EXPECT_TRUE(game::GameData::AllowClicks);

    // 7 is no known tier, so the level stays at the 2 picked above.
    store().setInt("Graphics", 7);
    gameStart->UpdateGraphics();
    EXPECT_EQ(quality.level(), 2) << "an unknown tier changes nothing";
}

TEST_F(Shell, ATierTheRunWasStartedWithWinsUntilThePlayerPicksOne) {
    // What a tier button switches in the scene, so that "at once" can be seen.
    w.makeWith<game::GraphicsManager>("Graphics");
    engine::GameObject& fog = w.make("Fog");
    auto& controller = w.makeWith<game::GraphicsController>("Tiers");
    // Tier 0 switches the fog off, and tiers 1 and 2 switch it on, so the fog's state tells which
    // tier reached the scene.
    controller.TierOverrides.resize(2);
    controller.TierOverrides[0].QualityTier = {0};
    controller.TierOverrides[0].ToOff = {&fog};
    controller.TierOverrides[1].QualityTier = {1, 2};
    controller.TierOverrides[1].ToOn = {&fog};

    auto& quality = w->service<engine::QualitySettings>();
    // The saved and pinned tiers differ on purpose: the saved 2 would leave the fog on, the pinned
    // 0 turns it off.
    store().setInt("Graphics", 2);
    quality.pinLevel(0);
    gameStart->UpdateGraphics();
    EXPECT_EQ(quality.level(), 0) << "the run's tier, not the saved one";
    EXPECT_FALSE(fog.activeSelf());
    // Opening the screen applies a tier again. It must use the pinned one and leave the saved 2
    // alone, or a run started with a special tier would overwrite the player's choice.
    settings->Enable();
    EXPECT_EQ(quality.level(), 0) << "opening the settings shows the run's tier";
    EXPECT_EQ(store().getInt("Graphics"), 2) << "and does not save it";

    settings->SetGraphicsLevel(1);
    EXPECT_TRUE(fog.activeSelf()) << "the button switches the scene's objects in the same call";
    EXPECT_EQ(store().getInt("Graphics"), 1);
    EXPECT_EQ(quality.pinnedLevel(), -1) << "the player's pick ends the run's tier";
    // With the pin gone, opening the screen again falls back to the saved tier, now 1.
    settings->Enable();
    EXPECT_EQ(quality.level(), 1);
}

// The settings' tier buttons as the level shell authors them: the caption must read on the
// button whether its tier is picked or not (contrast of at least 4.5 : 1), and the buttons must
// light and dim while the level's clock is stopped (the settings open over a paused level).
TEST(ShellContent, TierButtonCaptionsReadOnBothTheirColours) {
    std::ifstream file(std::string(HALFLIGHT_CONTENT_DIR) + "/templates/shell/LevelShell.json");
    // With exceptions off, a missing or malformed file gives a discarded value, which is not an
    // object, so the next line fails with a plain message instead of a throw.
    const nlohmann::json shell = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(shell.is_object());
    // Relative luminance of an sRGB colour with channels from 0 to 1: each channel is made linear,
    // then weighted. Black gives 0, white 1 and mid grey 0.5 about 0.214. A fourth channel, alpha,
    // is ignored.
    const auto luminance = [](const nlohmann::json& c) {
        double l = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; ++i) {
            const double v = c[i].get<double>();
            l += weights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return l;
    };
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21; white on mid grey gives about 1.05 / 0.264 = 3.98, which would
    // fail the 4.5 limit.
    const auto contrast = [&](const nlohmann::json& a, const nlohmann::json& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    int buttons = 0;
    // A std::function, because the lambda calls itself by name to go down through the children.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
        const std::string name = object.value("name", "");
        if (name == "Low" || name == "High" || name == "Extreme") {
            // Null means not found yet; the assertion below relies on that to report a button
            // lacking one of its colours.
            nlohmann::json caption, picked;
            for (const auto& child : object.value("children", nlohmann::json::array())) {
                for (const auto& c : child.value("components", nlohmann::json::array())) {
                    if (child["name"] == "Caption" && c["type"] == "Text") caption = c["color"];
                    // The picked colour is where the "On" player's first step ends, not a colour
                    // stored on an image.
                    if (child["name"] == "On" && c["type"] == "TransitionPlayer") picked = c["steps"][0]["toColor"];
                    if (c["type"] == "TransitionPlayer") {
                        // This covers the players on all of the button's children, not just "On".
                        // A player without the flag counts as running on scaled time, which would
                        // freeze it over a paused level.
                        EXPECT_TRUE(c.value("unscaledTime", false)) << name << "/" << child["name"] << " plays on scaled time";
                    }
                }
            }
            nlohmann::json plain;
            for (const auto& c : object["components"])
                if (c["type"] == "Image") plain = c["color"];
            // A failure here returns from this call of the lambda alone. The walk goes on with the
            // other buttons, and the count at the end comes up short too.
            ASSERT_FALSE(caption.is_null() || picked.is_null() || plain.is_null()) << name;
            EXPECT_GE(contrast(caption, picked), 4.5) << name << " picked";
            EXPECT_GE(contrast(caption, plain), 4.5) << name << " not picked";
            ++buttons;
        }
        for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
    };
    walk(shell);
    // Without this count, renaming the buttons would let the case pass with no colour compared.
    EXPECT_EQ(buttons, 3);
}

TEST(Quit, BackKeyWithoutDialogQuitsAndSavesTheStore) {
    const testsupport::TempFolder dir(testsupport::currentTestName());
    const std::string path = (dir / "store.json").string();
    testsupport::TestWorld w;
    // Replaces the world's store with one backed by a file before the components are made, so that
    // they work with the file's store.
    w->install<engine::Store>(engine::Store::openFile(w.world(), path));
    w.makeWith<game::GameStart>("Start");
    // Nothing listens to this manager's onQuit, so there is no dialog to open and back quits at
    // once. The next case adds listeners and expects the opposite.
    w.makeWith<game::QuitGameManager>("Quit");
    // Set in memory and not saved here, so finding it in the file shows that quitting wrote the
    // store.
    w->service<engine::Store>().setInt("Hints", 4);
    w->service<engine::Input>().injectKey(engine::Key::Escape, true);
    w.step();
    EXPECT_TRUE(w->quitRequested());
    std::ifstream file(path);
    ASSERT_TRUE(file.good());
    EXPECT_EQ(nlohmann::json::parse(file)["int"]["Hints"], 4);
}

TEST(Quit, BackKeyOpensTheDialogWhereThereIsOneAndStayingRestoresClicks) {
    testsupport::TestWorld w;
    game::GameData::Reset(&w.world());
    w.makeWith<game::GameStart>("Start");
    auto& dialog = w.makeWith<game::QuitGameManager>("Quit");
    int shown = 0, hidden = 0;
    dialog.onQuit.addListener([&] { ++shown; });
    dialog.onStay.addListener([&] { ++hidden; });
    w->service<engine::Input>().injectKey(engine::Key::Escape, true);
    w.step();
    EXPECT_FALSE(w->quitRequested()) << "the start-up component leaves the back key to the dialog";
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(game::GameData::AllowClicks);
    // Staying undoes what opening the dialog did: it reports through onStay and lets clicks
    // through again.
    dialog.stayatGame();
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(game::GameData::AllowClicks);
}

TEST(Quit, WithoutADialogTheStartUpComponentQuitsOnBack) {
    testsupport::TestWorld w;
    // The same component that left the key to the dialog above has to act on it when no
    // QuitGameManager exists.
    w.makeWith<game::GameStart>("Start");
    w->service<engine::Input>().injectKey(engine::Key::Escape, true);
    w.step();
    EXPECT_TRUE(w->quitRequested());
}

// Back closes the topmost open dialog with its own button, then the one below, and asks to
// leave only once none is open; a dialog that is hidden again no longer holds the key.
TEST(Quit, BackClosesTheTopmostDialogBeforeAskingToLeave) {
    for (const bool withQuitDialog : {true, false}) {
        SCOPED_TRACE(withQuitDialog ? "a level or the map, with its quit dialog" : "a scene without one");
        testsupport::TestWorld w;
        game::GameData::Reset(&w.world());
        w.makeWith<game::GameStart>("Start");
        int asked = 0;
        if (withQuitDialog) w.makeWith<game::QuitGameManager>("Quit").onQuit.addListener([&] { ++asked; });
        std::vector<std::string> closed;
        // Builds an open panel whose close button records its name and hides it. The name is
        // captured by value because the parameter is gone when the click comes; the panel itself
        // lives on in the world.
        auto dialog = [&](const char* name) -> engine::GameObject& {
            engine::GameObject& panel = w.make(name);
            auto& button = w.makeWith<engine::UiButton>("Close", &panel);
            button.onClick.addListener([&closed, &panel, name] {
                closed.emplace_back(name);
                // Hiding the panel is what releases the back key. Left open, it would be closed
                // again by the next press.
                panel.SetActive(false);
            });
            panel.AddComponent<game::BackKeyDialog>().CloseButton = &button;
            return panel;
        };
        // Made from bottom to top: Settings, Hint, Confirm. The first back closes Confirm; the
        // second passes over the hidden Hint and reaches Settings.
        dialog("Settings");
        engine::GameObject& hidden = dialog("Hint");
        hidden.SetActive(false);
        dialog("Confirm");
        // Press and release get a frame each, so that every call counts as a new press and not as
        // a key still held down.
        auto back = [&] {
            w->service<engine::Input>().injectKey(engine::Key::Escape, true);
            w.step();
            w->service<engine::Input>().injectKey(engine::Key::Escape, false);
            w.step();
        };
        back();
        EXPECT_EQ(closed, (std::vector<std::string>{"Confirm"}));
        back();
        EXPECT_EQ(closed, (std::vector<std::string>{"Confirm", "Settings"})) << "the hidden dialog is skipped";
        EXPECT_FALSE(w->quitRequested());
        EXPECT_EQ(asked, 0);
        back();
        // The third press finds no dialog open. With a quit dialog it raises onQuit and the game
        // keeps running; without one it requests the quit directly.
        if (withQuitDialog) {
            EXPECT_EQ(asked, 1) << "with every dialog closed, back asks to leave";
            EXPECT_FALSE(w->quitRequested());
        } else {
            EXPECT_TRUE(w->quitRequested());
        }
    }
}

}  // namespace
