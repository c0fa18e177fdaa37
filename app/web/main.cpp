// halflight (web): the game on a browser page's canvas. The page passes its address's query as
// arguments (see page.js):
//   ?scene=NAME       start in that scene (default: the map, which sends a first start to level 1)
//   ?play=CODE        open the shared level of that code (a code that holds none opens the editor,
//                     saying what is wrong)
//   ?seed=N           the random seed (default: a new one each visit)
//   ?quality=0|1|2    the graphics tier for this visit
//   ?fixed-step=S     every frame advances S seconds, whatever the time that passed
//   ?hash-after=N     after frame N, publish the state dump's hash as Module.halflight.hash
// The last two are for the browser checks, which compare a run with the command-line tool's; the
// checks also ask the page about objects and the store through halflight_inspect (below).
// A mistyped address still starts the game: a bad value is ignored with one warning line, and a
// scene that cannot be loaded gives way to the normal start.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/boot/WorldSetup.h"
#include "engine/audio/openal/OpenALAudioBackend.h"
#include "engine/content/StateDump.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiPointerHandler.h"
#include "engine/ui/UiRect.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/platform/web/WebShell.h"
#include "engine/render/QualitySettings.h"
#include "game/editor/LevelLink.h"

namespace {

// Where the page's packaged content is (--preload-file ...@/content).
constexpr const char* kContentFolder = "/content";
constexpr const char* kDefaultScene = "MainMenu";
constexpr const char* kOptionForms = "scene=NAME, play=CODE, seed=N >= 0, quality=0|1|2, fixed-step=S in (0, 1], hash-after=N > 0";

struct Options {
    std::string scene = kDefaultScene;
    std::string play;  // ?play=CODE: a shared level to open first
    int quality = -1;
    uint64_t seed = 0;
    bool seedGiven = false;
    float fixedStep = 0.0f;
    long long hashAfter = 0;
};

bool wholeNumber(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0';
}

// Reads the options the page passes; a bad one is left at its default and logged.
void parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i += 2) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            engine::Log::warning("halflight: ignored the option " + a + ", which has no value");
            break;
        }
        const std::string v = argv[i + 1];
        long long n = 0;
        char* end = nullptr;
        float step = 0.0f;
        if (a == "--scene" && !v.empty()) o.scene = v;
        else if (a == "--play") o.play = v;
        else if (a == "--quality" && wholeNumber(v, n) && n >= 0 && n <= 2) o.quality = static_cast<int>(n);
        else if (a == "--seed" && wholeNumber(v, n) && n >= 0) {
            o.seed = static_cast<uint64_t>(n);
            o.seedGiven = true;
        } else if (a == "--hash-after" && wholeNumber(v, n) && n > 0) o.hashAfter = n;
        else if (a == "--fixed-step" && (step = std::strtof(v.c_str(), &end), *end == '\0') && step > 0.0f && step <= 1.0f)
            o.fixedStep = step;
        else
            engine::Log::warning("halflight: ignored the option " + a + " " + v + " (" + kOptionForms + ")");
    }
}

// The page's one world, for halflight_inspect; set once the world exists.
engine::World* pageWorld = nullptr;

void fail(const std::string& message) {
    engine::Log::error(message);
    EM_ASM({ if (Module.halflight.onFailure) Module.halflight.onFailure(UTF8ToString($0)); }, message.c_str());
}

}  // namespace

// What the browser checks ask of the running game, as JSON text: "dump" gives the state dump of
// the command-line tool's run verb, "store" the saved keys;
// "point X Y" where the board point (X, Y) is on the canvas; "targets" every interface element a
// finger can press now (its path, the centre and size of the area that reaches it); any other text is an object's path
// and gives whether it is active, its position and where it is on the canvas (an interface
// element's centre, and its width and height there; a label's text), or {"found": false}. Canvas places are drawing-buffer pixels from the top-left.
extern "C" EMSCRIPTEN_KEEPALIVE const char* halflight_inspect(const char* what) {
    static std::string answer;
    nlohmann::json out = {{"found", false}};
    const std::string query = what ? what : "";
    const engine::Camera* camera = pageWorld ? engine::Camera::main(*pageWorld) : nullptr;
    const auto onCanvas = [&](engine::Vec3 p) -> nlohmann::json {
        if (!camera) return nullptr;
        const engine::Vec2 screen = camera->worldToScreenPoint(p);
        return {screen.x, static_cast<float>(pageWorld->service<engine::Screen>().height) - screen.y};
    };
    float x = 0.0f, y = 0.0f;
    if (pageWorld && std::sscanf(query.c_str(), "point %f %f", &x, &y) == 2) {
        out = {{"found", true}, {"screen", onCanvas({x, y, 0.0f})}};
    } else if (pageWorld && query == "dump") {
        out = engine::StateDump::capture(*pageWorld);
    } else if (pageWorld && query == "targets") {
        out = nlohmann::json::array();
        const float height = static_cast<float>(pageWorld->service<engine::Screen>().height);
        for (const auto& target : pageWorld->service<engine::UiEventSystem>().touchTargets()) {
            const engine::Vec2 centre = (target.min + target.max) * 0.5f;
            out.push_back({{"path", target.handler->gameObject().path()},
                           {"type", target.handler->type().name},
                           {"screen", {centre.x, height - centre.y}},
                           {"size", {target.max.x - target.min.x, target.max.y - target.min.y}}});
        }
    } else if (pageWorld && query == "store") {
        if (auto* store = pageWorld->findService<engine::Store>()) out = store->toJson();
    } else if (pageWorld) {
        if (engine::GameObject* object = pageWorld->find(query)) {
            const engine::Vec3 p = object->transform().position();
            out = {{"found", true}, {"active", object->activeInHierarchy()}, {"position", {p.x, p.y, p.z}}, {"screen", onCanvas(p)}};
            // An interface element lives on the screen, not on the board: its centre.
            if (const auto* rect = object->GetComponent<engine::UiRect>()) {
                engine::Vec2 corners[4];
                rect->screenCorners(corners);
                const engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
                out["screen"] = {centre.x, static_cast<float>(pageWorld->service<engine::Screen>().height) - centre.y};
                out["size"] = {std::abs(corners[2].x - corners[0].x), std::abs(corners[2].y - corners[0].y)};
            }
            if (const auto* label = object->GetComponent<engine::Text>()) out["text"] = label->text;
        }
    }
    answer = out.dump();
    return answer.c_str();
}

int main(int argc, char** argv) {
    Options options;
    parse(argc, argv, options);
    std::string error;

    // The world and the shell live as long as the page: main returns and the browser calls the frames.
    auto* world = new engine::World;
    pageWorld = world;
    if (!options.seedGiven) options.seed = std::random_device{}();
    app::WorldSetupOptions setup;
    setup.contentDir = kContentFolder;
    setup.storePath = std::string(engine::WebShell::kSaveFolder) + "/store.json";
    setup.installAudioDevice = [](engine::World& w) { engine::installAudioDevice(w); };
    setup.soundsAfterFirstFrame = true;
    setup.seed = options.seed;
    if (std::string refused; !app::setUpWorld(*world, setup, &refused)) {
        // Something the store cannot open is where the saves go (the page sets a damaged record
        // aside, so this is a last guard): the game is played all the same, from the defaults.
        engine::Log::error(refused + "; the game starts from default settings and this visit's progress is not saved");
        delete world;
        world = new engine::World;
        pageWorld = world;
        setup.storePath.clear();
        setup.memoryStore = true;
        if (!app::setUpWorld(*world, setup, &refused)) {
            fail("halflight: " + refused);
            return 1;
        }
    }
    if (options.quality >= 0) world->service<engine::QualitySettings>().setLevel(options.quality);

    engine::WebShellOptions shellOptions;
    shellOptions.fixedFrameSeconds = options.fixedStep;
    if (options.hashAfter > 0) {
        shellOptions.afterFrame = [hashAfter = static_cast<uint64_t>(options.hashAfter)](engine::World& w, uint64_t frame) {
            if (frame != hashAfter) return;
            const std::string hash = engine::StateDump::capture(w)["hash"].get<std::string>();
            engine::Log::info("state hash after frame " + std::to_string(frame) + ": " + hash);
            EM_ASM({ Module.halflight.hash = UTF8ToString($0); }, hash.c_str());
        };
    }
    auto* shell = new engine::WebShell;
    if (!shell->open(*world, shellOptions, error)) {
        fail("halflight: " + error);
        return 1;
    }
    app::finishWorldSetup(*world);
    if (!options.play.empty()) options.scene = game::LevelLink::open(*world, options.play);
    if (!world->loadSceneNow(options.scene, &error)) {
        if (options.scene == kDefaultScene) {
            fail("halflight: cannot load scene " + options.scene + ": " + error);
            return 1;
        }
        engine::Log::warning("halflight: ignored the scene " + options.scene + " (" + error + "); starting as usual");
        if (!world->loadSceneNow(kDefaultScene, &error)) {
            fail("halflight: cannot load scene " + std::string(kDefaultScene) + ": " + error);
            return 1;
        }
    }
    shell->run(*world);
    return 0;
}
