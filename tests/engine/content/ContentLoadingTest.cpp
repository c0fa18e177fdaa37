/*
 * Checks how JSON scene and template files become objects in a world, and how mistakes in them are
 * reported. A test writes its files through ContentDir, load() gives the world a fresh
 * ContentSceneSource and loads one scene, and the test then looks objects up by path and reads the
 * source's last report. A mistake inside a readable scene costs one report line while the rest
 * still loads; a file that cannot be parsed or is not shaped as a scene fails the whole load. Many
 * expected messages are compared word for word, so rewording one in the engine means changing it
 * here.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "tests/engine/content/TestContent.h"
#include "tests/support/TestWorld.h"

namespace content_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gives each test its own content directory, world and captured log. load() must come before
// problems(), which reads through the source that load() sets.
class ContentLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is reached through a free function and shared between tests, so entries of an
        // earlier test would upset the size checks.
        createdLog().clear();
        previousSink = engine::Log::setSink([this](engine::LogLevel, std::string_view line) { logged.emplace_back(line); });
    }
    // The sink captures this fixture, so it must be replaced before the members are destroyed;
    // otherwise a later log line would be written into a vector that is gone. Whatever w logs
    // during its own destruction goes to the previous sink.
    void TearDown() override { engine::Log::setSink(previousSink); }

    // Loads `scene` from `dir` into the test world; the source stays installed.
    bool load(const std::string& scene, std::string* error = nullptr) {
        auto owned = std::make_unique<engine::ContentSceneSource>(dir.library());
        // Taken before the move below, which leaves owned null.
        source = owned.get();
        w->setSceneSource(std::move(owned));
        return w->loadSceneNow(scene, error);
    }
    std::vector<std::string> problems() const { return source->lastReport().lines(); }
    template <class T>
    T& component(const std::string& path) {
        engine::GameObject* object = w->find(path);
        EXPECT_NE(object, nullptr) << path;
        T* c = object ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    ContentDir dir;
    testsupport::TestWorld w;
    // Not owned: the world holds the source. Null until the first load(), and pointed at the new
    // source by each further one.
    engine::ContentSceneSource* source = nullptr;
    std::vector<std::string> logged;
    engine::Log::Sink previousSink;
};

TEST_F(ContentLoadingTest, BuildsObjectsFieldsAndTransformsInFileOrder) {
    // The transforms use the short and the long forms. A single rotation number turns about z,
    // while a list gives the three Euler angles; a single scale number applies to z as well, while
    // a list of two leaves z at 1; a position may have two or three entries. The peer and other
    // references of "first" name objects that come later in the file.
    dir.write("scenes/board.json", R"({ "objects": [
      { "name": "first", "tag": "Player", "position": [1, 2], "rotation": 90, "scale": 2,
        "components": [ { "type": "Probe", "count": -4, "small": 12, "ratio": 0.5, "label": "hi", "shade": "Light",
                          "spot": [3, 4], "numbers": [1, 2, 3], "steps": [ { "at": [1, 1], "weight": 2 } ],
                          "peer": "@second/inner:Probe", "other": "@second" },
                        { "type": "Marker", "id": 7, "enabled": false } ],
        "children": [ { "name": "kid", "position": [1, 0, 5], "rotation": [0, 180, 0], "scale": [1, 3] } ] },
      { "name": "second", "active": false, "children": [
        { "name": "inner", "components": [ { "type": "Probe", "peer": "@first" } ] } ] }
    ] })");
    ASSERT_TRUE(load("board"));
    EXPECT_TRUE(problems().empty()) << source->lastReport().text();

    const Probe& p = component<Probe>("first");
    EXPECT_EQ(p.count, -4);
    EXPECT_EQ(p.small, 12);
    // An exact comparison works because 0.5 has an exact binary form.
    EXPECT_EQ(p.ratio, 0.5f);
    EXPECT_EQ(p.label, "hi");
    EXPECT_EQ(p.shade, Shade::Light);
    EXPECT_EQ(p.spot.x, 3.0f);
    EXPECT_THAT(p.numbers, ElementsAre(1, 2, 3));
    // Fatal on purpose: the next line indexes the list.
    ASSERT_EQ(p.steps.size(), 1u);
    EXPECT_EQ(p.steps[0].weight, 2);
    EXPECT_EQ(p.other.get(), w->find("second"));
    // "second/inner" is built after "first", so a reference can be filled in only once both
    // objects exist.
    EXPECT_EQ(p.peer.get(), w->find("second/inner")->GetComponent<Probe>());
    // A reference without a type picks the first component that fits the field.
    EXPECT_EQ(component<Probe>("second/inner").peer.get(), &p);
    EXPECT_FALSE(component<Marker>("first").enabled());
    EXPECT_EQ(component<Marker>("first").id, 7);

    engine::GameObject& first = *w->find("first");
    EXPECT_EQ(first.tag(), "Player");
    EXPECT_FLOAT_EQ(first.transform().localEulerAngles.z, 90.0f);
    EXPECT_FLOAT_EQ(first.transform().localScale.z, 2.0f);
    const engine::Transform& kid = w->find("first/kid")->transform();
    EXPECT_FLOAT_EQ(kid.localPosition.z, 5.0f);
    EXPECT_FLOAT_EQ(kid.localEulerAngles.y, 180.0f);
    EXPECT_FLOAT_EQ(kid.localScale.y, 3.0f);
    EXPECT_FLOAT_EQ(kid.localScale.z, 1.0f);
    EXPECT_FALSE(w->find("second")->activeSelf());

    // Only active objects were created, and their references were already in place.
    ASSERT_EQ(createdLog().size(), 1u);
    // The scene has two Probes, but the one on "inner" sits below the inactive "second" and so is
    // not created yet. The entry for "first" also records that its forward reference was resolved
    // by the time it was created.
    EXPECT_EQ(createdLog()[0].path, "first");
    EXPECT_TRUE(createdLog()[0].peerResolved);
}

TEST_F(ContentLoadingTest, TemplatesTakeOverridesAndReadReferencesAgainstTheirOwnRoot) {
    // "@bulb" and "@." are read from the root of the instance, not from the scene, so each Lamp
    // points into itself.
    dir.write("templates/Lamp.json", R"({ "name": "Lamp",
      "components": [ { "type": "Probe", "count": 1, "other": "@bulb", "peer": "@.",
                        "onPoke": [ { "target": "@bulb:Marker", "method": "SetEnabled", "arg": false } ] } ],
      "children": [ { "name": "bulb", "position": [0, 1], "components": [ { "type": "Marker", "id": 1 } ] } ] })");
    // The folder is not part of a template's name: this one is used as "Pair" even though it lies
    // in templates/deeper. Its children are instances of Lamp, which makes the nesting two
    // templates deep.
    dir.write("templates/deeper/Pair.json", R"({ "name": "Pair", "children": [
      { "name": "left", "template": "Lamp", "components": { "Probe": { "label": "left", "other": "@right" } } },
      { "name": "right", "template": "Lamp", "position": [2, 0] } ] })");
    // In an instance, "components" and "children" are objects keyed by type or name and change
    // what the template brings, while "addChildren" is a list of new objects. Object "a" uses all
    // three.
    dir.write("scene.json", R"({ "objects": [
      { "name": "target" },
      { "name": "a", "template": "Lamp", "position": [5, 5],
        "components": { "Probe": { "count": 9, "other": "@target" }, "Marker": { "id": 3 } },
        "children": { "bulb": { "position": [0, 2], "components": { "Marker": { "id": 2 } } } },
        "addChildren": [ { "name": "extra", "components": [ { "type": "Marker", "id": 4 } ] } ] },
      { "name": "b", "template": "Pair" }
    ] })");
    ASSERT_TRUE(load("scene"));
    EXPECT_TRUE(problems().empty()) << source->lastReport().text();

    const Probe& a = component<Probe>("a");
    EXPECT_EQ(a.count, 9);
    EXPECT_EQ(a.other.get(), w->find("target")) << "an override reads paths of the file it is written in";
    EXPECT_EQ(a.peer.get(), &a) << "\"@.\" is the template's root";
    EXPECT_EQ(component<Marker>("a").id, 3) << "an override of a component the template lacks adds it";
    EXPECT_EQ(component<Marker>("a/bulb").id, 2);
    // The root stands at y = 5 and the overridden bulb at 2 above it, giving 7; with the
    // template's own bulb position of 1 it would be 6.
    EXPECT_FLOAT_EQ(w->find("a/bulb")->transform().position().y, 7.0f);
    EXPECT_EQ(component<Marker>("a/extra").id, 4);
    const auto& calls = a.onPoke.persistentCalls();
    ASSERT_EQ(calls.size(), 1u);
    // By now "a" has a Marker on its root too, added by the override, so this also shows that the
    // target is still the one on the bulb.
    EXPECT_EQ(engine::Object::resolve(calls[0].target), w->find("a/bulb")->GetComponent<Marker>());

    // Templates inside templates: each instance gets its own copy and its own root.
    const Probe& left = component<Probe>("b/left");
    EXPECT_EQ(left.label, "left");
    EXPECT_EQ(left.other.get(), w->find("b/right")) << "paths of Pair start at Pair's root";
    // Nothing overrides "other" on this instance, so Lamp's own "@bulb" applies, read from
    // "b/right". On "left" the override written in Pair replaced it.
    EXPECT_EQ(component<Probe>("b/right").other.get(), w->find("b/right/bulb"));
    // Only "right" has an x offset, 2; Pair's root and the bulb add nothing.
    EXPECT_FLOAT_EQ(w->find("b/right/bulb")->transform().position().x, 2.0f);
}

TEST_F(ContentLoadingTest, TemplateValuesAreDetachedPrefabsBuiltOncePerWorld) {
    // A value starting with "$" names a template as a prefab, where "@" names an object. Segment
    // refers to itself, which can only end if the prefab is built once and then reused; building
    // one for each mention would go on forever.
    dir.write("templates/Segment.json",
              R"({ "name": "Segment", "components": [ { "type": "Probe", "count": 5, "peer": "@.", "other": "$Segment" } ] })");
    dir.write("pool.json", R"({ "objects": [
      { "name": "pool", "components": [ { "type": "Probe", "other": "$Segment" } ] },
      { "name": "second", "components": [ { "type": "Probe", "other": "$Segment" } ] } ] })");
    ASSERT_TRUE(load("pool"));
    EXPECT_TRUE(problems().empty()) << source->lastReport().text();

    engine::GameObject* prefab = component<Probe>("pool").other.get();
    ASSERT_NE(prefab, nullptr);
    // Two components ask for the same template and get the same object, not equal copies.
    EXPECT_EQ(component<Probe>("second").other.get(), prefab);
    EXPECT_FALSE(prefab->activeInHierarchy());
    EXPECT_EQ(prefab->GetComponent<Probe>()->other.get(), prefab) << "a template may name itself";
    EXPECT_EQ(w->find("Segment"), nullptr) << "the prefab is not part of the scene";
    // The entries belong to the Probes on "pool" and "second". The Probe on the prefab adds none,
    // although it was built in the same load.
    ASSERT_EQ(createdLog().size(), 2u) << "a prefab is never activated";

    engine::GameObject& copy = w->Instantiate(*prefab);
    EXPECT_EQ(copy.GetComponent<Probe>()->count, 5);
    // The prefab's peer is its own Probe. A plain copy of the field would still point into the
    // prefab, so Instantiate has to redirect it.
    EXPECT_EQ(copy.GetComponent<Probe>()->peer.get(), copy.GetComponent<Probe>()) << "references inside point at the copy";

    // A scene change keeps the prefab; a new world builds its own.
    ASSERT_TRUE(w->loadSceneNow("pool"));
    // The scene was loaded again through the source already installed; load() would have put a new
    // one in its place. The old address shows that the prefab was neither rebuilt nor removed with
    // the scene's objects.
    EXPECT_EQ(component<Probe>("pool").other.get(), prefab);
    testsupport::TestWorld other;
    other->setSceneSource(std::make_unique<engine::ContentSceneSource>(dir.library()));
    ASSERT_TRUE(other->loadSceneNow("pool"));
    engine::GameObject* otherPrefab = other->find("pool")->GetComponent<Probe>()->other.get();
    ASSERT_NE(otherPrefab, nullptr);
    // Both worlds are alive here, so different addresses mean two separate prefabs.
    EXPECT_NE(otherPrefab, prefab);
    EXPECT_EQ(&otherPrefab->world(), &other.world());
}

TEST_F(ContentLoadingTest, EveryProblemIsOneLineAndLoadingGoesOn) {
    // One mistake, and the single line it has to produce.
    struct Case {
        const char* name;
        const char* object;  // one object of the scene "s"; "late" and "target" exist beside it
        const char* line;
    };
    // A line reads file, object path, place within the object, then what is wrong. A component is
    // named by its type once that is known, as in components.Probe.count, and by its index when
    // the type itself is the mistake, as in components[0].type. List entries count from zero, so
    // the 2.5 in [1, 2.5] is numbers[1]. The int8 field takes -128 to 127, which puts 300 out of
    // range.
    const Case cases[] = {
        {"wrong value type", R"({ "name": "o", "components": [ { "type": "Probe", "count": "three" } ] })",
         "s.json: o: components.Probe.count: expected a whole number, found a string"},
        {"out of range", R"({ "name": "o", "components": [ { "type": "Probe", "small": 300 } ] })",
         "s.json: o: components.Probe.small: 300 is out of range for int8"},
        {"not whole", R"({ "name": "o", "components": [ { "type": "Probe", "numbers": [1, 2.5] } ] })",
         "s.json: o: components.Probe.numbers[1]: expected a whole number, found 2.5"},
        {"unknown enum name", R"({ "name": "o", "components": [ { "type": "Probe", "shade": "Grey" } ] })",
         "s.json: o: components.Probe.shade: \"Grey\" is not a Shade (one of Dark, Light)"},
        {"unknown field", R"({ "name": "o", "components": [ { "type": "Probe", "cuont": 1 } ] })",
         "s.json: o: components.Probe.cuont: Probe has no field \"cuont\""},
        {"record field", R"({ "name": "o", "components": [ { "type": "Probe", "steps": [ {}, { "at": [1] } ] } ] })",
         "s.json: o: components.Probe.steps[1].at: expected a list of 2 numbers, found 1 entries"},
        {"unknown component type", R"({ "name": "o", "components": [ { "type": "Mirror" } ] })",
         "s.json: o: components[0].type: unknown component type \"Mirror\""},
        {"dangling reference", R"({ "name": "o", "components": [ { "type": "Probe", "other": "@nowhere/x" } ] })",
         "s.json: o: components.Probe.other: there is no object \"@nowhere/x\""},
        {"reference of the wrong type", R"({ "name": "o", "components": [ { "type": "Probe", "peer": "@target:Marker" } ] })",
         "s.json: o: components.Probe.peer: \"@target:Marker\" is a Marker, which does not fit this field"},
        {"reference to a missing component", R"({ "name": "o", "components": [ { "type": "Probe", "peer": "@late:Probe" } ] })",
         "s.json: o: components.Probe.peer: \"late\" has no Probe"},
        {"hook method missing", R"({ "name": "o", "components": [ { "type": "Probe", "onPoke": [ { "target": "@target:Marker", "method": "Poke" } ] } ] })",
         "s.json: o: components.Probe.onPoke[0].method: Marker has no method \"Poke\" (it has SetEnabled)"},
        {"hook argument of the wrong kind", R"({ "name": "o", "components": [ { "type": "Probe", "onPoke": [ { "target": "@o:Probe", "method": "SetCount", "arg": "many" } ] } ] })",
         "s.json: o: components.Probe.onPoke[0].arg: SetCount takes a whole number, but \"arg\" is a string"},
        {"hook argument to a method without one", R"({ "name": "o", "components": [ { "type": "Probe", "onPoke": [ { "target": "@o:Probe", "method": "Poke", "arg": 1 } ] } ] })",
         "s.json: o: components.Probe.onPoke[0].arg: Poke takes no argument, but \"arg\" is a whole number"},
        {"unknown template", R"({ "name": "o", "template": "Nothing" })", "s.json: o: template: unknown template \"Nothing\""},
        {"unknown key", R"({ "name": "o", "positon": [1, 2] })", "s.json: o: positon: unknown key"},
        {"bad position", R"({ "name": "o", "position": [1, "x"] })", "s.json: o: position: entry 1 is not a number"},
        {"keep on a child", R"({ "name": "o", "children": [ { "name": "c", "keepAcrossScenes": true } ] })",
         "s.json: o/c: keepAcrossScenes: only a root object can be kept across scenes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The faulty object stands between two good ones: "target" gives references something to
        // hit, and "late" shows that loading went on past the mistake. The case text is spliced in
        // between commas, so it must be exactly one JSON object.
        dir.write("s.json", std::string(R"({ "objects": [ { "name": "target", "components": [ { "type": "Marker" } ] }, )") + c.object +
                                R"(, { "name": "late", "components": [ { "type": "Marker", "id": 8 } ] } ] })");
        ASSERT_TRUE(load("s"));
        // Matches the whole list, so a second line that merely follows from the first mistake
        // would fail the case.
        EXPECT_THAT(problems(), ElementsAre(c.line));
        // The same text must also reach the log, with nothing before or after it.
        EXPECT_THAT(logged, ::testing::Contains("" + std::string(c.line)));
        EXPECT_EQ(component<Marker>("late").id, 8) << "the objects after a problem still load";
        // Otherwise a line logged by an earlier case would still be there for the next one to
        // find.
        logged.clear();
    }
}

// A file within the library's size limit could ask for millions of objects, components or list
// entries, each built, started and checked; past what a level uses by far it is refused with one
// line naming the file and the object.
TEST_F(ContentLoadingTest, ContentPastItsBoundsIsOneClearErrorNamingFileAndObject) {
    // Separators go only between the items, because JSON allows no comma after the last.
    auto repeat = [](size_t n, const std::string& item) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + item;
        return out;
    };
    // Numbers the names from o0, so that an expected line can say which object went over the
    // limit. body follows the name directly and therefore has to begin with its own comma.
    auto objects = [](size_t n, const std::string& body) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + std::string("{ \"name\": \"o") + std::to_string(i) + "\"" + body + " }";
        return out;
    };
    const std::string marker = R"({ "type": "Marker" })";
    // One instance is 101 objects: the root and its 100 children.
    dir.write("templates/Wide.json", R"({ "name": "Wide", "children": [ )" + objects(100, "") + " ] }");
    // Each case goes just past one limit. 25 instances of Wide are 25 * 101 = 2525 objects from
    // only 25 entries in the file. With 60 components each, o0 to o32 hold 33 * 60 = 1980, so o33
    // reaches 2000 with components[19] and components[20] is one too many. With 250 entries each,
    // o0 to o7 hold 2000 list entries together and are accepted, and the ninth list is refused.
    struct Case {
        const char* name;
        // Owned text, unlike the literals beside it, because these bodies are put together at run
        // time.
        std::string objects;
        const char* line;
        bool unbuilt;
    } cases[] = {
        {"components of one object", R"({ "name": "o", "components": [ )" + repeat(65, marker) + " ] }",
         "s.json: o: components[64]: the object has more than 64 components", true},
        {"objects of a scene", objects(2001, ""), "s.json: objects: the scene has more than 2000 objects", true},
        {"objects of template instances", objects(25, R"(, "template": "Wide")"), "the scene has more than 2000 objects (templates expanded)",
         true},
        {"components of a scene", objects(40, R"(, "components": [ )" + repeat(60, marker) + " ]"),
         "s.json: o33: components[20]: the scene has more than 2000 components", true},
        {"entries of one list", R"({ "name": "o", "components": [ { "type": "Probe", "numbers": [ )" + repeat(257, "1") + " ] } ] }",
         "s.json: o: components.Probe.numbers: a list of 257 entries, more than the 256 a field may hold", false},
        {"entries of all lists", objects(9, R"(, "components": [ { "type": "Probe", "numbers": [ )" + repeat(250, "1") + " ] } ]"),
         "s.json: o8: components.Probe.numbers: a list of 250 entries, past the entries all the lists of one file may hold together",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("s.json", R"({ "objects": [ )" + c.objects + " ] }");
        std::string error;
        const bool loaded = load("s", &error);
        // The refusal may arrive in the report or in the error text, so both are searched. Whether
        // the load as a whole succeeds is left open.
        const std::string report = source->lastReport().text() + error;
        EXPECT_THAT(report, HasSubstr(c.line));
        // Thousands of surplus entries must still give one line, not one for each.
        EXPECT_EQ(source->lastReport().size(), 1u) << report;
        // Tells two outcomes apart: too many objects or components leave something unbuilt, while
        // an overlong list leaves no such entry in the report.
        EXPECT_EQ(source->lastReport().firstUnbuilt() != nullptr, c.unbuilt) << report;
        (void)loaded;
        logged.clear();
    }
}

TEST_F(ContentLoadingTest, TemplateCyclesAndTemplateProblemsNameTheTemplateFile) {
    // A holds a B and B holds an A, so building "x" goes x (A), x/b (B), x/b/a (A again), and
    // there the chain must be cut.
    dir.write("templates/A.json", R"({ "name": "A", "children": [ { "name": "b", "template": "B" } ] })");
    dir.write("templates/B.json", R"({ "name": "B", "children": [ { "name": "a", "template": "A" } ],
                                       "components": [ { "type": "Probe", "count": true } ] })");
    dir.write("s.json", R"({ "objects": [ { "name": "x", "template": "A" } ] })");
    ASSERT_TRUE(load("s"));
    // Each line names the template file in which the mistake is written, but gives the object's
    // path in the loaded scene. The wrong count in B is still reported, so the cycle does not stop
    // the rest of B from being read.
    EXPECT_THAT(problems(), ElementsAre("templates/B.json: x/b/a: template: template cycle: A -> B -> A",
                                        "templates/B.json: x/b: components.Probe.count: expected a whole number, found true/false"));
    EXPECT_NE(w->find("x/b/a"), nullptr) << "the cut instance still stands in its place";
}

TEST_F(ContentLoadingTest, AnUnreadableSceneIsRefusedAndTheWorldIsUntouched) {
    // The third line reads two spaces and then { "name": }, so column 13 is the closing brace
    // where a value should stand.
    dir.write("broken.json", "{ \"objects\": [\n  { \"name\": \"a\" },\n  { \"name\": }\n] }");
    dir.write("shapeless.json", R"({ "things": [] })");
    // A successful load replaces the scene's objects, so this one survives only if a refused load
    // fails before anything is removed.
    w.make("keep-me");
    std::string error;
    EXPECT_FALSE(load("broken", &error));
    EXPECT_THAT(error, HasSubstr("broken.json: line 3, column 13: syntax error"));
    // The source from the failed load() is still installed, and its library can serve further
    // scenes. The three refusals differ: text that is not JSON, JSON without "objects", and a name
    // with no file.
    EXPECT_FALSE(w->loadSceneNow("shapeless", &error));
    EXPECT_EQ(error, "shapeless.json: a scene is an object with a list \"objects\"");
    EXPECT_FALSE(w->loadSceneNow("absent", &error));
    EXPECT_THAT(error, HasSubstr("there is no scene \"absent\""));
    EXPECT_NE(w->find("keep-me"), nullptr);
}

TEST_F(ContentLoadingTest, AsyncLoadsReplaceTheSceneAndKeepMarkedRoots) {
    // Only "manager" is marked to stay; "board" is the control that must disappear with its scene.
    dir.write("one.json", R"({ "objects": [ { "name": "manager", "keepAcrossScenes": true }, { "name": "board" } ] })");
    dir.write("two.json", R"({ "objects": [ { "name": "other", "components": [ { "type": "Probe", "other": "@manager" } ] } ] })");
    ASSERT_TRUE(load("one"));
    auto progress = w->loadSceneAsync("two");
    // The load finishes over stepped frames. The bound of five keeps a load that never completes
    // from hanging the test.
    for (int i = 0; i < 5 && !progress->isDone; ++i) w.step();
    ASSERT_TRUE(progress->isDone);
    EXPECT_FALSE(progress->failed);
    EXPECT_EQ(w->find("board"), nullptr);
    ASSERT_NE(w->find("manager"), nullptr);
    // two.json contains no "manager" of its own, so the reference can only have been resolved
    // against the object carried over from the first scene.
    EXPECT_EQ(component<Probe>("other").other.get(), w->find("manager")) << "kept roots can be referred to by path";
}

TEST(ContentLibraryTest, IndexesScenesTemplatesAndDataByName) {
    ContentDir dir;
    // Two files in different folders share a name, because a scene goes by its file name without
    // the folder.
    dir.write("scenes/menu.json", R"({ "objects": [] })");
    dir.write("levels/menu.json", R"({ "objects": [] })");
    dir.write("templates/a/Mirror.json", R"({ "name": "Mirror" })");
    dir.write("data/catalogue.json", R"({ "levels": [1, 2] })");
    dir.write("data/torn.json", "{ \"levels\": [1, 2 }");
    // Built only after the files are written, so that its index can cover them.
    engine::ContentLibrary library(dir.path());

    // The clash leaves a single entry, not two; the second file appears only as an index problem.
    EXPECT_THAT(library.sceneNames(), ElementsAre("menu"));
    EXPECT_THAT(library.templateNames(), ElementsAre("Mirror"));
    // The malformed data/torn.json is not listed here: data files are not parsed for the index, so
    // its error comes up when it is read.
    EXPECT_THAT(library.indexProblems().lines(),
                ElementsAre("scenes/menu.json: the scene name \"menu\" is also used by levels/menu.json"));

    nlohmann::json data;
    std::string error;
    // Fatal on purpose, since the next line looks inside the parsed data.
    ASSERT_TRUE(library.readData("catalogue", data, error));
    EXPECT_EQ(data["levels"].size(), 2u);
    EXPECT_FALSE(library.readData("torn", data, error));
    // The list in torn.json is closed by a brace instead of a bracket. Only the line number is
    // fixed here; the column is left open.
    EXPECT_THAT(error, HasSubstr("data/torn.json: line 1, column"));
    EXPECT_FALSE(library.readData("missing", data, error));
    EXPECT_EQ(error, "data/missing.json: there is no data file \"missing\"");
}

}  // namespace
}  // namespace content_test
