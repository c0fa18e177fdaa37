// Conditions on saved values: every value type and comparison, absent keys, first-time reports.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/progression/SceneContainer.h"
#include "tests/support/TestWorld.h"

namespace {

using game::comparisonType;
using game::dataType;
using game::levelAchievment;
using game::SceneContainer;

// Spells out every part of a condition, so no case below leans on a default of the struct.
levelAchievment condition(std::string key, dataType type, comparisonType how, std::string required) {
    levelAchievment c;
    c.MonitoringStoreKey = std::move(key);
    c.monitoringData = type;
    c.comparingType = how;
    c.requiredValue = std::move(required);
    return c;
}

struct Case {
    const char* name;
    levelAchievment condition;
    // An empty optional means the key is missing, which has to differ from a saved 0 or an empty
    // string.
    std::optional<engine::Store::Value> saved;  // what the store holds under the key, if anything
    bool completed;
};

TEST(Conditions, EveryTypeAndComparison) {
    // A missing key fails even where the value read in its place would pass, as with 0 <= 3 or ""
    // equal to "". Strings know only equality, so "a" at most "b" is false. The unknown type and
    // the unknown comparison both face a saved 1 and a required 1, which would pass if treated as
    // any known one. The saved 3.0 exceeds both 2 and 2.5, so reading "2,5" either way would
    // wrongly pass.
    const Case cases[] = {
        {"int at least, above", condition("K", dataType::int_, comparisonType::MoreEqaul, "3"), 4, true},
        {"int at least, equal", condition("K", dataType::int_, comparisonType::MoreEqaul, "3"), 3, true},
        {"int at least, below", condition("K", dataType::int_, comparisonType::MoreEqaul, "3"), 2, false},
        {"int at most, below", condition("K", dataType::int_, comparisonType::LessEqual, "3"), -1, true},
        {"int at most, above", condition("K", dataType::int_, comparisonType::LessEqual, "3"), 4, false},
        {"int equal", condition("K", dataType::int_, comparisonType::Equal, "1"), 1, true},
        {"int not equal", condition("K", dataType::int_, comparisonType::Equal, "1"), 0, false},
        {"int absent although 0 <= 3", condition("K", dataType::int_, comparisonType::LessEqual, "3"), std::nullopt, false},
        {"float time within", condition("LevelTime3", dataType::float_, comparisonType::LessEqual, "40"), 40.0f, true},
        {"float time over", condition("LevelTime3", dataType::float_, comparisonType::LessEqual, "40"), 40.5f, false},
        {"float never won (reads 0)", condition("LevelTime3", dataType::float_, comparisonType::LessEqual, "40"), std::nullopt, false},
        {"float decimal required", condition("K", dataType::float_, comparisonType::MoreEqaul, "2.5"), 2.5f, true},
        {"string equal", condition("K", dataType::string_, comparisonType::Equal, "red"), std::string("red"), true},
        {"string at most means equal", condition("K", dataType::string_, comparisonType::LessEqual, "b"), std::string("a"), false},
        {"string at least means equal", condition("K", dataType::string_, comparisonType::MoreEqaul, "b"), std::string("b"), true},
        {"string absent equal to empty", condition("K", dataType::string_, comparisonType::Equal, ""), std::nullopt, false},
        {"unknown value type", condition("K", static_cast<dataType>(7), comparisonType::Equal, "1"), 1, false},
        {"unknown comparison", condition("K", dataType::int_, static_cast<comparisonType>(9), "1"), 1, false},
        {"unparsable whole number", condition("K", dataType::int_, comparisonType::MoreEqaul, "three"), 3, false},
        {"unparsable decimal", condition("K", dataType::float_, comparisonType::MoreEqaul, "2,5"), 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, since nearly all share the key "K" and a value left over
        // would spoil the cases that need it absent.
        testsupport::TestWorld w;
        engine::Store& store = w->service<engine::Store>();
        if (c.saved) {
            // The setter follows the type held in the variant; get_if gives null for the others,
            // so exactly one of the three writes.
            if (auto* i = std::get_if<int>(&*c.saved)) store.setInt(c.condition.MonitoringStoreKey, *i);
            if (auto* f = std::get_if<float>(&*c.saved)) store.setFloat(c.condition.MonitoringStoreKey, *f);
            if (auto* s = std::get_if<std::string>(&*c.saved)) store.setString(c.condition.MonitoringStoreKey, *s);
        }
        EXPECT_EQ(SceneContainer::isAchievmentCompleted(store, c.condition), c.completed);
    }
}

TEST(Conditions, UnparsableRequiredValueIsReportedOnceNamingTheCondition) {
    std::vector<std::string> lines;
    // Only errors are gathered; setSink hands back the sink it replaces, which is kept to be put
    // back.
    auto previous = engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) lines.emplace_back(line);
    });
    testsupport::TestWorld w;
    engine::Store& store = w->service<engine::Store>();
    store.setInt("Attempts4", 2);
    // The saved 2 would satisfy a required 2, so a parser that stopped at the "x" would answer
    // true. The whole text has to be a number.
    const levelAchievment bad = condition("Attempts4", dataType::int_, comparisonType::MoreEqaul, "2x");
    EXPECT_FALSE(SceneContainer::isAchievmentCompleted(store, bad));
    // Asked again on purpose: the answer stays false, but the log must not gain a second line.
    EXPECT_FALSE(SceneContainer::isAchievmentCompleted(store, bad));
    // Restored before the ASSERT below, which may leave the test early; the sink refers to the
    // local list and must not outlast it.
    engine::Log::setSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Attempts4"), std::string::npos);
    EXPECT_NE(lines[0].find("\"2x\""), std::string::npos);
    // authoringError needs no store, so a condition can be judged before anything is saved. An
    // empty string means it can be parsed.
    EXPECT_NE(SceneContainer::authoringError(bad).find("not a whole number"), std::string::npos);
    EXPECT_EQ(SceneContainer::authoringError(condition("K", dataType::float_, comparisonType::Equal, "4.25")), "");
}

TEST(Conditions, FirstTimeReportWritesItsKeyOnce) {
    testsupport::TestWorld w;
    engine::GameObject& holder = w->createDetached("Catalogue");
    auto& catalogue = holder.AddComponent<SceneContainer>();
    catalogue.catalogue.clear();
    w->attach(holder);
    engine::Store& store = w->service<engine::Store>();
    const levelAchievment noHint = condition("NoHint2", dataType::int_, comparisonType::Equal, "1");
    // The key joins "Achievment", the monitored key and the required value: "NoHint2" and "1" end
    // in "NoHint21". Two conditions on one key with different required values therefore report
    // separately.
    EXPECT_EQ(SceneContainer::firstTimeKey(noHint), "AchievmentNoHint21");

    EXPECT_FALSE(catalogue.isAchievmentCompletedFirstTime(noHint));
    // An unmet condition must not write the key, or its first completion would pass unreported.
    EXPECT_FALSE(store.hasKey("AchievmentNoHint21"));
    store.setInt("NoHint2", 1);
    EXPECT_TRUE(catalogue.isAchievmentCompletedFirstTime(noHint));
    EXPECT_EQ(store.getInt("AchievmentNoHint21"), 1);
    EXPECT_FALSE(catalogue.isAchievmentCompletedFirstTime(noHint));
    // The plain question ignores the first-time key and stays true after the report is used up.
    EXPECT_TRUE(catalogue.isAchievmentCompleted(noHint));
}

}  // namespace
