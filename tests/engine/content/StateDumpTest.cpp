/*
 * Checks that a world captured as JSON, its hash and its text forms agree with one another. A
 * helper fills a TestWorld with fixed content, and the captures are held against literal values or
 * against the capture of a second, equal world. The later tests send the same data down two roads,
 * through the streaming writers and through the JSON tree with pretty(), and want the same bytes
 * from both. Probe and Marker come from TestContent.h, so the fields registered for them decide
 * which keys a dump has.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/content/DumpListWriter.h"
#include "engine/content/JsonTextWriter.h"
#include "engine/content/StateDump.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/store/Store.h"
#include "tests/engine/content/TestContent.h"
#include "tests/support/TestWorld.h"

namespace content_test {
namespace {

// Builds the same small world each time: two objects, references both ways, a store.
void buildWorld(testsupport::TestWorld& w, int count) {
    auto& a = w.make("a");
    a.transform().localPosition = {1.5f, 0.1f, 0.0f};
    // The kid keeps its local position at zero, so its world position is that of its parent, (1.5,
    // 0.1, 0). That lets the dump test tell a world position from a local one.
    auto& kid = w.make("kid", &a);
    kid.transform().localEulerAngles = {0.0f, 0.0f, 90.0f};
    auto& marker = kid.AddComponent<Marker>();
    Probe& probe = a.AddComponent<Probe>();
    probe.count = count;
    probe.ratio = 0.1f;
    probe.other = &kid;
    // A reference to the component itself, beside one to an object: the dump writes the first as
    // "@a:Probe" and the second as "@a/kid".
    probe.peer = &probe;
    probe.onPoke.persistentCalls().push_back({marker.handle(), "SetEnabled", false});
    w->service<engine::Store>().setFloat("LevelTime1", 12.25f);
    w->service<engine::Store>().setInt("Level", 2);
    // The steps come after the setup and are the same number for each world, so two worlds built
    // with one count reach the same frame and can be compared.
    w.step(3);
}

TEST(StateDumpTest, DumpsObjectsInTreeOrderWithFieldsReferencesAndStore) {
    testsupport::TestWorld w;
    buildWorld(w, 4);
    const nlohmann::ordered_json dump = engine::StateDump::capture(w.world());

    EXPECT_EQ(dump["frame"], 3);
    // An assertion, not an expectation: the lines below index into the array and need both objects
    // to be there.
    ASSERT_EQ(dump["objects"].size(), 2u);
    const auto& a = dump["objects"][0];
    EXPECT_EQ(a["path"], "a");
    EXPECT_EQ(dump["objects"][1]["path"], "a/kid");
    // A float 0.1 widened to double is 0.10000000149011612, which is not equal to the parsed 0.1.
    // The comparison holds only if the dump shortens the number first.
    EXPECT_EQ(dump["objects"][1]["position"], nlohmann::ordered_json::parse("[1.5, 0.1, 0.0]"))
        << "world position, floats in their short form";
    EXPECT_EQ(dump["objects"][1]["rotation"][2], 90.0);

    const auto& fields = a["components"][0]["fields"];
    EXPECT_EQ(a["components"][0]["type"], "Probe");
    std::vector<std::string> names;
    for (auto it = fields.begin(); it != fields.end(); ++it) names.push_back(it.key());
    // Probe::pokes is missing here because it is not registered. Adding, removing or moving a
    // registered field changes this list, and with it the hash of a dump.
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "count", "small", "ratio", "label", "shade", "spot", "numbers",
                                               "steps", "other", "peer", "onPoke"}))
        << "base fields first, then declaration order";
    EXPECT_EQ(fields["ratio"].dump(), "0.1");
    EXPECT_EQ(fields["shade"], "Dark");
    EXPECT_EQ(fields["other"], "@a/kid");
    EXPECT_EQ(fields["peer"], "@a:Probe");
    EXPECT_EQ(fields["onPoke"][0]["target"], "@a/kid:Marker");
    EXPECT_EQ(dump["store"]["float"]["LevelTime1"], 12.25);
    EXPECT_EQ(dump["store"]["int"]["Level"], 2);
}

TEST(StateDumpTest, HashIsFnv1aOfTheDumpWithoutItAndTellsRunsApart) {
    EXPECT_EQ(engine::StateDump::hash(""), "cbf29ce484222325");
    // One byte is enough to tell FNV-1a, which xors before it multiplies, from FNV-1, which does
    // the two the other way round.
    EXPECT_EQ(engine::StateDump::hash("a"), "af63dc4c8601ec8c");

    testsupport::TestWorld first, second, different;
    buildWorld(first, 4);
    buildWorld(second, 4);
    // Differs from the others in Probe::count alone, 5 in place of 4, so one field must be enough
    // to change the hash.
    buildWorld(different, 5);
    nlohmann::ordered_json one = engine::StateDump::capture(first.world());
    const nlohmann::ordered_json two = engine::StateDump::capture(second.world());
    EXPECT_EQ(engine::StateDump::pretty(one), engine::StateDump::pretty(two));
    EXPECT_NE(one["hash"], engine::StateDump::capture(different.world())["hash"]);

    const std::string hash = one["hash"];
    // The hash is copied out before its key goes. The ordered tree keeps the remaining keys in
    // place, so dump() gives back the compact text that was hashed.
    one.erase("hash");
    EXPECT_EQ(engine::StateDump::hash(one.dump()), hash);
}

// The writer makes, without a tree, the texts the library and pretty() make of the tree: strings
// that need escapes, lists up to and past eight plain values, empty and nested containers, floats.
TEST(StateDumpTest, TheStreamWriterWritesWhatThePrettyPrinterAndTheLibraryWrite) {
    // Among the numbers are a negative zero, the largest unsigned 64-bit integer and 16777217,
    // which is 2^24 + 1 and has no exact float. 1.0 must stay distinct from an integer 1.
    const char* const cases[] = {
        R"({})",
        R"([])",
        R"({"a":[],"b":{},"c":[[]],"d":[{}]})",
        R"([1,2,3,4,5,6,7,8])",
        R"([1,2,3,4,5,6,7,8,9])",
        R"([1,[2],3])",
        R"({"quote\"back\\slash":"tab\tnew\nline\u0001 é ✓","":""})",
        R"({"f":[0.1,-0.0,1e-07,3.4028234663852886e38,16777217.0,1.0],"i":[-5,0,18446744073709551615],"b":[true,false,null]})",
        R"({"deep":{"list":[{"x":[1,2]},{"y":{"z":[]}}],"n":1}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        nlohmann::ordered_json value = nlohmann::ordered_json::parse(text);
        // Changes the tree in place before either side writes it, so both start from the same
        // values.
        engine::StateDump::canonicalize(value);
        // One pass over the value fills both the compact and the indented text.
        engine::JsonTextWriter out({.keepCompact = true, .indented = true});
        out.value(value);
        EXPECT_EQ(out.compact(), value.dump());
        EXPECT_EQ(out.indentedText(), engine::StateDump::pretty(value));
        EXPECT_EQ(engine::StateDump::hash(out.compact()), engine::StateDump::hash(value.dump()));
    }
}

// A list of dumps written one by one into a file is the pretty text of the list of captures,
// labels after the hash, and each hash that of its dump without it.
TEST(StateDumpTest, ADumpListInAFileIsThePrettyListOfTheDumpsItWasTaken) {
    testsupport::TestWorld w;
    buildWorld(w, 4);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    engine::DumpListWriter list(file);
    nlohmann::ordered_json expected = nlohmann::ordered_json::array();
    for (const char* label : {"first", "", "third \"quoted\""}) {
        list.add(w.world(), label);
        // Captured after add() and before the step, so the file and the expected tree describe the
        // same frame. An empty label adds no key.
        nlohmann::ordered_json dump = engine::StateDump::capture(w.world());
        if (*label) dump["label"] = label;
        expected.push_back(std::move(dump));
        w.step();
    }
    ASSERT_TRUE(list.finish());
    // The stream was being written, and C wants a reposition before it is read. The file is still
    // open here: finish() leaves closing it to the test.
    std::rewind(file);
    std::string written;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) written.append(buffer, got);
    std::fclose(file);
    EXPECT_EQ(written, engine::StateDump::pretty(expected) + "\n");
    // A copy, since two keys are taken out. The label joined after the hash was made, so it has to
    // go as well before the text is hashed again.
    nlohmann::ordered_json first = expected[0];
    const std::string hash = first["hash"];
    first.erase("hash");
    first.erase("label");
    EXPECT_EQ(engine::StateDump::hash(first.dump()), hash);

    std::FILE* empty = std::tmpfile();
    engine::DumpListWriter none(empty);
    ASSERT_TRUE(none.finish());
    // Two brackets and the closing newline make 3 bytes.
    EXPECT_EQ(std::ftell(empty), 3) << "an empty list is []";
    std::fclose(empty);
}

}  // namespace
}  // namespace content_test
