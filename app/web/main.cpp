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
#include <emscripten.h>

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
#include "engine/ui/UiRect.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/platform/web/WebShell.h"
#include "engine/render/QualitySettings.h"
#include "game/editor/LevelLink.h"

namespace {

// Where the page's packaged content is (--preload-file ...@/content).
constexpr const char* kContentFolder = "/content";

struct Options {
    std::string scene = "MainMenu";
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

bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        long long n = 0;
        char* end = nullptr;
        if (a == "--scene" && !v.empty()) o.scene = v;
        else if (a == "--play") o.play = v;
        else if (a == "--quality" && wholeNumber(v, n) && n >= 0 && n <= 2) o.quality = static_cast<int>(n);
        else if (a == "--seed" && wholeNumber(v, n) && n >= 0) {
            o.seed = static_cast<uint64_t>(n);
            o.seedGiven = true;
        } else if (a == "--hash-after" && wholeNumber(v, n) && n > 0) o.hashAfter = n;
        else if (a == "--fixed-step" && (o.fixedStep = std::strtof(v.c_str(), &end), *end == '\0') && o.fixedStep > 0.0f &&
                 o.fixedStep <= 1.0f) {
        } else {
            error = "bad option " + a + " " + v;
            return false;
        }
    }
    if (argc % 2 == 0) {
        error = std::string(argv[argc - 1]) + " needs a value";
        return false;
    }
    return true;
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
// "point X Y" where the board point (X, Y) is on the canvas; any other text is an object's path
// and gives whether it is active, its position and where it is on the canvas (an interface
// element's centre), or
// {"found": false}. Canvas places are drawing-buffer pixels from the top-left.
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
            }
        }
    }
    answer = out.dump();
    return answer.c_str();
}

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        fail("halflight: " + error);
        return 2;
    }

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
    app::setUpWorld(*world, setup);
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
        fail("halflight: cannot load scene " + options.scene + ": " + error);
        return 1;
    }
    shell->run(*world);
    return 0;
}
