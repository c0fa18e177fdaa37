/*
 * Runs the module checker on the real source tree, then on a small throwaway tree written to disk
 * for each fixture test. What the files include or call lives on disk, while what the modules may
 * use lives in the in-memory graph, and changing one leaves the other as it was. A test sets up
 * its fault by rewriting a file, editing the graph or both, then matches the text of the lines
 * that check returns. The last test covers reading the graph file itself.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/modules/ModuleGraph.h"
#include "tests/support/TempFolder.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Joining the faults lets one HasSubstr search them all, whatever their number or order.
std::string lines(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) text += "  " + fault + "\n";
    return text;
}

// The tree as it is, against the graph this build tree was configured with.
TEST(ModuleGraph, TheTreeKeepsToItsDeclaredGraph) {
    const modulegraph::Graph graph = modulegraph::readGraph(MODULE_GRAPH);
    // With no modules declared, an empty fault list would prove little, so that is ruled out
    // first.
    ASSERT_FALSE(graph.modules.empty());
    const std::vector<std::string> faults = modulegraph::check(graph);
    EXPECT_THAT(faults, IsEmpty()) << "the includes and by-name calls break the module graph of cmake/Halflight.cmake:\n"
                                   << lines(faults);
}

// A small tree: low <- mid <- top, and side (on low) with a component mid may reach by name.
class SmallTree : public ::testing::Test {
protected:
    SmallTree() : tree(testsupport::currentTestName()) {
        tree.write("low/Low.h", "#pragma once\n");
        tree.write("low/Low.cpp", "#include \"low/Low.h\"\n");
        tree.write("mid/Mid.h", "#pragma once\n#include \"low/Low.h\"\n");
        tree.write("top/Top.cpp", "#include \"mid/Mid.h\"\n#include \"low/Low.h\"\nHL_REGISTER_OBJECT(TopThing, C) {}\n");
        tree.write("side/Side.cpp", "#include \"low/Low.h\"\nHL_REGISTER_OBJECT(SideThing, engine::Component) {}\n");
        // app/tool is listed in no module below: it stands for a program with a header of its own.
        tree.write("app/tool/Tool.h", "#pragma once\n");
        tree.write("app/tool/main.cpp", "#include \"app/tool/Tool.h\"\n");
        graph.root = tree.path();
        graph.modules = {{"low", {"low"}, {}, {}},
                         {"mid", {"mid"}, {"low"}, {}},
                         {"top", {"top"}, {"mid"}, {}},
                         {"side", {"side"}, {"low"}, {}}};
    }
    // Returns a reference into graph.modules, so an edit through it is what the next check sees.
    // An unknown name throws, so a misspelt one can't pass unnoticed.
    modulegraph::Module& module(const std::string& name) {
        for (modulegraph::Module& m : graph.modules)
            if (m.name == name) return m;
        throw std::out_of_range(name);
    }

    testsupport::TempFolder tree;
    modulegraph::Graph graph;
};

TEST_F(SmallTree, IncludesThroughDeclaredDependenciesPass) {
    // top includes low, which it reaches only through mid; a program includes its own header.
    EXPECT_THAT(modulegraph::check(graph), IsEmpty()) << lines(modulegraph::check(graph));
}

TEST_F(SmallTree, AnIncludeAgainstTheDeclaredDirectionFailsAndShowsTheCycle) {
    // Mid.h already includes low/Low.h, so this one include both breaks the declared direction and
    // closes the circle. ElementsAre wants exactly those two faults, in that order.
    tree.write("low/Low.cpp", "#include \"low/Low.h\"\n#include \"mid/Mid.h\"\n");
    const std::vector<std::string> faults = modulegraph::check(graph);
    EXPECT_THAT(faults, ElementsAre(AllOf(HasSubstr("low/Low.cpp includes mid/Mid.h of mid"), HasSubstr("low does not depend on")),
                                    AllOf(HasSubstr("cycle"), HasSubstr("low -> mid"), HasSubstr("mid -> low"))));
}

TEST_F(SmallTree, AnIncludeOfAModuleOutsideTheDependenciesFails) {
    tree.write("mid/Mid.cpp", "#include \"side/Side.h\"\n");
    tree.write("side/Side.h", "#pragma once\n");
    EXPECT_THAT(modulegraph::check(graph), ElementsAre(HasSubstr("mid/Mid.cpp includes side/Side.h of side")));
}

TEST_F(SmallTree, DeclaredDependenciesInACircleFail) {
    // top depends on mid and mid on low, so low -> top closes the loop without touching a file.
    module("low").deps = {"top"};
    const std::vector<std::string> faults = modulegraph::check(graph);
    EXPECT_THAT(lines(faults), AllOf(HasSubstr("module low depends on itself"), HasSubstr("module top depends on itself")));
}

TEST_F(SmallTree, UnknownDependencyFails) {
    // Added beside low, not in its place, so the include in Mid.h stays legal and only one fault
    // is left.
    module("mid").deps.push_back("nowhere");
    EXPECT_THAT(modulegraph::check(graph), ElementsAre(HasSubstr("depends on nowhere, which no folder declares")));
}

TEST_F(SmallTree, CallsByNameMustBeListedAndTrue) {
    struct Case {
        const char* what;
        const char* midSource;
        std::vector<std::string> listed;
        const char* fault;  // nullptr: passes
    };
    // In the last case the call is listed, yet it still fails: Top.cpp includes mid/Mid.h, so mid
    // -> top completes a circle.
    const Case cases[] = {
        {"an unlisted call", "x.GetComponent(\"SideThing\");", {}, "list \"side:SideThing\" in CALLS_BY_NAME of mid"},
        {"a listed call", "ReflectedCall::invoke(world(), \"SideThing\", \"Sync\");", {"side:SideThing"}, nullptr},
        {"a call into its own dependencies", "x.GetComponent(\"LowThing\");", {}, nullptr},
        {"a listing no file uses any more", "", {"side:SideThing"}, "no file of it reaches by name any more"},
        {"a listing of a type the module lacks", "x.GetComponent(\"SideThing\");", {"side:SideThing", "side:Gone"},
         "side registers no component Gone"},
        {"a name no module registers", "x.GetComponent(\"Typo\");", {}, "names the component Typo, which no module registers"},
        {"a call that closes a cycle", "x.GetComponent(\"TopThing\");", {"top:TopThing"}, "cycle: mid -> top"},
    };
    // The fixture's Low.cpp registers nothing; without this, LowThing would be a name no module
    // registers.
    tree.write("low/Low.cpp", "HL_REGISTER_OBJECT(LowThing, engine::Component) {}\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Source and list are both replaced on each pass, so no case inherits from the one before.
        tree.write("mid/Mid.cpp", std::string("#include \"mid/Mid.h\"\nvoid f() { ") + c.midSource + " }\n");
        module("mid").callsByName = c.listed;
        const std::vector<std::string> faults = modulegraph::check(graph);
        if (c.fault)
            EXPECT_THAT(lines(faults), HasSubstr(c.fault));
        else
            EXPECT_THAT(faults, IsEmpty()) << lines(faults);
    }
}

TEST_F(SmallTree, AProgramsOwnHeaderIsItsAlone) {
    // The same include passes from app/tool/main.cpp; here it comes from another folder.
    tree.write("tests/ToolTest.cpp", "#include \"app/tool/Tool.h\"\n");
    EXPECT_THAT(modulegraph::check(graph), ElementsAre(HasSubstr("tests/ToolTest.cpp includes app/tool/Tool.h, a header of the program")));
}

TEST(ModuleGraph, AMissingOrMalformedGraphFileIsNamed) {
    testsupport::TempFolder folder(testsupport::currentTestName());
    EXPECT_THAT([&] { modulegraph::readGraph(folder / "none.json"); },
                ::testing::ThrowsMessage<std::runtime_error>(HasSubstr("none.json: cannot be read")));
    // This parses as JSON, but the name is a number, so the shape is what gets refused.
    const auto bad = folder.write("bad.json", "{\"root\": \"/\", \"modules\": [{\"name\": 3}]}");
    EXPECT_THAT([&] { modulegraph::readGraph(bad); }, ::testing::ThrowsMessage<std::runtime_error>(HasSubstr("bad.json: not a module graph")));
}

}  // namespace
