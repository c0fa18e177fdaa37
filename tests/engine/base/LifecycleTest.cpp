/*
 * Checks when component hooks run, how references and lookups behave, and how a world keeps its
 * object lists in order. Recorder components append their label and hook name to one global
 * journal, which tests compare with an expected sequence and clear between phases. Time passes
 * only through step, so the frame length chosen decides whether a fixed update falls inside a
 * frame. The ownership test at the end uses a bare World and compares lists of object names after
 * each group of moves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflect/TypeBuilder.h"
#include "tests/support/TestWorld.h"

namespace lifecycle_test {

// Shared by every Recorder. SetUp empties it, since entries from an earlier test, including those
// written while its world was torn down, would otherwise remain.
std::vector<std::string> journal;

class Recorder : public engine::Component {
    HL_OBJECT(Recorder)
public:
    // Read when a hook runs, so a label set before an object is attached already appears in its
    // create entry.
    std::string label = "r";
    void onCreate() override { journal.push_back(label + ".create"); }
    void onEnable() override { journal.push_back(label + ".enable"); }
    void onStart() override { journal.push_back(label + ".start"); }
    void onUpdate() override { journal.push_back(label + ".update"); }
    void onLateUpdate() override { journal.push_back(label + ".late"); }
    void onFixedUpdate() override { journal.push_back(label + ".fixed"); }
    void onDisable() override { journal.push_back(label + ".disable"); }
    void onDestroy() override { journal.push_back(label + ".destroy"); }
};

// Registers label as a reflected field of the type under that name.
HL_REGISTER_OBJECT(Recorder, engine::Component) { type.field<&Recorder::label>("label"); }

using testsupport::TestWorld;

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    TestWorld w;
};

TEST_F(LifecycleTest, CallsHooksInOrderAcrossFrames) {
    auto& object = w.make("a");
    object.AddComponent<Recorder>();
    // On an active object both hooks run inside AddComponent; start is left for the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.create", "r.enable"}));
    journal.clear();
    w.step(1, 0.02f);  // exactly one fixed step, before start: fixed hooks wait for start
    EXPECT_EQ(journal, (std::vector<std::string>{"r.start", "r.update", "r.late"}));
    journal.clear();
    w.step(1, 0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.fixed", "r.update", "r.late"}));
    journal.clear();
    w->Destroy(object);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    // A frame of 0.01 s is half a fixed step, so no fixed entry appears. The object still gets its
    // update and late update before it is disabled and destroyed.
    w.step(1, 0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.update", "r.late", "r.disable", "r.destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndParentsGoFirst) {
    // Components on a detached object run no hooks yet, which leaves time to set the labels and
    // the hierarchy first.
    auto& parent = w->createDetached("parent");
    auto& child = w->createDetached("child");
    child.setParent(&parent);
    parent.AddComponent<Recorder>().label = "p";
    child.AddComponent<Recorder>().label = "c";
    parent.SetActive(false);
    // Joining the world is not enough: with the parent inactive, even create is held back for both
    // objects.
    w->attach(parent);
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    // The parent completes create and enable before the child begins, so a child can rely on an
    // enabled parent.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.create", "p.enable", "c.create", "c.enable"}));
    journal.clear();
    parent.SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.disable", "c.disable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched; it is inactive only because of its parent.
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(LifecycleTest, RefsReadEmptyOnceTheTargetIsDestroyed) {
    auto& object = w.make("a");
    auto& recorder = object.AddComponent<Recorder>();
    engine::Ref<engine::GameObject> objectRef(&object);
    engine::Ref<Recorder> componentRef(&recorder);
    // Converted from the derived reference, to show that it empties along with the one it came
    // from.
    engine::Ref<engine::Component> baseRef(componentRef);
    w->Destroy(object);
    EXPECT_TRUE(objectRef) << "still there until the end of the frame";
    w.step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    // A new object that reuses the slot is not mistaken for the old one.
    auto& other = w.make("b");
    EXPECT_FALSE(objectRef);
    EXPECT_NE(other.instanceId(), 0u);
}

TEST_F(LifecycleTest, InstanceIdsAreUniqueAcrossObjectsAndComponents) {
    auto& a = w.make("a");
    auto& ra = a.AddComponent<Recorder>();
    auto& b = w.make("b");
    EXPECT_NE(a.instanceId(), ra.instanceId());
    EXPECT_NE(ra.instanceId(), b.instanceId());
    // Ids also grow in creation order, beyond merely being different.
    EXPECT_LT(a.instanceId(), b.instanceId());
}

TEST_F(LifecycleTest, FindsByPathTagAndType) {
    auto& root = w.make("board");
    auto& cell = w.make("cell", &root);
    cell.setTag("Lamp");
    cell.AddComponent<Recorder>();
    EXPECT_EQ(w->find("board/cell"), &cell);
    EXPECT_EQ(w->find("board/none"), nullptr);
    EXPECT_EQ(w->findWithTag("Lamp"), &cell);
    EXPECT_EQ(cell.path(), "board/cell");
    // The search starts at the root and goes down, so it finds the component on the cell.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), cell.GetComponent<Recorder>());
    // The lookup by type name stays on the object itself and does not descend to the cell.
    EXPECT_EQ(root.GetComponent("Recorder"), nullptr);
    EXPECT_NE(cell.GetComponent("Component"), nullptr) << "a base type name finds the component";
}

}  // namespace lifecycle_test

namespace ownership_test {

std::vector<std::string> names(const std::vector<std::unique_ptr<engine::GameObject>>& list) {
    std::vector<std::string> out;
    for (const auto& o : list) out.push_back(o->name());
    return out;
}

// Objects know their place in the list that owns them; taking one out of the middle of the
// roots or of a parent's children, moving it elsewhere and destroying others keeps every list in
// order and every object findable, in any order of operations.
TEST(Ownership, RootsAndChildrenKeepTheirOrderWhateverIsTakenOutOfThem) {
    engine::World world;
    std::vector<engine::GameObject*> detached;
    for (int i = 0; i < 6; ++i) detached.push_back(&world.createDetached("d" + std::to_string(i)));
    // Attaches out of creation order, and d2 and d3 stay detached for the moves below. Roots are
    // listed in the order they were attached.
    for (int i : {4, 1, 5, 0}) world.attach(*detached[static_cast<size_t>(i)]);
    EXPECT_EQ(names(world.roots()), (std::vector<std::string>{"d4", "d1", "d5", "d0"}));
    engine::GameObject& parent = *detached[1];
    // Takes d5 from between d1 and d0, so the roots after it must close up.
    detached[5]->setParent(&parent, false);
    detached[2]->setParent(&parent, false);  // from the detached list straight under a root
    world.attach(*detached[3], &parent);
    EXPECT_EQ(names(world.roots()), (std::vector<std::string>{"d4", "d1", "d0"}));
    EXPECT_EQ(names(parent.children()), (std::vector<std::string>{"d5", "d2", "d3"}));
    // With no parent, d2 goes to the end of the roots and leaves the middle of its old parent's
    // children.
    detached[2]->setParent(nullptr, false);
    // Takes effect at once, with no frame stepped; d4 is first in the list, so every root behind
    // it moves up.
    world.DestroyImmediate(*detached[4]);
    EXPECT_EQ(names(world.roots()), (std::vector<std::string>{"d1", "d0", "d2"}));
    EXPECT_EQ(names(parent.children()), (std::vector<std::string>{"d5", "d3"}));
    // Moves d5 from one parent to another; with d3 destroyed next, the old parent has no children
    // left.
    detached[5]->setParent(detached[0], false);
    world.DestroyImmediate(*detached[3]);
    EXPECT_EQ(parent.childCount(), 0u);
    EXPECT_EQ(world.find("d0/d5"), detached[5]);
    EXPECT_EQ(world.find("d2"), detached[2]);

    // Many detached objects placed in a shuffled order, then every other root destroyed.
    std::vector<engine::GameObject*> many;
    for (int i = 0; i < 200; ++i) many.push_back(&world.createDetached("m" + std::to_string(i)));
    // 37 and 200 share no factor, so i * 37 % 200 visits each index once: 0, 37, 74, 111 and so
    // on.
    for (int i = 0; i < 200; ++i) world.attach(*many[static_cast<size_t>((i * 37) % 200)]);
    // Even i are every second object in attachment order, so the removals are spread through the
    // whole list.
    for (int i = 0; i < 200; i += 2) world.DestroyImmediate(*many[static_cast<size_t>((i * 37) % 200)]);
    std::vector<std::string> expected{"d1", "d0", "d2"};
    // The survivors follow the three older roots in attachment order: m37, m111, m185, m59 and on.
    for (int i = 1; i < 200; i += 2) expected.push_back("m" + std::to_string((i * 37) % 200));
    EXPECT_EQ(names(world.roots()), expected);
}

}  // namespace ownership_test
