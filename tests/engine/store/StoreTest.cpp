/*
 * Checks that the settings store keeps typed values, writes them to its JSON file and carries on
 * after damaged files, failing writes and a killed writer. Most file tests install a store on a
 * path in a TestWorld, change keys and call step(), because the store saves at the end of a frame.
 * They then open the same path again to see what a new start would read. Log lines gather in one
 * string, which a test clears before it judges a later phase. Files that the store sets aside stay
 * beside the original and are found by part of their name.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::Store;

// Holds the folder, the path and the captured log for the tests that need a real file.
class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The "nested" folder does not exist yet, so a test that writes nothing itself also checks
        // that the first save creates it.
        path = (dir / "nested" / "store.json").string();
        // The sink points at this fixture, so TearDown has to restore the previous one before the
        // fixture goes.
        previousSink = engine::Log::setSink([this](engine::LogLevel, std::string_view line) { logged += std::string(line) + "\n"; });
    }
    void TearDown() override { engine::Log::setSink(previousSink); }
    void writeRaw(const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The iterator throws if the folder is missing, so call this only after writeRaw or a save has
    // made it.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
        return out;
    }
    static std::string read(const fs::path& p) {
        std::stringstream s;
        s << std::ifstream(p, std::ios::binary).rdbuf();
        return s.str();
    }

    // Must stay above dir, which is initialised from it: members are built in the order they are
    // declared.
    testsupport::TempFolder tmp{testsupport::currentTestName()};
    const fs::path dir = tmp.path();
    std::string path;
    std::string logged;
    engine::Log::Sink previousSink;
};

TEST(StoreTest, KeysAreTypedAndReadAsAnotherTypeGiveTheDefault) {
    testsupport::TestWorld w;
    Store& store = w->service<Store>();
    store.setInt("Level", 7);
    store.setFloat("LevelTime3", 41.5f);
    store.setString("Name", "blue");

    EXPECT_EQ(store.getInt("Level"), 7);
    EXPECT_FLOAT_EQ(store.getFloat("LevelTime3"), 41.5f);
    EXPECT_EQ(store.getString("Name"), "blue");
    // There is no conversion between types: the stored 7 is not read as 7.0, and the caller's
    // default comes back instead.
    EXPECT_EQ(store.getFloat("Level", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("Level", "none"), "none");
    EXPECT_EQ(store.getInt("LevelTime3", 9), 9);
    EXPECT_EQ(store.getInt("Absent", 4), 4);

    // Setting a key with another type replaces it.
    store.setString("Level", "x");
    // A key holds one value of one type, so the int 7 is gone once the string is set and is not
    // hidden behind it.
    EXPECT_EQ(store.getInt("Level", -5), -5);
    EXPECT_TRUE(store.hasKey("Level"));
    store.deleteKey("Level");
    EXPECT_FALSE(store.hasKey("Level"));
    store.deleteAll();
    EXPECT_TRUE(store.values().empty());
}

TEST_F(StoreFileTest, RoundTripsEveryTypeIncludingExtremeFloats) {
    {
        // This world and its store end with the block, so only the file can carry the values to
        // the second half.
        testsupport::TestWorld w;
        Store& store = w->install<Store>(Store::openFile(w.world(), path));
        store.setInt("Hints", -3);
        // The largest finite float checks that the written text does not round up to something
        // beyond float's range when it is read back.
        store.setFloat("LevelTime1", std::numeric_limits<float>::max());
        store.setFloat("Small", 0.1f);
        store.setString("Text", "a \"quoted\" line\nand more");
        w.step();
    }
    testsupport::TestWorld w;
    Store& store = w->install<Store>(Store::openFile(w.world(), path));
    EXPECT_EQ(store.getInt("Hints"), -3);
    EXPECT_EQ(store.getFloat("LevelTime1"), std::numeric_limits<float>::max());
    // An exact comparison: the short text 0.1 has to give back the very same float, not one close
    // to it.
    EXPECT_EQ(store.getFloat("Small"), 0.1f);
    EXPECT_EQ(store.getString("Text"), "a \"quoted\" line\nand more");
    // The line break right after 0.1 shows that no further digits follow, as in
    // 0.10000000149011612. It also relies on Small being the last float, because a comma would
    // follow it otherwise.
    EXPECT_NE(read(path).find("0.1\n"), std::string::npos) << "floats are written short: " << read(path);
}

TEST_F(StoreFileTest, WritesAtTheEndOfAFrameOnlyWhenSomethingChanged) {
    testsupport::TestWorld w;
    Store& store = w->install<Store>(Store::openFile(w.world(), path));
    w.step();
    EXPECT_FALSE(fs::exists(path)) << "nothing changed, nothing written";

    store.setInt("Audio", 50);
    EXPECT_FALSE(fs::exists(path)) << "written at the end of the frame, not at once";
    w.step();
    ASSERT_TRUE(fs::exists(path));

    const auto stamp = fs::last_write_time(path);
    // Moving the time back an hour makes any rewrite show, even where file times are coarse.
    fs::last_write_time(path, stamp - std::chrono::hours(1));
    store.setInt("Audio", 50);  // the same value is no change
    w.step();
    EXPECT_EQ(fs::last_write_time(path), stamp - std::chrono::hours(1));

    // Deleting counts as a change too, so the next frame must write the file without the key.
    store.deleteKey("Audio");
    w.step();
    EXPECT_EQ(read(path).find("Audio"), std::string::npos);
}

// The web shell copies the file to the browser's storage from this hook: it must come after the
// file is complete, once per write, and never for a write that failed.
TEST_F(StoreFileTest, SavedHookRunsAfterEachWriteThatReachedTheFile) {
    testsupport::TestWorld w;
    Store& store = w->install<Store>(Store::openFile(w.world(), path));
    std::vector<std::string> seen;
    // The hook reads the file itself, so each entry records what was on disk at the moment of the
    // call.
    store.onSaved = [&] { seen.push_back(read(path)); };
    store.setInt("Level", 3);
    w.step();
    w.step();
    ASSERT_EQ(seen.size(), 1u) << "one write, one call; an unchanged frame writes nothing";
    EXPECT_NE(seen[0].find("\"Level\": 3"), std::string::npos) << "the hook sees the new file: " << seen[0];

    // A directory where the file should go: the write fails, is logged, and is retried.
    fs::remove(path);
    // The folder is not empty, so a rename cannot put a file in its place.
    fs::create_directories(fs::path(path) / "blocked");
    store.setInt("Level", 4);
    w.step();
    EXPECT_EQ(seen.size(), 1u) << "a failed write is not reported as saved";
    EXPECT_NE(logged.find("could not be saved"), std::string::npos) << logged;
    EXPECT_TRUE(store.changed()) << "and it is tried again next frame";
}

TEST_F(StoreFileTest, UnreadableFilesAreSetAsideAndKept) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Each text fails as a whole and not in one key: it is cut off, has an array at the top, or
    // names a section the store does not know.
    const Case cases[] = {
        {"torn JSON", "{\"int\": {\"Level\": 3"},
        {"not the store's shape", "[1, 2, 3]"},
        {"an unknown section", "{\"ints\": {\"Level\": 3}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's files so that the count of one below holds; writeRaw makes
        // the folders again.
        fs::remove_all(dir);
        logged.clear();
        writeRaw(c.text);
        testsupport::TestWorld w;
        Store& store = w->install<Store>(Store::openFile(w.world(), path));
        EXPECT_TRUE(store.values().empty());
        // The file is moved, not copied, so the save further down cannot overwrite the only copy
        // of the old text.
        EXPECT_FALSE(fs::exists(path));
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read(aside[0]), c.text) << "the unreadable file is kept as it was";
        EXPECT_NE(logged.find(aside[0].string()), std::string::npos) << "the log says where it went: " << logged;

        store.setInt("Level", 1);
        w.step();
        // A second store on the same path reads the file, not the first store's memory.
        EXPECT_EQ(Store::openFile(w.world(), path)->getInt("Level"), 1);
        EXPECT_EQ(asideFiles().size(), 1u);
    }
}

TEST_F(StoreFileTest, AFileWithSomeBadKeysKeepsEveryGoodOneAndSetsOnlyTheBadOnesAside) {
    // 1e39 is beyond float, 1e12 beyond int, 5 is no string: each alone used to cost the whole file.
    writeRaw(R"({"float": {"T": 1e39, "LevelTime2": 12.5}, "int": {"Level": 4, "Big": 1000000000000}, "string": {"S": 5, "Name": "ok"}})");
    testsupport::TestWorld w;
    Store& store = w->install<Store>(Store::openFile(w.world(), path));
    EXPECT_EQ(store.getInt("Level"), 4);
    EXPECT_EQ(store.getFloat("LevelTime2"), 12.5f);
    EXPECT_EQ(store.getString("Name"), "ok");
    EXPECT_FALSE(store.hasKey("T"));
    EXPECT_FALSE(store.hasKey("Big"));
    EXPECT_FALSE(store.hasKey("S"));
    EXPECT_TRUE(asideFiles().empty()) << "the file as a whole was usable";

    std::vector<fs::path> setAside;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        if (e.path().filename().string().find(".set-aside-") != std::string::npos) setAside.push_back(e.path());
    ASSERT_EQ(setAside.size(), 1u);
    // What is set aside is JSON in the same sections, with the values as they stood: 1e39 is kept
    // even though no float can hold it.
    const nlohmann::json kept = nlohmann::json::parse(read(setAside[0]));
    EXPECT_EQ(kept["float"]["T"], 1e39);
    EXPECT_EQ(kept["int"]["Big"], 1000000000000);
    EXPECT_EQ(kept["string"]["S"], 5);
    EXPECT_NE(logged.find("float T = 1e+39"), std::string::npos) << logged;

    // The next frame writes the file without them: a second start is quiet and keeps the progress.
    w.step();
    logged.clear();
    auto again = Store::openFile(w.world(), path);
    EXPECT_EQ(again->getInt("Level"), 4);
    // Had the bad keys stayed in the file, this start would have found and logged them again.
    EXPECT_EQ(logged, "");
}

TEST_F(StoreFileTest, ValuesTheFileCannotHoldAreRefusedAndNeverCostTheSavedProgress) {
    {
        testsupport::TestWorld w;
        Store& store = w->install<Store>(Store::openFile(w.world(), path));
        store.setInt("Level", 6);
        store.setFloat("LevelTime1", 20.0f);
        // JSON has no number for infinity or NaN, so these are turned away when set, and the
        // earlier 20 must remain.
        EXPECT_FALSE(store.setFloat("LevelTime1", std::numeric_limits<float>::infinity()));
        EXPECT_FALSE(store.setFloat("X", std::numeric_limits<float>::quiet_NaN()));
        EXPECT_FALSE(store.setString("Name", "caf\xc3"));  // a torn two-byte character
        // Keys go into the file as strings as well, so they must pass the same UTF-8 check as
        // values.
        EXPECT_FALSE(store.setString("\xff", "fine"));
        // The byte a9 completes the character that c3 begins, so this differs from the refused
        // text above by that byte alone.
        EXPECT_TRUE(store.setString("Name", "caf\xc3\xa9"));
        EXPECT_EQ(store.getFloat("LevelTime1"), 20.0f) << "a refused value leaves the key as it was";
        EXPECT_FALSE(store.hasKey("X"));
        w.step();
        EXPECT_NE(logged.find("not a finite number"), std::string::npos) << logged;
    }
    testsupport::TestWorld w;
    Store& store = w->install<Store>(Store::openFile(w.world(), path));
    EXPECT_EQ(store.getInt("Level"), 6);
    EXPECT_EQ(store.getFloat("LevelTime1"), 20.0f);
    EXPECT_EQ(store.getString("Name"), "caf\xc3\xa9");
    EXPECT_TRUE(asideFiles().empty()) << logged;
}

TEST_F(StoreFileTest, APathThatIsNotARegularFileIsRefusedAndLeftAsItWas) {
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "folder" / "precious.txt") << "keep me";
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* kind;
    };
    // Covers a folder, a pipe and a device. Moving any of them aside, or renaming a new file over
    // them, would damage something that is not the store's.
    const Case cases[] = {{(dir / "folder").string(), "a directory"}, {(dir / "pipe").string(), "a FIFO"}, {"/dev/null", "a device"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::World world;
        std::string error;
        // A FIFO is not opened at all: reading it would wait for a writer for ever.
        EXPECT_EQ(Store::openFile(world, c.path, &error), nullptr);
        // The caller gets the reason through the error argument, with both the path and the kind
        // of thing found there.
        EXPECT_NE(error.find(c.path + " is " + c.kind), std::string::npos) << error;
    }
    EXPECT_EQ(read(dir / "folder" / "precious.txt"), "keep me");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(StoreFileTest, AFileTooLargeToBeTheSettingsIsSetAsideWithoutBeingRead) {
    writeRaw("{");
    // One byte over the limit; the added part reads as zero bytes.
    fs::resize_file(path, Store::kMaxFileBytes + 1);  // sparse: costs no disk
    testsupport::TestWorld w;
    Store& store = w->install<Store>(Store::openFile(w.world(), path));
    EXPECT_TRUE(store.values().empty());
    ASSERT_EQ(asideFiles().size(), 1u);
    // An opening brace followed by zeros is broken JSON as well, so only this message shows that
    // the size was the reason.
    EXPECT_NE(logged.find("larger than 16 MiB"), std::string::npos) << logged;
}

TEST_F(StoreFileTest, ASaveThatKeepsFailingIsLoggedOnceRetriedLessOftenAndReportedWhenItWorksAgain) {
    {
        // No folder can be made in the kernel's process file system, whoever runs the test.
        testsupport::TestWorld w;
        Store& store = w->install<Store>(Store::openFile(w.world(), "/proc/self/halflight/store.json"));
        for (int frame = 0; frame < 120; ++frame) {
            // A new value in each frame keeps a change waiting all the time, so only the growing
            // wait holds the number of tries down.
            store.setInt("Frame", frame);
            w.step();
        }
        EXPECT_EQ(store.getInt("Frame"), 119) << "the keys stay in memory";
        EXPECT_TRUE(store.changed());
        size_t lines = 0;
        // Counts how often the message occurs, going on one character after each find until none
        // is left.
        for (size_t at = logged.find("could not be saved"); at != std::string::npos; at = logged.find("could not be saved", at + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << logged;
        // Tried after 1, 2, 4, 8, 16, 32, 64 frames: 7 or 8 tries in 120 frames, not 120.
        EXPECT_GE(store.failedSaves(), 6);
        EXPECT_LE(store.failedSaves(), 8);
    }
    // A folder that is a file for now: saving fails until it is cleared away.
    logged.clear();
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "in the way";
    // The path runs through "blocker" as if it were a folder. Opening still gives a store, and
    // only the save fails.
    const std::string blocked = (dir / "blocker" / "store.json").string();
    testsupport::TestWorld w;
    Store& store = w->install<Store>(Store::openFile(w.world(), blocked));
    store.setInt("Level", 3);
    w.step();
    EXPECT_EQ(store.failedSaves(), 1);
    fs::remove(dir / "blocker");
    // The next try may be some frames off, so this steps until the change is written and gives up
    // after 600 frames.
    for (int frame = 0; frame < 600 && store.changed(); ++frame) w.step();
    EXPECT_FALSE(store.changed());
    // A save that works sets the count back to zero.
    EXPECT_EQ(store.failedSaves(), 0);
    EXPECT_EQ(Store::openFile(w.world(), blocked)->getInt("Level"), 3);
    EXPECT_NE(logged.find("saved to " + blocked + " again"), std::string::npos) << logged;
}

TEST_F(StoreFileTest, LeftoverTemporaryFileIsIgnored) {
    writeRaw("{\"int\": {\"Level\": 4}}");
    // Torn text with a higher level: a store that took it up would show 99 or fail to parse it.
    std::ofstream(path + ".tmp") << "{\"int\": {\"Level\": 99";
    testsupport::TestWorld w;
    Store& store = w->install<Store>(Store::openFile(w.world(), path));
    EXPECT_EQ(store.getInt("Level"), 4);
    store.setInt("Level", 5);
    w.step();
    EXPECT_EQ(Store::openFile(w.world(), path)->getInt("Level"), 5);
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(StoreFileTest, AWriterKilledMidSaveNeverLeavesAnUnreadableFile) {
    writeRaw("{\"int\": {\"Counter\": 0}}");
    int highest = 0;
    // The wait before the kill grows by 7 ms a round, giving 2, 9, 16, 23 and 30 ms, so that the
    // kill lands at different points of the saving loop.
    for (int round = 0; round < 5; ++round) {
        // The child says when its first save is on disk, so that a slow machine (or a sanitizer
        // build) still kills it in the middle of its saving loop, not before it.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block: its loop has no end and only the kill stops it. It
        // therefore never runs the fixture's clean-up on the folder it shares with the parent.
        if (child == 0) {
            ::close(ready[0]);
            engine::World world;
            auto store = Store::openFile(world, path);
            // Large values make each save take long enough to be interrupted part way.
            const std::string filler(64 * 1024, 'x');
            // Twenty values of 64 KiB make about 1.25 MiB a save, well under the 16 MiB limit.
            for (int i = 0; i < 20; ++i) store->setString("Filler" + std::to_string(i), filler);
            for (int i = 1;; ++i) {
                // A new number each time makes every pass a real change, and shows the parent how
                // far the child came.
                store->setInt("Counter", i);
                store->save();
                if (i == 1) {
                    const char byte = 1;
                    (void)!::write(ready[1], &byte, 1);
                    ::close(ready[1]);
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so if the child dies early this read returns 0
        // instead of waiting for ever.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer never saved";
        ::close(ready[0]);
        ::usleep(2'000 + round * 7'000);
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that it has ended before the file is checked, and
        // leaves no zombie process behind.
        int status = 0;
        ::waitpid(child, &status, 0);

        const std::string text = read(path);
        // The kill may have come at any point of a save, so the file at the path must be complete
        // JSON, from either the old save or the new one.
        ASSERT_TRUE(nlohmann::json::accept(text)) << "round " << round;
        engine::World world;
        auto store = Store::openFile(world, path);
        EXPECT_TRUE(store->hasKey("Counter"));
        EXPECT_TRUE(asideFiles().empty()) << logged;
        // Kept across rounds because the child counts from 1 again each time.
        highest = std::max(highest, store->getInt("Counter"));
    }
    EXPECT_GT(highest, 0) << "the writer was killed before it ever saved; the test proved nothing";
}

TEST(StoreTest, DefaultPathFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before the variable is changed, since setenv may invalidate the text that getenv
    // returned.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(Store::defaultPath(), "/tmp/xdg-test/halflight/store.json");
    ::unsetenv("XDG_DATA_HOME");
    // Without the variable the path starts in the user's home folder, which differs between
    // machines, so only the rest is checked.
    EXPECT_NE(Store::defaultPath().find("/.local/share/halflight/store.json"), std::string::npos);
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (saved) ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
}

}  // namespace
