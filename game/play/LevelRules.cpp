/*
 * Registers one check with the content validator; when run, it walks the loaded scene, adds what
 * it finds to the report and carries on rather than stopping at the first finding. Beam elements
 * are compared with the beam manager's lists first. Lamps are then counted and their tags tested,
 * and that count goes into the win condition pass of each level manager. Hints come last and are
 * held against the levels of all the managers together.
 */
#include "game/play/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ContentReport.h"
#include "engine/content/ContentValidator.h"
#include "engine/object/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/beams/Lamp.h"
#include "game/beams/LaserCaster.h"
#include "game/beams/LasersManager.h"
#include "game/beams/Prism.h"
#include "game/play/Blob.h"
#include "game/play/LevelManager.h"
#include "game/play/hints/TipsController.h"
#include "game/play/hints/TipsManager.h"
#include "game/presentation/camera/CameraController.h"

namespace game {
namespace {

// A panel may show a rim round the board, but less than a cell of it on each side.
constexpr float kPanelRimLimit = 1.0f;

// Default stream formatting drops trailing zeros, so 8.0f reads "8" and 7.5f reads "7.5" in a
// message, where std::to_string would give "8.000000".
std::string levelRuleNumber(float f) {
    std::ostringstream out;
    out << f;
    return out.str();
}

std::string presetName(dimensionPreset preset) {
    // The null pointer only picks the enum's name table by its type. A value without a registered
    // name falls through to its plain number, so a message can still be built for it.
    for (const engine::EnumValueName& n : hlEnumNames(static_cast<dimensionPreset*>(nullptr)).values)
        if (n.value == static_cast<int64_t>(preset)) return n.name;
    return std::to_string(static_cast<int>(preset));
}

// Elements are matched by identity, so an equal element elsewhere does not count as known. T has
// to be named at the call, while the type of the list is deduced; `what` is just the word put in
// the message.
template <class T, class Registered>
void checkKnown(engine::World& world, const Registered& registered, const char* what, engine::ContentReport& report) {
    for (T* element : world.findObjectsOfType<T>(true)) {
        if (std::find(registered.begin(), registered.end(), element) != registered.end()) continue;
        report.add("", element->gameObject().path(), "",
                   std::string("the beam manager does not know this ") + what +
                       " once the scene is loaded: its object starts switched off, so it joins only when first switched on, "
                       "after every one written later in the scene");
    }
}

// Holds the drawn size of the object named "board" against the size preset of each level. A level
// whose preset is absent is reported even when there is no panel; without a camera there are no
// presets to compare, so nothing is.
void checkBoardPanel(engine::World& world, const LevelManager& manager, engine::ContentReport& report) {
    const CameraController* camera = world.findObjectOfType<CameraController>(true);
    const engine::GameObject* panel = world.find("board");
    const engine::SpriteRenderer* sprite = panel ? panel->GetComponent<engine::SpriteRenderer>() : nullptr;
    for (size_t i = 0; i < manager.levels.size(); ++i) {
        const levelData& level = manager.levels[i];
        const std::string field = "components.LevelManager.levels[" + std::to_string(i) + "].levelDimensions";
        if (!camera) continue;
        auto preset = std::find_if(camera->CameraPresets.begin(), camera->CameraPresets.end(),
                                   [&](const CameraPreset& p) { return p.PresetName == level.levelDimensions; });
        if (preset == camera->CameraPresets.end()) {
            report.add("", manager.gameObject().path(), field,
                       "the camera has no preset " + presetName(level.levelDimensions) + " for level " +
                           std::to_string(level.levelIndex));
            continue;
        }
        // A sprite is found only through a panel, so passing this test also makes `panel` non-null
        // for the line below. A preset without a positive size gives no board to measure and is
        // passed over.
        if (!sprite || preset->BoardSize.x <= 0.0f || preset->BoardSize.y <= 0.0f) continue;
        const engine::Vec3 scale = panel->transform().localScale;
        // fabs gives a mirrored panel, whose scale is negative, its true size. Only the panel's
        // own local scale enters, not that of a parent.
        const float w = sprite->size.x * std::fabs(scale.x), h = sprite->size.y * std::fabs(scale.y);
        // For a board 10 wide, shown widths from about 9.999 up to but not including 11 pass: the
        // small slack absorbs float rounding, and a rim of a full cell is refused. Both axes must
        // fit.
        const auto fits = [](float shown, float board) { return shown >= board - 1e-3f && shown < board + kPanelRimLimit; };
        if (fits(w, preset->BoardSize.x) && fits(h, preset->BoardSize.y)) continue;
        report.add("", manager.gameObject().path(), field,
                   "level " + std::to_string(level.levelIndex) + " is a " + levelRuleNumber(preset->BoardSize.x) + " x " +
                       levelRuleNumber(preset->BoardSize.y) + " board (" + presetName(level.levelDimensions) +
                       "), but the panel \"board\" is " + levelRuleNumber(w) + " x " + levelRuleNumber(h) +
                       ": the beams would end off the panel or short of its edge");
    }
}

void checkWinConditions(engine::World& world, const LevelManager& manager, size_t lamps, engine::ContentReport& report) {
    for (size_t i = 0; i < manager.levels.size(); ++i) {
        const levelData& level = manager.levels[i];
        for (size_t j = 0; j < level.winConditions.size(); ++j) {
            const std::string field = "components.LevelManager.levels[" + std::to_string(i) + "].winConditions[" + std::to_string(j) + "]";
            // The cast gives null both for an empty reference and for a target that is not a
            // component, so the two cases share one message. The later tests need the component
            // for its game object.
            auto* condition = dynamic_cast<engine::Component*>(level.winConditions[j].get());
            if (!condition) {
                report.add("", manager.gameObject().path(), field,
                           "level " + std::to_string(level.levelIndex) + " has a win condition that names nothing");
                continue;
            }
            if (!LevelRules::inThisScene(world, condition->gameObject())) {
                report.add("", manager.gameObject().path(), field,
                           "\"" + condition->gameObject().path() + "\" is not an element of this scene: the level could never see it met");
                continue;
            }
            // Clamping to 0 comes before the cast because a negative quantity would turn into a
            // huge size_t and be reported. A blob asking for 3 lamps in a scene of 2 is reported;
            // one asking for 2 passes.
            if (auto* blob = dynamic_cast<Blob*>(condition); blob && static_cast<size_t>(std::max(blob->requiredLightsQuantity, 0)) > lamps)
                report.add("", condition->gameObject().path(), "components.Blob.requiredLightsQuantity",
                           "the blob needs " + std::to_string(blob->requiredLightsQuantity) + " lamps but the scene has " +
                               std::to_string(lamps) + ": it is never happy");
        }
    }
}

void checkHints(engine::World& world, const std::vector<LevelManager*>& managers, engine::ContentReport& report) {
    for (TipsController* step : world.findObjectsOfType<TipsController>(true)) {
        AObstacle* element = step->monitoringObstacle.get();
        if (element && !LevelRules::inThisScene(world, element->gameObject()))
            report.add("", step->gameObject().path(), "components.TipsController.monitoringObstacle",
                       "\"" + element->gameObject().path() + "\" is not an element of this scene");
    }
    // With no level manager there are no hosted levels, and without this return every hint would
    // be reported. The steps above are still checked in such a scene.
    if (managers.empty()) return;
    for (TipsManager* tips : world.findObjectsOfType<TipsManager>(true))
        for (size_t i = 0; i < tips->Levels.size(); ++i) {
            const int32_t index = tips->Levels[i].levelIndex;
            // One manager hosting the level is enough. The match is on the authored levelIndex,
            // not on the position in the list.
            const bool hosted = std::any_of(managers.begin(), managers.end(), [&](const LevelManager* m) {
                return std::any_of(m->levels.begin(), m->levels.end(), [&](const levelData& l) { return l.levelIndex == index; });
            });
            if (!hosted)
                report.add("", tips->gameObject().path(), "components.TipsManager.Levels[" + std::to_string(i) + "].levelIndex",
                           "the hint is for level " + std::to_string(index) + ", which this scene does not host");
        }
}

// The initializer runs for its side effect of adding the rule; the bool exists only to give it
// something to initialize and is not read.
[[maybe_unused]] const bool levelRulesRegistered = [] {
    engine::ContentValidator::addRule("level rules", &LevelRules::check);
    return true;
}();

}  // namespace

bool LevelRules::inThisScene(engine::World& world, engine::GameObject& object) {
    // Only the topmost ancestor decides, so a child of a kept object is refused along with it. The
    // kept test comes first because such an object may also stand among the world's roots.
    engine::GameObject& top = object.root();
    if (top.keptAcrossScenes()) return false;
    return std::any_of(world.roots().begin(), world.roots().end(), [&](const auto& root) { return root.get() == &top; });
}

void LevelRules::check(engine::World& world, engine::ContentReport& report) {
    // The lists are compared only when the scene has a beam manager, since they are the manager's
    // own record of casters and prisms.
    if (world.findObjectOfType<LasersManager>(true)) {
        checkKnown<LaserCaster>(world, LasersManager::laserCasters.get(), "caster", report);
        checkKnown<Prism>(world, LasersManager::Prisms.get(), "prism", report);
    }

    // Lamps are gathered by tag only where something counts them: a level or its blobs.
    const std::vector<LevelManager*> managers = world.findObjectsOfType<LevelManager>(true);
    const bool gathered = !managers.empty() || world.findObjectOfType<Blob>(true);
    size_t lamps = 0;
    for (Lamp* lamp : world.findObjectsOfType<Lamp>(true)) {
        // Counted before the tag test, so a wrongly tagged lamp gives one finding about its tag
        // and does not also make a blob seem short of lamps.
        ++lamps;
        if (gathered && lamp->gameObject().tag() != "Lamp")
            report.add("", lamp->gameObject().path(), "tag",
                       "a lamp must be tagged \"Lamp\" (it is \"" + lamp->gameObject().tag() +
                           "\"): the level manager and the blobs gather lamps by that tag");
    }
    // The reverse of the loop above: there a lamp lacks the tag, here the tag sits on an object
    // without an AObstacle.
    for (engine::GameObject* tagged : world.findGameObjectsWithTag("Lamp"))
        if (gathered && !tagged->GetComponent<AObstacle>())
            report.add("", tagged->path(), "tag", "tagged \"Lamp\" but holds no board element: its colour is never read");

    for (const LevelManager* manager : managers) {
        checkBoardPanel(world, *manager, report);
        checkWinConditions(world, *manager, lamps, report);
    }
    checkHints(world, managers, report);
}

}  // namespace game
