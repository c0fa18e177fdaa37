// Hints and the pause screen: what a hint costs (confirmed and paid once per level, free after,
// the no-hints dialog at zero and a rewarded advertisement that pays for one and shows it), when
// a step holds, how the sequence walks the steps with spotlight and markers and when it closes,
// and what pausing holds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/services/AdService.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/beams/RotationProjection.h"
#include "game/colour/ColoredObject.h"
#include "game/colour/GameData.h"
#include "game/manipulation/PositionController.h"
#include "game/manipulation/RotationController.h"
#include "game/play/hints/HintRules.h"
#include "game/play/LevelManager.h"
#include "game/play/PauseCanvas.h"
#include "game/play/hints/StoreManager.h"
#include "game/play/hints/SuperPositionTipController.h"
#include "game/play/hints/TipsManager.h"
#include "game/play/hints/TipsTextManager.h"
#include "game/presentation/SpotLightManager.h"
#include "game/progression/SceneContainer.h"
#include "game/services/AdsManager.h"
#include "tests/game/manipulation/ManipFixture.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using engine::Vec2;
using game::PropertyType;

// Used for the catalogue, the hint entry and the level data alike, which must agree for the hint
// to be found. It also ends the store key "Hint4", which marks this level's hint as paid.
constexpr int kLevel = 4;

// A rewarded advertisement that is always there and is watched to the end as soon as it shows.
class WatchedAds final : public engine::AdService {
public:
    void initialize(std::function<void()>) override {}
    // Units are numbered from 1 in the order they are created, whatever their kind.
    engine::AdUnitId createUnit(engine::AdKind, const std::string&) override { return engine::AdUnitId{++units_}; }
    // The first unit has an event set of its own; units created after it share the second.
    engine::AdEvents& events(engine::AdUnitId unit) override { return events_[unit.value == 1 ? 0 : 1]; }
    void load(engine::AdUnitId, const engine::AdRequest&) override {}
    bool isReady(engine::AdUnitId) const override { return true; }
    // All three events fire inside the call, with the reward before the close, so a test sees the
    // complete result as soon as show returns, without stepping the world.
    void show(engine::AdUnitId unit) override {
        engine::AdEvents& e = events(unit);
        e.opened.invoke();
        e.rewardEarned.invoke();
        e.closed.invoke();
    }

private:
    int units_ = 0;
    engine::AdEvents events_[2];
};

// Builds a board with two elements, the hint manager and its helpers, but no hint data and no
// level manager. A test first makes its steps with step(), then calls start(), and then drives the
// hint through the pause screen.
class Hints : public ::testing::Test {
protected:
    void SetUp() override {
        auto& w = level.w;
        // One hint in stock: enough to pay once, so a second charge or a wrongly free hint shows
        // in the count.
        store().setInt("Hints", 1);
        auto& boot = w->createDetached("Boot");
        auto& catalogue = boot.AddComponent<game::SceneContainer>();
        catalogue.catalogue.clear();
        catalogue.LevelNames.clear();
        w->attach(boot);
        catalogue.currentLevelIndex = kLevel;

        mirror = &level.element("mirror", {0.0f, 0.0f}, true);
        // The mirror starts facing (1, 0), so a step that asks for (0, 1) is open until the test
        // turns it.
        mirror->Rotation = {1.0f, 0.0f};
        gate = &level.element("gate", {2.0f, 0.0f});

        // The marker templates, as the level's hint names them.
        auto& destination = level.templ("Destination");
        destination.AddComponent<game::ColoredObject>();
        auto& direction = level.templ("Direction");
        auto& projection = direction.AddComponent<game::RotationProjection>();
        // The marker turns and moves itself: the projection's transform is its own object, and
        // both controllers act on that projection.
        projection.myTransform = &direction;
        auto& turn = direction.AddComponent<game::RotationController>();
        turn.controlledObject = &projection;
        const Vec2 dirs[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        // Pairs each eighth of a turn with its board direction: i = 2 gives 90 degrees and (0, 1).
        // Diagonals are kept as (1, 1), not scaled to length one.
        for (int i = 0; i < 8; ++i) turn.possibleRotations.push_back({{0.0f, 0.0f, 45.0f * static_cast<float>(i)}, dirs[i]});
        direction.AddComponent<game::PositionController>().controlledObject = &projection;
        projection.ColorController = &direction.AddComponent<game::ColoredObject>();

        spotlight = &level.build<game::SpotLightManager>("Spotlight", [&](auto& s, auto&) { s.SpotlightObject = &level.templ("Light"); });
        // The "template" keyword is needed because the object's type is a parameter of the generic
        // lambda; without it the "<" would be parsed as a comparison.
        text = &level.build<game::TipsTextManager>("HintText", [&](auto& t, auto& object) { t.TipText = &object.template AddComponent<engine::Text>(); });
        pause = &level.build<game::PauseCanvas>("Pause", [&](auto& p, auto&) {
            // The listeners only count, so a test can tell which dialog was asked for and how
            // often.
            p.OnSolutionConfirm.addListener([this] { ++confirmations; });
            p.OnNoHints.addListener([this] { ++noHints; });
        });
        tips = &level.build<game::TipsManager>("Hints", [&](auto& t, auto&) {
            t.DestinationPrefab = &destination;
            t.RotationVisualizer = &direction;
            t.OnCloseTips.addListener([this] { ++closes; });
        });
    }

    // GameData is static and outlives the fixture. Without the reset, a Win set by one test would
    // still be set when the next one starts.
    void TearDown() override { game::GameData::Reset(); }

    engine::Store& store() { return level.w->service<engine::Store>(); }

    // Makes a step with one text and the watched properties. The accepted values are left to the
    // caller, who fills in the Required fields before showing the hint.
    game::TipsController& step(game::AObstacle& element, std::vector<PropertyType> properties, const std::string& say) {
        return level.build<game::TipsController>("step-" + std::to_string(++steps), [&](auto& c, auto&) {
            c.monitoringObstacle = &element;
            c.monitoringProperties = std::move(properties);
            c.TipTextsVariants = {say};
        });
    }

    // The hint data of the level, then the level manager that picks it; the level is not won
    // until the test says so.
    game::LevelManager& start(std::vector<game::TipsController*> list, game::SuperPositionTipController* last = nullptr) {
        game::PelnorLevelTips entry;
        entry.levelIndex = kLevel;
        // An empty list still yields an entry for the level, one without any steps.
        for (auto* c : list) entry.TipsControllers.emplace_back(c);
        entry.SuperPositionTipController = last;
        tips->Levels = {entry};
        unwon = &level.w.makeWith<playtest::SwitchCondition>("condition");
        return level.build<game::LevelManager>("LevelManager", [&](auto& m, auto&) {
            game::levelData data;
            data.levelIndex = kLevel;
            data.winConditions.emplace_back(static_cast<game::IWinCondition*>(unwon));
            m.levels = {data};
        });
    }

    // Counts live coloured objects whose name begins with the given text, so a copy whose name has
    // a suffix still counts. The marker templates are not included, which is why a test can expect
    // 0 once a step's markers are gone.
    int markers(const char* name) {
        int n = 0;
        for (auto* object : level.w->findObjectsOfType<game::ColoredObject>())
            n += object->gameObject().name().rfind(name, 0) == 0;
        return n;
    }

    maniptest::Level level;
    game::AObstacle* mirror = nullptr;
    game::AObstacle* gate = nullptr;
    game::SpotLightManager* spotlight = nullptr;
    game::TipsTextManager* text = nullptr;
    game::PauseCanvas* pause = nullptr;
    game::TipsManager* tips = nullptr;
    playtest::SwitchCondition* unwon = nullptr;
    // GoogleTest makes a new fixture object for each test, so these counts start at zero every
    // time.
    int confirmations = 0, noHints = 0, closes = 0, steps = 0;
};

// Asking and paying are separate calls: AskToShowTips only raises the confirmation, and ShowTips
// takes the hint from the store and starts the sequence.
TEST_F(Hints, TheFirstHintIsConfirmedAndPaidAndASecondRequestOnTheLevelIsFree) {
    auto& turn = step(*mirror, {PropertyType::Rotation}, "turn it");
    turn.RequiredDirection = {{0, 1}};
    start({&turn});

    pause->AskToShowTips();
    EXPECT_EQ(confirmations, 1);
    // The fallback of -1 keeps a missing key from passing for a count of zero.
    EXPECT_EQ(store().getInt("Hints", -1), 1) << "asking costs nothing until the player confirms";
    pause->ShowTips();
    EXPECT_EQ(store().getInt("Hints", -1), 0);
    EXPECT_EQ(store().getInt("Hint4", 0), 1);
    EXPECT_TRUE(tips->alreadyShowing);
    EXPECT_EQ(spotlight->tracking.get(), mirror);

    // The stock is now 0, yet neither dialog opens: the payment recorded for this level is
    // considered before the stock.
    pause->AskToShowTips();
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(noHints, 0);
    EXPECT_EQ(store().getInt("Hints", -1), 0);
}

// Two halves: first both requests end in the no-hints dialog and change nothing, then the
// advertisement supplies the hint.
TEST_F(Hints, WithNoHintLeftTheDialogOpensAndAWatchedAdvertisementPaysForTheHintAndShowsIt) {
    store().setInt("Hints", 0);
    auto& turn = step(*mirror, {PropertyType::Rotation}, "turn it");
    turn.RequiredDirection = {{0, 1}};
    start({&turn});

    pause->AskToShowTips();
    EXPECT_EQ(confirmations, 0) << "with no hint left nothing is offered to confirm";
    EXPECT_EQ(noHints, 1);
    EXPECT_FALSE(pause->showedTips);
    // Calling ShowTips without asking first meets the same check, so it cannot start a hint with
    // an empty stock or push the count below zero.
    pause->ShowTips();
    EXPECT_EQ(noHints, 2);
    EXPECT_EQ(store().getInt("Hints", -1), 0);
    EXPECT_FALSE(store().hasKey("Hint4"));
    EXPECT_FALSE(pause->showedTips) << "the player may ask again after the dialog";
    EXPECT_FALSE(tips->alreadyShowing);

    // The fake service is installed before the manager is made, so it is already in place whenever
    // the manager asks for one.
    level.w->install<WatchedAds, engine::AdService>(std::make_unique<WatchedAds>());
    level.w.makeWith<game::AdsManager>("Ads");
    int opened = 0, closedAd = 0;
    auto& shop = level.build<game::StoreManager>("Store", [&](auto& s, auto&) {
        s.OnAdShowed.addListener([&] { ++opened; });
        s.OnAdClosed.addListener([&] { ++closedAd; });
    });
    // No frame is stepped after this call: the fake raises its events at once, and reward, payment
    // and display all follow within it.
    shop.GetSolutionForAD();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closedAd, 1);
    // One hint earned and spent at once on this level's hint.
    EXPECT_EQ(store().getInt("Hints", -1), 0);
    // The stock reads 0 both before and after, so this mark is what proves that a hint was earned
    // and spent.
    EXPECT_EQ(store().getInt("Hint4", 0), 1);
    EXPECT_TRUE(tips->alreadyShowing);
    EXPECT_EQ(spotlight->tracking.get(), mirror);
}

// An entry without steps offers nothing to show, so neither call may raise the confirmation, take
// the hint or mark the level as paid.
TEST_F(Hints, ALevelWithoutHintDataTakesNoHint) {
    start({});
    pause->AskToShowTips();
    pause->ShowTips();
    EXPECT_EQ(confirmations, 0);
    EXPECT_EQ(store().getInt("Hints", -1), 1);
    EXPECT_FALSE(store().hasKey("Hint4"));
    EXPECT_FALSE(tips->alreadyShowing);
}

// The first step is complete and reports nothing. The second lacks its element, its text, its
// positions and its directions, which makes four problems; the element is reported first and the
// direction last.
TEST_F(Hints, StepsThatCannotBeFollowedAreAuthoringProblems) {
    auto& good = step(*mirror, {PropertyType::Position, PropertyType::Rotation}, "move and turn");
    good.RequiredPosition = {{1, 0}};
    good.RequiredDirection = {{0, 1}};
    EXPECT_TRUE(game::HintRules::problems(good).empty());
    auto& bad = step(*mirror, {PropertyType::Position, PropertyType::Rotation}, "");
    // Removes the empty text that step() put in, so the step has no variant at all.
    bad.TipTextsVariants.clear();
    bad.monitoringObstacle = nullptr;
    const std::vector<std::string> problems = game::HintRules::problems(bad);
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "monitoringObstacle: the step names no board element");
    EXPECT_EQ(problems[3], "RequiredDirection: the step watches the direction but accepts none");
}

// checkCompliance is called directly, without a level or a running sequence, so the rule is tested
// apart from the timing of the checks.
TEST_F(Hints, AStepHoldsWhenEveryWatchedPropertyIsWithinATenthOrEqual) {
    auto& c = step(*mirror, {}, "");
    // Every requirement is filled in, but only the watched ones may count. Of several accepted
    // values one match is enough: (5, 5) is far off in every row, and the position row passes on
    // (1, 0).
    c.RequiredPosition = {{5, 5}, {1, 0}};
    c.RequiredDirection = {{0, 1}};
    c.RequiredColor = 3;
    c.RequiredState = false;
    // The tolerance applies to each axis, not to the distance: (1.09, -0.09) is 0.09 off on both
    // axes and holds, though it lies about 0.127 from (1, 0). At 1.1 the x axis is a full tenth
    // off and fails. Colour and state must be equal, and with two properties watched both have to
    // hold.
    const struct {
        const char* what;
        std::vector<PropertyType> properties;
        Vec2 position;
        Vec2 rotation;
        int16_t color;
        bool active;
        bool holds;
    } cases[] = {
        {"nothing watched", {}, {9, 9}, {1, 0}, 6, true, true},
        {"second accepted position, just inside", {PropertyType::Position}, {1.09f, -0.09f}, {1, 0}, 6, true, true},
        {"a tenth off", {PropertyType::Position}, {1.1f, 0}, {1, 0}, 6, true, false},
        {"direction", {PropertyType::Rotation}, {0, 0}, {0.05f, 1}, 6, true, true},
        {"wrong direction", {PropertyType::Rotation}, {0, 0}, {1, 1}, 6, true, false},
        {"colour", {PropertyType::Color}, {0, 0}, {1, 0}, 3, true, true},
        {"state", {PropertyType::State}, {0, 0}, {1, 0}, 6, false, true},
        {"one of two fails", {PropertyType::State, PropertyType::Color}, {0, 0}, {1, 0}, 2, false, false},
    };
    // Each row sets all four properties of the mirror, so no row depends on what an earlier one
    // left behind.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        c.monitoringProperties = k.properties;
        mirror->Position = k.position;
        mirror->Rotation = k.rotation;
        mirror->ColorController->currentColor(k.color);
        mirror->isActive = k.active;
        EXPECT_EQ(tips->checkCompliance(c), k.holds);
    }
    // A watched property with an empty list of accepted values cannot hold, whereas a step that
    // watches nothing does.
    c.monitoringProperties = {PropertyType::Rotation};
    c.RequiredDirection.clear();
    mirror->Rotation = {0, 1};
    EXPECT_FALSE(tips->checkCompliance(c)) << "no accepted direction";
}

// The sequence shows the first step, in list order, that does not hold. This test walks it
// forward, back after an undo, and to the close once no open step is left.
TEST_F(Hints, TheSequenceShowsEachStepUntilItHoldsThenMovesOnAndClosesWhenAllHold) {
    auto& both = step(*mirror, {PropertyType::Position, PropertyType::Rotation}, "move and turn the mirror");
    both.RequiredPosition = {{1, 0}};
    both.RequiredDirection = {{0, 1}};
    auto& off = step(*gate, {PropertyType::State}, "switch the gate off");
    off.RequiredState = false;
    start({&both, &off});
    // Set before the hint is shown, because the markers are compared with this colour as soon as
    // they appear.
    mirror->ColorController->currentColor(2);
    pause->ShowTips();

    EXPECT_EQ(tips->shownStep(), 0);
    EXPECT_EQ(spotlight->tracking.get(), mirror);
    EXPECT_EQ(text->TipText->text, "move and turn the mirror");
    // One marker for each watched property: a destination for the position and a direction for the
    // rotation.
    ASSERT_EQ(markers("Destination"), 1);
    ASSERT_EQ(markers("Direction"), 1);
    auto* ghost = level.w->findObjectOfType<game::RotationProjection>();
    ASSERT_NE(ghost, nullptr);
    maniptest::expectNear(ghost->Rotation, {0, 1}, "the direction marker shows the required facing");
    // The mirror's own colour object is skipped because the test set its colour itself; what
    // remains must have taken that colour over.
    for (auto* marker : level.w->findObjectsOfType<game::ColoredObject>())
        if (marker != mirror->ColorController.get()) {
            EXPECT_EQ(marker->currentColor(), 2) << "markers show the element's colour";
        }

    // Half done: the step stays.
    mirror->Position = {1, 0};
    // Long enough for several checks, since 0.3 seconds is enough for a step change further down.
    // The position holds but the direction does not, so the step has to stay.
    level.w.stepSeconds(0.6f);
    EXPECT_EQ(tips->shownStep(), 0);
    mirror->Rotation = {0, 1};
    level.w.stepSeconds(0.3f);
    EXPECT_EQ(tips->shownStep(), 1);
    EXPECT_EQ(markers("Destination") + markers("Direction"), 0) << "the markers go with their step";
    EXPECT_EQ(spotlight->tracking.get(), gate);
    EXPECT_EQ(text->TipText->text, "switch the gate off");

    // Undoing the first step brings it back before the next.
    mirror->Position = {0, 0};
    // The second step now holds while the first does not. Judging the shown step alone would close
    // the hint here; looking from the start of the list brings step 0 back.
    gate->isActive = false;
    level.w.stepSeconds(0.3f);
    EXPECT_EQ(tips->shownStep(), 0);
    EXPECT_EQ(closes, 0);
    mirror->Position = {1, 0};
    // The gate is still off, so restoring the mirror makes both steps hold and the hint closes
    // without showing the second step again.
    level.w.stepSeconds(0.3f);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(tips->closed());
    EXPECT_EQ(spotlight->tracking.get(), nullptr);
}

// Here the later step is still open when the earlier one is undone, so two steps are unmet and the
// earlier one must win.
TEST_F(Hints, AStepTakenBackIsShownAgainWhileTheNextIsStillOpen) {
    auto& turn = step(*mirror, {PropertyType::Rotation}, "turn the mirror");
    turn.RequiredDirection = {{0, 1}};
    auto& off = step(*gate, {PropertyType::State}, "switch the gate off");
    off.RequiredState = false;
    start({&turn, &off});
    pause->ShowTips();
    mirror->Rotation = {0, 1};
    level.w.stepSeconds(0.3f);
    ASSERT_EQ(tips->shownStep(), 1);
    ASSERT_EQ(spotlight->tracking.get(), gate);

    // Undo (or restart) turns the mirror back; the gate step has not been made.
    mirror->Rotation = {1, 0};
    level.w.stepSeconds(0.3f);
    EXPECT_EQ(tips->shownStep(), 0);
    EXPECT_EQ(spotlight->tracking.get(), mirror);
    EXPECT_EQ(text->TipText->text, "turn the mirror");
    // Exactly one: the marker is made again for the returning step, with none left over from its
    // first showing.
    EXPECT_EQ(markers("Direction"), 1) << "the undone step's marker is back";
    EXPECT_EQ(closes, 0);
}

TEST_F(Hints, TheInstructionMovesToTheTopWhileTheLitElementIsLowOnTheScreen) {
    auto& top = level.w.makeWith<engine::UiRect>("top");
    // Anchors run from 0 at the bottom to 1 at the top, so the panel's anchorMin.y tells which of
    // the two places it took.
    top.anchorMin = top.anchorMax = {0.5f, 1.0f};
    auto& bottom = level.w.makeWith<engine::UiRect>("bottom");
    bottom.anchorMin = bottom.anchorMax = {0.5f, 0.0f};
    // The fixture leaves the places and the panel unset; only this test needs the instruction to
    // move.
    text->TopPlace = &top;
    text->BottomPlace = &bottom;
    text->Panel = &level.w.makeWith<engine::UiRect>("panel");
    auto& low = step(*mirror, {PropertyType::State}, "switch the mirror off");
    low.RequiredState = false;
    auto& high = step(*gate, {PropertyType::State}, "switch the gate off");
    high.RequiredState = false;
    // The elements lie at opposite heights, y = -3 and y = 3, so going from the first step to the
    // second must move the panel from the top place to the bottom one.
    mirror->gameObject().transform().localPosition = {0.0f, -3.0f, 0.0f};
    gate->gameObject().transform().localPosition = {0.0f, 3.0f, 0.0f};
    start({&low, &high});
    pause->ShowTips();
    maniptest::expectNear(text->Panel->anchorMin, {0.5f, 1.0f}, "a low element sends the instruction up");
    mirror->isActive = false;
    level.w.stepSeconds(0.3f);
    ASSERT_EQ(tips->shownStep(), 1);
    maniptest::expectNear(text->Panel->anchorMin, {0.5f, 0.0f}, "a high element sends it down");
}

// The gate is on from the start, so the only step already holds. The close must come inside
// ShowTips itself, as no frame is stepped, and -1 stands for no step shown.
TEST_F(Hints, AHintWhoseStepsAllHoldAlreadyClosesAtOnce) {
    auto& held = step(*gate, {PropertyType::State}, "switch the gate on");
    held.RequiredState = true;
    start({&held});
    pause->ShowTips();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(tips->shownStep(), -1);
}

// The only listed step already holds, so the sequence goes straight to its final prompt, which
// then stays open until the win.
TEST_F(Hints, AWinDuringTheFinalPromptClosesTheHintWithinAFrame) {
    auto& held = step(*gate, {PropertyType::State}, "switch the gate on");
    auto& lastObject = level.templ("last");
    auto& ending = lastObject.AddComponent<game::TipsController>();
    ending.monitoringObstacle = mirror;
    ending.monitoringProperties = {PropertyType::Position};
    // The mirror stays at the origin throughout, so this ending condition is not met and cannot be
    // what closes the hint.
    ending.RequiredPosition = {{3, 3}};
    auto& last = lastObject.AddComponent<game::SuperPositionTipController>();
    last.monitoringObstacle = mirror;
    last.PromptText = "now watch the light";
    // Attached after both components are filled in, so the object enters the world with its
    // element and prompt text in place.
    level.w->attach(lastObject);
    start({&held}, &last);

    pause->ShowTips();
    EXPECT_FALSE(tips->finalPromptShown()) << "the final prompt waits half a second";
    level.w.stepSeconds(0.55f);
    ASSERT_TRUE(tips->finalPromptShown());
    EXPECT_EQ(text->TipText->text, "now watch the light");
    EXPECT_EQ(spotlight->tracking.get(), mirror);
    // Five frames without a win leave the prompt open, which ties the close below to the win and
    // not to elapsed time.
    level.w.step(5);
    EXPECT_EQ(closes, 0);

    // Set directly instead of through the win condition, so a single frame is all the hint gets to
    // notice it.
    game::GameData::Win = true;
    level.w.step(1);
    EXPECT_EQ(closes, 1);
}

// Runs the same check for both ways of holding the level, then tries them on top of each other,
// then with a hint, and finally after a win.
TEST_F(Hints, PausingOrTheSettingsHoldTheLevelClockAndTheBoardUntilReleased) {
    auto& turn = step(*mirror, {PropertyType::Rotation}, "turn it");
    turn.RequiredDirection = {{0, 1}};
    game::LevelManager& manager = start({&turn});
    game::PauseCanvas& p = *pause;
    const struct {
        const char* what;
        std::function<void()> hold;
        std::function<void()> release;
        bool blocksClicks;  // the settings screen blocks clicks itself
    } ways[] = {
        {"pause screen", [&] { p.TogglePause(); }, [&] { p.TogglePause(); }, true},
        {"settings", [&] { p.SettingsOpened(); }, [&] { p.SettingsClosed(); }, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // Lets the clock run first, so a standing clock can be told from one that has not started.
        // The second pass goes on from where the first left off, and so "before" is read anew.
        level.w.stepSeconds(0.35f);
        const float before = manager.elapsedTimeValue;
        EXPECT_GT(before, 0.0f);
        way.hold();
        EXPECT_EQ(game::GameData::TimeScale(level.w.world()), 0.0f);
        EXPECT_EQ(game::GameData::AllowClicks, !way.blocksClicks);
        level.w.step(120);
        // Compared exactly: over 120 held frames not even a rounding-sized amount may be added.
        EXPECT_EQ(manager.elapsedTimeValue, before) << "the clock stands still";
        way.release();
        EXPECT_EQ(game::GameData::TimeScale(level.w.world()), 1.0f);
        EXPECT_TRUE(game::GameData::AllowClicks);
        level.w.stepSeconds(0.35f);
        EXPECT_GT(manager.elapsedTimeValue, before);
    }

    // Opening the settings from the pause screen and closing them keeps the level paused.
    pause->TogglePause();
    // Two holds now overlap. Closing the settings may release only its own, so the time scale has
    // to stay at 0 while the pause screen is up.
    pause->SettingsOpened();
    pause->SettingsClosed();
    EXPECT_EQ(game::GameData::TimeScale(level.w.world()), 0.0f);
    // A hint taken from the pause screen is followed on the board: the level resumes.
    pause->ShowTips();
    // Showing the hint ends the pause by itself, with no second toggle. The scale of 1 also shows
    // that no hold from the settings was left behind.
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(game::GameData::TimeScale(level.w.world()), 1.0f);

    // Win is set while the level is running, so the toggle below would be a request to pause, and
    // it has to be ignored.
    game::GameData::Win = true;
    pause->TogglePause();
    EXPECT_FALSE(pause->paused) << "a won level does not pause";
}

}  // namespace
