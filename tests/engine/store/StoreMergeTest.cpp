// Merging two copies of the settings: the rules by key pattern, and what a save and a reload do
// with another copy's writes to the same file.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "engine/store/StoreFile.h"
#include "engine/store/StoreMerge.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::Store;
using engine::StoreMergeRule;
using engine::StoreValue;
using engine::StoreValues;

// A # takes a whole number with an optional minus sign and needs at least one digit, so
// "LevelTime#" matches "LevelTime-1" but not "LevelTime". A closing * takes any rest, even an
// empty one. A pattern with neither must equal the key.
TEST(StoreMergeTest, PatternsMatchWholeKeysWithLevelNumbersAndARestOnlyWhereTheySayIt) {
    struct Case {
        const char* pattern;
        const char* key;
        bool matches;
    } cases[] = {
        {"Level", "Level", true},         {"Level", "Level5", false},          {"LevelTime#", "LevelTime12", true},
        {"LevelTime#", "LevelTime-1", true}, {"LevelTime#", "LevelTime", false}, {"LevelTime#", "LevelTime1x", false},
        {"Level#AchieveColorsCount", "Level3AchieveColorsCount", true}, {"Level#AchieveColorsCount", "LevelAchieveColorsCount", false},
        {"Achievment*", "AchievmentLevelTime340", true}, {"Achievment*", "Achievment", true}, {"Achievment*", "Achiev", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::storeKeyMatches(c.pattern, c.key), c.matches) << c.pattern << " / " << c.key;

    engine::StoreMergeRules rules;
    rules.add("Level", StoreMergeRule::Highest).add("Level#AchieveColorsCount", StoreMergeRule::Highest).add("Hints", StoreMergeRule::Changes);
    EXPECT_EQ(rules.ruleFor("Level"), StoreMergeRule::Highest);
    EXPECT_EQ(rules.ruleFor("Level4AchieveColorsCount"), StoreMergeRule::Highest);
    EXPECT_EQ(rules.ruleFor("SomethingNew"), StoreMergeRule::Newest) << "a key no rule names takes the newest write";
}

// A three-way merge: base is what both sides started from, and a side has changed the key when it
// differs from base. One change wins whatever the rule; the rule speaks only when both differ. A
// deletion counts as a change but loses to a new value on the other side, as in "deleted here,
// raised there".
TEST(StoreMergeTest, EachRuleDecidesOnlyWhereBothSidesChangedTheKey) {
    using V = std::optional<StoreValue>;
    struct Case {
        const char* what;
        StoreMergeRule rule;
        // An empty optional means the key is absent on that side. Changes gives mine + theirs -
        // base: 3 + 1 - 2 = 2 for a hint earned here and one spent there. Lines applies both
        // sides' additions and removals: from "a\nb", "c" here and "b\nd" there leave "c\nd",
        // since b was removed here and a by both.
        V mine, base, theirs, merged;
    } cases[] = {
        {"only the file changed", StoreMergeRule::Newest, 1, 1, 2, 2},
        {"only this process changed", StoreMergeRule::Newest, 3, 1, 1, 3},
        {"the file deleted it", StoreMergeRule::Highest, 1, 1, std::nullopt, std::nullopt},
        {"this process deleted it", StoreMergeRule::Highest, std::nullopt, 1, 1, std::nullopt},
        {"deleted here, raised there", StoreMergeRule::Highest, std::nullopt, 1, 4, 4},
        {"newest: this write", StoreMergeRule::Newest, 30, 100, 70, 30},
        {"highest", StoreMergeRule::Highest, 6, 5, 7, 7},
        {"highest, here", StoreMergeRule::Highest, 8, 5, 7, 8},
        {"highest, both new", StoreMergeRule::Highest, 6, std::nullopt, 7, 7},
        {"lowest time", StoreMergeRule::Lowest, 41.5f, 50.0f, 38.0f, 38.0f},
        {"lowest, both new", StoreMergeRule::Lowest, 12, std::nullopt, 9, 9},
        {"changes add up: earned here, spent there", StoreMergeRule::Changes, 3, 2, 1, 2},
        {"changes add up: both earned", StoreMergeRule::Changes, 3, 1, 2, 4},
        {"changes with no base take the newest", StoreMergeRule::Changes, 1, std::nullopt, 2, 1},
        {"changes clamp at int's end", StoreMergeRule::Changes, std::numeric_limits<int>::max(), 0, 5, std::numeric_limits<int>::max()},
        {"types differ: newest", StoreMergeRule::Highest, std::string("x"), 1, 5, std::string("x")},
        {"lines: both added one", StoreMergeRule::Lines, std::string("c\na"), std::string("a"), std::string("b\na"), std::string("c\na\nb")},
        {"lines: removed here, kept there", StoreMergeRule::Lines, std::string("c"), std::string("a\nb"), std::string("b\nd"),
         std::string("c\nd")},
        {"lines: no base", StoreMergeRule::Lines, std::string("a"), std::nullopt, std::string("b\na"), std::string("a\nb")},
    };
    for (const Case& c : cases) {
        engine::StoreMergeRules rules;
        rules.add("Key", c.rule);
        // Turns an absent value into a map without the key, so that the comparison below also
        // catches a deleted key that comes back holding a default.
        auto values = [](const V& v) {
            StoreValues out;
            if (v) out.emplace("Key", *v);
            return out;
        };
        const StoreValues merged = engine::mergeStoreValues(values(c.mine), values(c.base), values(c.theirs), rules);
        EXPECT_EQ(merged, values(c.merged)) << c.what;
    }
}

// Gives each test a real folder and lets it open several stores on one path, which stand in for
// several running copies of the game.
class StoreSharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("halflight-store-sharing-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "store.json").string();
        // The sink captures this fixture, so TearDown must put the previous one back before the
        // fixture is destroyed.
        previousSink = engine::Log::setSink([this](engine::LogLevel, std::string_view line) { logged += std::string(line) + "\n"; });
    }
    void TearDown() override {
        engine::Log::setSink(previousSink);
        fs::remove_all(dir);
    }
    // The stream is a temporary: it is flushed and closed at the end of the statement, before a
    // store can open the file.
    void writeRaw(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    static std::string read(const fs::path& p) {
        std::stringstream s;
        s << std::ifstream(p, std::ios::binary).rdbuf();
        return s.str();
    }
    std::vector<fs::path> filesWith(const std::string& part) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path());
        return out;
    }
    // Every copy gets the same rules, set before any save or reload can merge. "Audio" is left out
    // on purpose of no rule: it falls to Newest.
    std::unique_ptr<Store> open() {
        auto store = Store::openFile(world, path);
        engine::StoreMergeRules rules;
        rules.add("Level", StoreMergeRule::Highest).add("LevelCompleted#", StoreMergeRule::Highest).add("Hints", StoreMergeRule::Changes);
        store->setMergeRules(rules);
        return store;
    }

    // The stores refer to one world, which as a fixture member outlives the stores that the test
    // bodies hold.
    engine::World world;
    fs::path dir;
    std::string path;
    std::string logged;
    engine::Log::Sink previousSink;
};

TEST_F(StoreSharingTest, TwoCopiesOpenAtOnceKeepBothWinsAndBothHintChanges) {
    writeRaw(R"({"int": {"Level": 5, "Hints": 2, "Audio": 100}})");
    auto first = open();
    // Opened before the first copy saves, so both copies start from the same base: Level 5, Hints
    // 2, Audio 100.
    auto second = open();
    first->setInt("LevelCompleted5", 5);
    first->setInt("Level", 6);
    first->setInt("Hints", 1);  // spent one
    first->setInt("Audio", 40);
    ASSERT_TRUE(first->save());
    second->setInt("LevelCompleted6", 5);
    second->setInt("Level", 7);
    second->setInt("Hints", 4);  // earned two
    // This save meets the first copy's file and merges with it: Level is the higher of 7 and 6,
    // and Hints is 4 + 1 - 2 = 3. The second copy never touched Audio, so the file's 40 stands
    // against its old 100.
    ASSERT_TRUE(second->save());

    // A third store has no memory of either copy, so it shows what really is in the file.
    auto after = open();
    EXPECT_EQ(after->getInt("LevelCompleted5"), 5);
    EXPECT_EQ(after->getInt("LevelCompleted6"), 5);
    EXPECT_EQ(after->getInt("Level"), 7);
    EXPECT_EQ(after->getInt("Hints"), 3);
    EXPECT_EQ(after->getInt("Audio"), 40) << "a setting only one copy changed keeps that change";
    EXPECT_EQ(second->getInt("LevelCompleted5"), 5) << "the saving copy holds the merged keys";

    // The first copy, still open on its old view, takes the second's win in without writing.
    const std::string before = read(path);
    // Hints becomes 3 only if the first copy's own save moved its base to 1. Against the old base
    // of 2 its spent hint would count twice: 1 + 3 - 2 = 2.
    first->reload();
    EXPECT_EQ(first->getInt("LevelCompleted6"), 5);
    EXPECT_EQ(first->getInt("Hints"), 3);
    EXPECT_FALSE(first->changed());
    EXPECT_EQ(read(path), before);
}

TEST_F(StoreSharingTest, NothingPlantedAtATemporaryNameIsWrittenThroughOrWaitedOn) {
    writeRaw(R"({"int": {"Level": 2}})");
    const fs::path victim = dir / "victim";
    // A save that opened one of the links below by name would follow it and put the store's text
    // in this file.
    std::ofstream(victim) << "keep me";
    // The names an older game used, and the names this process would take first.
    fs::create_symlink(victim, path + ".tmp");
    for (int n = 0; n < 4; ++n) fs::create_symlink(victim, path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    // Opening a FIFO for writing normally waits for a reader. There is none here, so a save that
    // did so would hang the test.
    ASSERT_EQ(::mkfifo((path + ".tmp-" + std::to_string(::getpid()) + "-4").c_str(), 0644), 0);
    auto store = open();
    store->setInt("Level", 3);
    ASSERT_TRUE(store->save()) << logged;
    EXPECT_EQ(read(victim), "keep me");
    EXPECT_EQ(open()->getInt("Level"), 3);
    EXPECT_TRUE(fs::is_symlink(path + ".tmp")) << "not ours to remove";
    // The search text ends in a dash, so it finds the numbered names but not the plain ".tmp"
    // link, which has to stay.
    EXPECT_TRUE(filesWith(".tmp-").empty()) << "a killed save's leftovers go at the next save";
}

// Code that recurses once per bracket, whether to parse, write or destroy the value, could run out
// of stack at these depths.
TEST_F(StoreSharingTest, DeepNestingIsOneBadKeySetAsideCompactly) {
    for (const int depth : {10'000, 200'000}) {
        SCOPED_TRACE(depth);
        // The files set aside at the previous depth must go, or the count of one below would fail
        // on the second pass.
        for (const auto& f : filesWith(".set-aside-")) fs::remove(f);
        // Good keys stand on both sides of the nested value, so reading has to carry on past it to
        // find Hints.
        writeRaw(R"({"int": {"Level": 9, "Deep": )" + std::string(depth, '[') + std::string(depth, ']') + R"(, "Hints": 2}})");
        auto store = open();
        EXPECT_EQ(store->getInt("Level"), 9);
        EXPECT_EQ(store->getInt("Hints"), 2);
        EXPECT_FALSE(store->hasKey("Deep"));
        const auto aside = filesWith(".set-aside-");
        ASSERT_EQ(aside.size(), 1u) << logged;
        // Copied in full, the brackets alone would take 20,000 bytes at the first depth and
        // 400,000 at the second.
        EXPECT_LT(fs::file_size(aside[0]), 1024u) << "compact, and not kept past a bounded depth";
        EXPECT_NE(read(aside[0]).find("Deep"), std::string::npos);
        // A file named this way would mean that the whole store was rejected for one key.
        EXPECT_TRUE(filesWith(".unreadable-").empty()) << logged;
    }
}

TEST_F(StoreSharingTest, AStringThatIsNotUtf8IsOneBadKey) {
    struct Case {
        const char* what;
        // The JSON text of one string member, spliced in after "Kept". It is raw so that a case
        // can break the key as well as the value.
        std::string entry;
    } cases[] = {
        {"a stray byte in a value", "\"Name\": \"bl\xFFue\""},
        {"a lone high surrogate", R"("Name": "\ud800")"},
        {"a lone low surrogate", R"("Name": "a\udc00b")"},
        {"a high surrogate before another escape", R"("Name": "\ud800\u0041")"},
        {"a stray byte in a key", "\"Na\xC3me\": \"blue\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : filesWith(".set-aside-")) fs::remove(f);
        // The two escapes of "Kept" form one character, which must come out as the four bytes F0
        // 9F 98 80. A check that refused every surrogate would lose it.
        writeRaw(R"({"int": {"Level": 9}, "string": {"Kept": "\ud83d\ude00 ok", )" + c.entry + "}}");
        auto store = open();
        EXPECT_EQ(store->getInt("Level"), 9);
        EXPECT_EQ(store->getString("Kept"), "\xF0\x9F\x98\x80 ok") << "a whole surrogate pair is good text";
        // Level and Kept, and nothing else: a repaired form of the bad entry must not slip in
        // under some key.
        EXPECT_EQ(store->values().size(), 2u);
        EXPECT_EQ(filesWith(".set-aside-").size(), 1u) << logged;
        EXPECT_TRUE(filesWith(".unreadable-").empty()) << logged;
    }
}

TEST_F(StoreSharingTest, TheStoreNeverWritesAFileItWouldRefuseToRead) {
    // Almost the whole read limit in one value, as a file edited by hand (or by an attacker)
    // might hold.
    writeRaw(R"({"int": {"Level": 4}, "string": {"Filler": ")" + std::string(Store::kMaxFileBytes - 100, 'x') + "\"}}");
    // The text around the filler takes 47 bytes, so the file is 53 bytes under the limit and is
    // still read.
    auto store = open();
    ASSERT_EQ(store->getInt("Level"), 4);
    // Going from 4 to 5 leaves the file as long as it was.
    EXPECT_TRUE(store->setInt("Level", 5)) << "a key already there keeps changing";
    // The refusal comes when the key is set, not when it is saved, so the caller learns of it and
    // the store in memory stays small enough to write.
    EXPECT_FALSE(store->setInt("LevelCompleted4", 4));
    EXPECT_FALSE(store->setString("More", "text"));
    EXPECT_NE(logged.find("no new key or longer value is stored"), std::string::npos) << logged;
    ASSERT_TRUE(store->save()) << logged;
    // The save lays the text out anew, so its size has to be checked on disk and not taken from
    // the input.
    EXPECT_LE(fs::file_size(path), Store::kMaxFileBytes);
    logged.clear();
    auto again = open();
    EXPECT_EQ(again->getInt("Level"), 5);
    EXPECT_TRUE(filesWith(".unreadable-").empty()) << logged;
}

// A file larger than the limit is as bad as a full disk for what the save writes.
struct FileSizeLimit {
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, so it must be ignored before the limit drops.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Only the soft limit is lowered: an unprivileged process can raise it again up to the
        // hard limit, but could not raise a lowered hard limit.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse, so the low limit is never in force while the signal has its old
    // action. The limit covers the whole process, so keep the object's scope short.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

TEST_F(StoreSharingTest, BadKeysThatCannotBeSetAsideStayInMemoryAndTheWarningSaysSo) {
    // Too big to write under the limit below, while the rest of the store is small.
    writeRaw(R"({"int": {"Level": 3, "Bad": ")" + std::string(4000, 'b') + "\"}}");
    // Declared outside the block because the store must outlive the limit: it alone holds the bad
    // key until the save below.
    std::unique_ptr<Store> store;
    {
        // Must exist before the store is opened, since opening is what tries to set the bad key
        // aside. The 4000-byte value cannot fit in 1024 bytes.
        const FileSizeLimit full(1024);
        store = open();
        EXPECT_EQ(store->getInt("Level"), 3);
        EXPECT_TRUE(filesWith(".set-aside-").empty());
        EXPECT_NE(logged.find("held in memory only"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("were kept in"), std::string::npos) << "no copy is claimed that does not exist: " << logged;
        // The failed attempt has to remove its own partly written temporary file.
        EXPECT_TRUE(filesWith(".tmp-").empty());
    }
    // With the limit gone, the save tries again to set the bad key aside, and the log then names
    // the file that holds it.
    ASSERT_TRUE(store->save()) << logged;
    const auto aside = filesWith(".set-aside-");
    ASSERT_EQ(aside.size(), 1u) << logged;
    EXPECT_NE(read(aside[0]).find(std::string(4000, 'b')), std::string::npos);
    EXPECT_NE(logged.find("now kept in " + aside[0].string()), std::string::npos) << logged;
}

}  // namespace
