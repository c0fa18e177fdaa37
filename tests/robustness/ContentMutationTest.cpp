// Bad content never crashes the game. Every scene and template is copied into a scratch content
// folder and broken one spot at a time — a field deleted or given a value of the wrong JSON type,
// malformed text where a string belongs, a reference left dangling, an unknown template, an
// emptied list, an int far out of the usual range, a whole component removed — then loaded into a
// world prepared as the game prepares it and played for a couple of seconds with taps on the
// board. Each broken copy runs in a child process, so one crash or hang does not hide the others
// and every faulty spot is listed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/boot/WorldSetup.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/render/Camera.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Pointer = json::json_pointer;

enum class Kind { DeleteField, WrongType, MalformedString, DanglingReference, UnknownTemplate, EmptyList, HugeInt, RemoveComponent };
constexpr Kind kKinds[] = {Kind::DeleteField,     Kind::WrongType, Kind::MalformedString, Kind::DanglingReference,
                           Kind::UnknownTemplate, Kind::EmptyList, Kind::HugeInt,         Kind::RemoveComponent};

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::DeleteField: return "delete field";
        case Kind::WrongType: return "wrong type";
        case Kind::MalformedString: return "malformed string";
        case Kind::DanglingReference: return "dangling reference";
        case Kind::UnknownTemplate: return "unknown template";
        case Kind::EmptyList: return "empty list";
        case Kind::HugeInt: return "huge int";
        case Kind::RemoveComponent: return "remove component";
    }
    return "?";
}

// Mutations the loader can tell from good content; each must leave a problem line naming the file.
bool loaderSees(Kind kind) {
    return kind == Kind::WrongType || kind == Kind::DanglingReference || kind == Kind::UnknownTemplate;
}

struct Mutation {
    std::string file;   // relative to the content folder
    std::string scene;  // the scene that is loaded to exercise it
    Kind kind;
    Pointer where;
    json value;  // the replacement, for the kinds that replace

    std::string describe() const {
        std::string text = file + " " + where.to_string() + ": " + kindName(kind);
        if (!value.is_null()) text += " -> " + value.dump();
        return text;
    }
};

json readJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

void writeJson(const fs::path& path, const json& doc) {
    std::ofstream out(path, std::ios::trunc);
    out << doc.dump(1);
}

// A number is no wrong type for a list: a rotation is written as an angle or as three angles.
json wrongTypeOf(const json& v) {
    if (v.is_string() || v.is_null()) return 42;
    return "oops";
}

// Text of the right JSON type that no field accepts as written: a colour with a bad digit, or a
// name or key with stray characters round it.
json malformed(const json& v) {
    const std::string& s = v.get_ref<const std::string&>();
    if (!s.empty() && s[0] == '#') return "#12zz56";
    return " " + s + "#zz\u0001";
}

bool isReference(const json& v) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    return !s.empty() && (s[0] == '@' || s[0] == '$');
}

// Every spot of one file that a mutation can break, by kind.
class Sites {
public:
    std::map<Kind, std::vector<Pointer>> byKind;

    void document(const json& doc) {
        if (doc.contains("objects") && doc["objects"].is_array()) {
            for (size_t i = 0; i < doc["objects"].size(); ++i) object(doc["objects"][i], Pointer("/objects") / i);
        } else if (doc.is_object()) {
            object(doc, Pointer());
        }
    }

private:
    void add(Kind kind, const Pointer& p) { byKind[kind].push_back(p); }

    void object(const json& obj, const Pointer& p) {
        if (!obj.is_object()) return;
        for (const auto& [key, value] : obj.items()) {
            const Pointer at = p / key;
            add(Kind::DeleteField, at);
            add(Kind::WrongType, at);
            if (key == "template" && value.is_string()) add(Kind::UnknownTemplate, at);
            if (key == "components") components(value, at);
            else if (key == "children" || key == "addChildren") children(value, at);
            else nested(value, at);
        }
    }

    void components(const json& list, const Pointer& p) {
        // A written-out object lists its components; a template instance keys overrides by type.
        if (list.is_array()) {
            for (size_t i = 0; i < list.size(); ++i) component(list[i], p / i);
        } else if (list.is_object()) {
            for (const auto& [type, fields] : list.items()) component(fields, p / type);
        }
    }

    void component(const json& fields, const Pointer& p) {
        add(Kind::RemoveComponent, p);
        if (!fields.is_object()) return;
        for (const auto& [key, value] : fields.items()) {
            add(Kind::DeleteField, p / key);
            add(Kind::WrongType, p / key);
            nested(value, p / key);
        }
    }

    void children(const json& list, const Pointer& p) {
        if (list.is_array()) {
            for (size_t i = 0; i < list.size(); ++i) object(list[i], p / i);
        } else if (list.is_object()) {
            for (const auto& [name, overrides] : list.items()) object(overrides, p / name);
        }
    }

    // Inside a value: references, ints and lists at any depth (records, event hooks, tables).
    void nested(const json& v, const Pointer& p) {
        if (isReference(v)) add(Kind::DanglingReference, p);
        else if (v.is_string()) add(Kind::MalformedString, p);
        if (v.is_number_integer()) add(Kind::HugeInt, p);
        if (v.is_array()) {
            if (!v.empty()) add(Kind::EmptyList, p);
            for (size_t i = 0; i < v.size(); ++i) {
                if (v[i].is_structured() || isReference(v[i])) add(Kind::WrongType, p / i);
                nested(v[i], p / i);
            }
        } else if (v.is_object()) {
            for (const auto& [key, value] : v.items()) {
                add(Kind::DeleteField, p / key);
                add(Kind::WrongType, p / key);
                nested(value, p / key);
            }
        }
    }
};

void apply(json& doc, const Mutation& m) {
    if (m.kind == Kind::DeleteField || m.kind == Kind::RemoveComponent) {
        json& parent = doc.at(m.where.parent_pointer());
        if (parent.is_object()) parent.erase(m.where.back());
        else parent.erase(std::stoul(m.where.back()));
        return;
    }
    doc.at(m.where) = m.value;
}

// Templates a document instantiates, directly.
void templatesUsed(const json& v, std::set<std::string>& out) {
    if (v.is_object()) {
        if (auto it = v.find("template"); it != v.end() && it->is_string()) out.insert(it->get<std::string>());
        for (const auto& [key, value] : v.items()) templatesUsed(value, out);
    } else if (v.is_array()) {
        for (const auto& value : v) templatesUsed(value, out);
    } else if (isReference(v) && v.get_ref<const std::string&>()[0] == '$') {
        const std::string& s = v.get_ref<const std::string&>();
        out.insert(s.substr(1, s.find_first_of("/:") - 1));
    }
}

// Board positions worth a tap: where the scene places its templated pieces.
std::vector<engine::Vec3> tapPositions(const json& scene) {
    std::vector<engine::Vec3> out;
    if (!scene.contains("objects") || !scene["objects"].is_array()) return out;
    for (const json& obj : scene["objects"]) {
        if (!obj.is_object() || !obj.contains("template") || !obj.contains("position")) continue;
        const json& p = obj["position"];
        if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number())
            out.push_back({p[0].get<float>(), p[1].get<float>(), 0.0f});
        if (out.size() == 4) break;
    }
    if (out.empty()) out.push_back({0, 0, 0});
    return out;
}

constexpr int kExitUnreported = 10;
constexpr unsigned kChildSeconds = 10;
constexpr int kFrames = 120;
constexpr float kFrame = 1.0f / 60.0f;

// In the child: load, play, and tell whether the file was named when it had to be.
int playMutation(engine::World& world, engine::ContentLibrary& library, const Mutation& m,
                 const std::vector<engine::Vec3>& taps) {
    std::vector<std::string> lines;
    engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level != engine::LogLevel::Info) lines.emplace_back(line);
    });
    std::string error;
    if (!world.loadSceneNow(m.scene, &error)) {
        lines.push_back(error);
    } else {
        int frame = 0;
        auto step = [&](int n) {
            for (int i = 0; i < n && frame < kFrames; ++i, ++frame) world.frame(kFrame);
        };
        step(20);
        auto& input = world.service<engine::Input>();
        for (const engine::Vec3& at : taps) {
            const engine::Camera* camera = engine::Camera::main(world);
            const engine::Vec2 screen = camera ? camera->worldToScreenPoint(at) : engine::Vec2{at.x, at.y};
            input.injectTouch(0, engine::TouchPhase::Began, screen);
            step(1);
            input.injectTouch(0, engine::TouchPhase::Ended, screen);
            step(10);
        }
        input.injectKey(engine::Key::Escape, true);
        step(1);
        input.injectKey(engine::Key::Escape, false);
        step(kFrames);
    }
    auto names = [&](const std::vector<std::string>& found) {
        return std::any_of(found.begin(), found.end(), [&](const std::string& l) { return l.find(m.file) != std::string::npos; });
    };
    bool named = names(lines);
    // A template value that every instance in the scene overrides is never read there; the
    // template built on its own must still show the problem.
    if (!named && m.file.rfind("templates/", 0) == 0) {
        engine::ContentReport report;
        library.templateObject(world, fs::path(m.file).stem().string(), report);
        named = names(report.lines());
        for (const std::string& l : report.lines()) lines.push_back(l);
    }
    if (loaderSees(m.kind) && !named) {
        std::fprintf(stderr, "no problem line names %s; lines were:\n", m.file.c_str());
        for (const std::string& l : lines) std::fprintf(stderr, "  %s\n", l.c_str());
        return kExitUnreported;
    }
    return 0;
}

std::string outcome(int status) {
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 0) return "";
        if (WEXITSTATUS(status) == kExitUnreported) return "loaded without a problem line naming the file";
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGALRM) return "still running after " + std::to_string(kChildSeconds) + " s (a hang)";
        return std::string("died of signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    return "stopped oddly";
}

class ContentMutation : public ::testing::TestWithParam<int> {
protected:
    // Spots tried for each file and kind: enough to reach every component type the content
    // uses, few enough that the whole pass (twice in CI, once under the sanitizers) stays short.
    // HALFLIGHT_MUTATION_SEED and HALFLIGHT_MUTATION_DEPTH widen a search by hand.
    static uint32_t seed() { return envNumber("HALFLIGHT_MUTATION_SEED", 20261223); }
    static size_t perFileAndKind() { return envNumber("HALFLIGHT_MUTATION_DEPTH", 1); }
    static uint32_t envNumber(const char* name, uint32_t fallback) {
        const char* text = std::getenv(name);
        return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
    }

    void SetUp() override { fs::copy(HALFLIGHT_CONTENT_DIR, dir_, fs::copy_options::recursive); }

    std::vector<Mutation> sample() {
        engine::ContentLibrary library(dir_.string());
        std::map<std::string, std::set<std::string>> uses;  // scene or template -> templates, transitively
        auto direct = [&](const std::string& relative) {
            std::set<std::string> out;
            templatesUsed(readJson(dir_ / relative), out);
            return out;
        };
        std::map<std::string, std::set<std::string>> templateUses;
        for (const std::string& name : library.templateNames()) templateUses[name] = direct(*library.templatePath(name));
        auto closure = [&](std::set<std::string> found) {
            std::vector<std::string> pending(found.begin(), found.end());
            while (!pending.empty()) {
                const std::string next = pending.back();
                pending.pop_back();
                for (const std::string& t : templateUses[next])
                    if (found.insert(t).second) pending.push_back(t);
            }
            return found;
        };
        std::vector<std::pair<std::string, std::string>> files;  // relative path, scene to load
        for (const std::string& name : library.sceneNames()) {
            files.emplace_back(*library.scenePath(name), name);
            uses[name] = closure(direct(*library.scenePath(name)));
        }
        for (const std::string& name : library.templateNames()) {
            std::string scene = probeScene(name);
            for (const auto& [candidate, used] : uses)
                if (used.count(name)) { scene = candidate; break; }
            files.emplace_back(*library.templatePath(name), scene);
        }

        std::mt19937 random(seed());
        std::vector<Mutation> out;
        for (const auto& [relative, scene] : files) {
            Sites sites;
            sites.document(readJson(dir_ / relative));
            for (Kind kind : kKinds) {
                std::vector<Pointer> spots = sites.byKind[kind];
                for (size_t n = 0; n < perFileAndKind() && !spots.empty(); ++n) {
                    const size_t pick = random() % spots.size();
                    Mutation m{relative, scene, kind, spots[pick], nullptr};
                    spots.erase(spots.begin() + static_cast<long>(pick));
                    if (kind == Kind::DanglingReference) m.value = "@no/such/object";
                    if (kind == Kind::UnknownTemplate) m.value = "NoSuchTemplate";
                    if (kind == Kind::EmptyList) m.value = json::array();
                    if (kind == Kind::HugeInt) m.value = (random() % 2) ? 2147483647 : -2147483647;
                    if (kind == Kind::WrongType) m.value = wrongTypeOf(readJson(dir_ / relative).at(m.where));
                    if (kind == Kind::MalformedString) m.value = malformed(readJson(dir_ / relative).at(m.where));
                    out.push_back(std::move(m));
                }
            }
        }
        return out;
    }

    // A template no scene uses is tried in a level shell of its own.
    std::string probeScene(const std::string& templateName) {
        const std::string name = "probe_" + templateName;
        json scene = {{"objects", json::array({{{"name", "Boot"}, {"template", "Boot"}},
                                               {{"name", "LevelShell"}, {"template", "LevelShell"}},
                                               {{"name", "probe"}, {"template", templateName}}})}};
        writeJson(dir_ / "robustness" / (name + ".json"), scene);
        return name;
    }

    testsupport::TempFolder tmp_{testsupport::currentTestName()};
    const fs::path dir_ = tmp_.path();
};

// The broken copies are dealt out over a few shards, each its own test, so the pass over a
// catalogue of many levels stays inside one test's time limit and spreads over the cores.
constexpr int kShards = 4;

TEST_P(ContentMutation, BrokenContentNeverCrashesAndIsReported) {
    fs::create_directories(dir_ / "robustness");
    const std::vector<Mutation> mutations = sample();
    ASSERT_GT(mutations.size(), 100u);

    // One world for every child: set up once, copied by fork, so each run starts clean and fast.
    engine::World world;
    app::WorldSetupOptions setup;
    setup.contentDir = dir_.string();
    setup.memoryStore = true;
    const std::shared_ptr<engine::ContentLibrary> library = app::setUpWorld(world, setup);
    app::finishWorldSetup(world);

    std::map<std::string, json> originals;
    std::map<std::string, std::vector<engine::Vec3>> taps;
    std::vector<std::string> failures;
    size_t tried = 0;
    for (size_t index = 0; index < mutations.size(); ++index) {
        if (static_cast<int>(index % kShards) != GetParam()) continue;
        const Mutation& m = mutations[index];
        ++tried;
        if (!originals.count(m.file)) originals[m.file] = readJson(dir_ / m.file);
        if (!taps.count(m.scene)) {
            engine::ContentLibrary library(dir_.string());
            taps[m.scene] = tapPositions(readJson(dir_ / *library.scenePath(m.scene)));
        }
        json mutated = originals[m.file];
        apply(mutated, m);
        writeJson(dir_ / m.file, mutated);

        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            alarm(kChildSeconds);
            _exit(playMutation(world, *library, m, taps[m.scene]));
        }
        int status = 0;
        waitpid(child, &status, 0);
        writeJson(dir_ / m.file, originals[m.file]);
        if (std::string what = outcome(status); !what.empty()) failures.push_back(m.describe() + ": " + what);
    }

    std::ostringstream text;
    for (const std::string& f : failures) text << "  " << f << "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << tried << " broken copies failed:\n"
                                  << text.str();
}

INSTANTIATE_TEST_SUITE_P(Shards, ContentMutation, ::testing::Range(0, kShards));

}  // namespace
