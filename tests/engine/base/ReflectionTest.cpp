/*
 * Exercises reflection end to end on one component, Holder, whose fields cover numbers, text,
 * colour, an enum, records, object references and an event. The registration blocks turn its
 * members into type information; readFields looks up each JSON key there and lets the field's
 * codec write into the object, while forEachField drives the opposite direction. RecordingReader
 * and PathWriter supply what depends on the world: how a reference string maps to a live object
 * and back, and where errors go. Objects named in the JSON must exist before reading starts.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/TypeBuilder.h"
#include "tests/support/TestWorld.h"

namespace reflection_test {

using testsupport::TestWorld;

enum class Shape : int { Disc = 0, Ring = 1, Bar = 2 };
// JSON carries these names, not the numbers: "Ring" reads as 1, and Bar is written as "Bar". The
// message for an unknown name lists them in this order, so renaming or reordering them changes
// text the tests expect.
HL_ENUM(Shape, {"Disc", 0}, {"Ring", 1}, {"Bar", 2})

struct Waypoint {
    HL_RECORD(Waypoint)
    engine::Vec2 position;
    int16_t weight = 0;
};
HL_REGISTER_RECORD(Waypoint) {
    type.field<&Waypoint::position>("position");
    type.field<&Waypoint::weight>("weight");
}

class IToggle {
public:
    virtual ~IToggle() = default;
    virtual void Toggle() = 0;
};

class Holder : public engine::Component, public IToggle {
    HL_OBJECT(Holder)
public:
    bool flag = false;
    // Eight unsigned bits bound what the codec accepts: 7 is stored, while 300 is reported as out
    // of range instead of wrapping to 44.
    uint8_t priority = 0;
    float speed = 1.0f;
    std::string label;
    engine::Color tint;
    Shape shape = Shape::Disc;
    std::vector<Waypoint> path;
    std::array<int, 2> pair{0, 0};
    engine::Ref<engine::GameObject> buddy;
    engine::Ref<Holder> other;
    engine::Ref<IToggle> toggleTarget;
    engine::Event OnToggle;
    // Toggle and Add both count here, so a test can read the effect of an event call as a plain
    // number.
    int toggles = 0;
    std::string lastWord;

    void Toggle() override { ++toggles; }
    void Say(std::string word) { lastWord = std::move(word); }
    void Add(int amount) { toggles += amount; }
};

HL_REGISTER_OBJECT(Holder, engine::Component) {
    type.field<&Holder::flag>("flag");
    type.field<&Holder::priority>("priority");
    type.field<&Holder::speed>("speed");
    type.field<&Holder::label>("label");
    type.field<&Holder::tint>("tint");
    type.field<&Holder::shape>("shape");
    type.field<&Holder::path>("path");
    type.field<&Holder::pair>("pair");
    type.field<&Holder::buddy>("buddy");
    type.field<&Holder::other>("other");
    type.field<&Holder::toggleTarget>("toggleTarget");
    type.field<&Holder::OnToggle>("OnToggle");
    type.method<&Holder::Toggle>("Toggle");
    type.method<&Holder::Say>("Say");
    type.method<&Holder::Add>("Add");
    type.implements("IToggle");
}

// Reads JSON into one object, resolving references by root name.
class RecordingReader final : public engine::ReadContext {
public:
    explicit RecordingReader(engine::World& world) : world_(world) {}
    void error(std::string_view message) override { errors.push_back(fieldPath() + ": " + std::string(message)); }
    // References are resolved at once, so the target must already be in the world. A call ends in
    // exactly one of two ways: assign runs, or one error is recorded.
    void deferReference(std::string reference, bool (*accepts)(engine::Object*),
                        std::function<void(engine::Object*)> assign) override {
        // For "@b:Holder" the colon is at 2, so one character is taken: "b". For "@b" there is no
        // colon, npos - 1 is a huge count, and substr stops at the end of the string, again giving
        // "b". The reference must not be empty, or substr throws.
        const std::string path = reference.substr(1, reference.find(':') - 1);
        engine::GameObject* target = world_.find(path);
        if (!target) return errors.push_back(fieldPath() + ": no object " + reference);
        if (const size_t colon = reference.find(':'); colon != std::string::npos) {
            // A named type is binding: if that component is absent or does not fit the field, no
            // other component is tried.
            engine::Component* c = target->GetComponent(reference.substr(colon + 1));
            if (c && accepts(c)) return assign(c);
            return errors.push_back(fieldPath() + ": wrong type " + reference);
        }
        // Without a type the object itself is tried first, then its components in order. That is
        // how the same "@b" fills buddy with the GameObject and other with its Holder.
        if (accepts(target)) return assign(target);
        for (const auto& c : target->components())
            if (accepts(c.get())) return assign(c.get());
        errors.push_back(fieldPath() + ": wrong type " + reference);
    }
    std::vector<std::string> errors;

private:
    engine::World& world_;
};

class PathWriter final : public engine::WriteContext {
public:
    // The target is dereferenced at once, so it must not be null. An object "a" becomes "@a" and
    // its Holder "@a:Holder", the forms RecordingReader takes apart.
    std::string referenceTo(const engine::Object* target) const override {
        if (target->type().isA(engine::GameObject::staticType()))
            return "@" + static_cast<const engine::GameObject*>(target)->path();
        auto* c = static_cast<const engine::Component*>(target);
        return "@" + c->gameObject().path() + ":" + c->type().name;
    }
};

// nlohmann::json keeps object keys sorted, so fields are read alphabetically, whatever order the
// JSON text has. Expected error lists must follow that order.
void readFields(engine::Object& object, const nlohmann::json& fields, RecordingReader& reader) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const engine::FieldInfo* field = object.type().findField(it.key());
        engine::FieldScope scope(reader, it.key());
        // A failed ASSERT returns from this helper only, before the null field is used; the
        // calling test carries on.
        ASSERT_NE(field, nullptr) << it.key();
        field->codec->read(field->address(&object), it.value(), reader);
    }
}

TEST(Reflection, DescribesFieldsMethodsAndInterfaces) {
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find("Holder");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->isComponent);
    EXPECT_NE(type->createComponent, nullptr);
    EXPECT_NE(type->findField("enabled"), nullptr) << "base fields are found through the base";
    EXPECT_EQ(type->findField("path")->codec->typeName, "list<Waypoint>");
    EXPECT_EQ(type->findField("priority")->codec->typeName, "uint8");
    EXPECT_EQ(type->findMethod("Say")->argument, engine::ArgumentKind::String);
    EXPECT_TRUE(type->implements("IToggle"));
    EXPECT_NE(engine::GameObject::staticType().findMethod("SetActive"), nullptr);
}

TEST(Reflection, ReadsEveryKindOfFieldAndReportsBadValuesWithTheirPath) {
    TestWorld w;
    auto& a = w.makeWith<Holder>("a");
    auto& b = w.makeWith<Holder>("b");
    RecordingReader reader(w.world());
    readFields(a, nlohmann::json::parse(R"({
        "flag": true, "priority": 7, "speed": 2.5, "label": "lamp", "tint": "#ff8000",
        "shape": "Ring", "path": [{"position": [1, 2.5], "weight": 3}], "pair": [4, 5],
        "buddy": "@b", "other": "@b", "toggleTarget": "@b",
        "OnToggle": [{"target": "@b:Holder", "method": "Say", "arg": "hello"},
                     {"target": "@b", "method": "SetActive", "arg": false}]
    })"), reader);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(reader.errors.empty()) << reader.errors.front();
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.priority, 7);
    EXPECT_EQ(a.label, "lamp");
    // The green part of "#ff8000" is hex 80, which is 128, stored as 128 / 255 or about 0.502.
    EXPECT_FLOAT_EQ(a.tint.g, 128.0f / 255.0f);
    EXPECT_EQ(a.shape, Shape::Ring);
    ASSERT_EQ(a.path.size(), 1u);
    EXPECT_EQ(a.path[0].position, engine::Vec2(1.0f, 2.5f));
    EXPECT_EQ(a.pair[1], 5);
    EXPECT_EQ(a.buddy.get(), &b.gameObject());
    EXPECT_EQ(a.other.get(), &b);
    // The cast yields the address of the IToggle part of b, which can differ from &b because
    // Holder has two bases.
    EXPECT_EQ(a.toggleTarget.get(), static_cast<IToggle*>(&b));
    a.OnToggle.invoke();
    EXPECT_EQ(b.lastWord, "hello");
    EXPECT_FALSE(b.gameObject().activeSelf());

    RecordingReader bad(w.world());
    readFields(a, nlohmann::json::parse(R"({
        "priority": 300, "speed": "fast", "shape": "Square", "path": [{"weight": 1.5}], "pair": [1]
    })"), bad);
    // Comparing the whole list pins wording, path and order, and shows that one bad field does not
    // stop the later ones from being read.
    const std::vector<std::string> expected{
        "pair: expected 2 entries, found 1",
        "path[0].weight: expected a whole number, found 1.5",
        "priority: 300 is out of range for uint8",
        "shape: \"Square\" is not a Shape (one of Disc, Ring, Bar)",
        "speed: expected a number, found a string",
    };
    EXPECT_EQ(bad.errors, expected);
}

TEST(Reflection, WritesWhatItReads) {
    TestWorld w;
    auto& a = w.makeWith<Holder>("a");
    a.shape = Shape::Bar;
    a.path.push_back({{0.5f, -1.0f}, 2});
    a.buddy = &a.gameObject();
    nlohmann::json out = nlohmann::json::object();
    PathWriter writer;
    // out[f.name] creates the entry as null before the codec fills it in. Base fields are visited
    // too, which is why "enabled" appears in the output.
    a.type().forEachField(&a, [&](const engine::FieldInfo& f, void* address) { f.codec->write(address, out[f.name], writer); });
    EXPECT_EQ(out["shape"], "Bar");
    EXPECT_EQ(out["path"][0]["weight"], 2);
    EXPECT_EQ(out["buddy"], "@a");
    EXPECT_TRUE(out["other"].is_null());
    EXPECT_EQ(out["enabled"], true);
}

TEST(Reflection, CloningCopiesFieldsAndRemapsReferencesInsideTheTree) {
    TestWorld w;
    auto& outside = w.make("outside");
    auto& root = w.make("root");
    auto& child = w.make("child", &root);
    auto& rootHolder = root.AddComponent<Holder>();
    auto& childHolder = child.AddComponent<Holder>();
    rootHolder.label = "original";
    rootHolder.other = &childHolder;
    rootHolder.buddy = &outside;
    // The call is stored as a handle to the original child. The clone must point it at the copied
    // child: afterwards the copy's toggles is 2 and the original's is still 0.
    rootHolder.OnToggle.persistentCalls().push_back({childHolder.handle(), "Add", 2});
    rootHolder.OnToggle.addListener([] {});
    child.transform().localPosition = {1.0f, 2.0f, 0.0f};

    auto& copy = w->Instantiate(root, engine::Vec3{5.0f, 0.0f, 0.0f}, {});
    auto* copyHolder = copy.GetComponent<Holder>();
    auto* copyChild = copy.find("child");
    ASSERT_NE(copyHolder, nullptr);
    ASSERT_NE(copyChild, nullptr);
    EXPECT_EQ(copyHolder->label, "original");
    EXPECT_EQ(copyHolder->other.get(), copyChild->GetComponent<Holder>()) << "inside the tree: the copy";
    EXPECT_EQ(copyHolder->buddy.get(), &outside) << "outside the tree: the same object";
    // The copied root stands at (5, 0, 0) and the child keeps its local (1, 2, 0), giving (6, 2,
    // 0).
    EXPECT_EQ(copyChild->transform().position(), engine::Vec3(6.0f, 2.0f, 0.0f));
    EXPECT_EQ(copyHolder->OnToggle.listenerCount(), 0u) << "run-time listeners are not copied";
    copyHolder->OnToggle.invoke();
    EXPECT_EQ(copyChild->GetComponent<Holder>()->toggles, 2);
    EXPECT_EQ(childHolder.toggles, 0);
}

}  // namespace reflection_test
