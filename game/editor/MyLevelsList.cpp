/*
 * Shows the player's saved level codes as rows cloned from a template and leads from them to the
 * level, the editor or the map. rebuild() reads the codes and gives each row's buttons the index
 * of its code, so a tap comes back as Play, Edit or Remove with that index. Scrolling goes through
 * scrollBy(), which limits the offset and has placeRows() move and hide the rows. Play and Edit
 * decode the code again and hand the design over before they ask for the next scene, which relies
 * on that order.
 */
#include "game/editor/MyLevelsList.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragReceiver.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "game/editor/EditorDoor.h"
#include "game/editor/LevelCode.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/LevelSceneWriter.h"
#include "game/progression/SceneContainer.h"

namespace game {
namespace {

// Goes through SceneContainer when there is one; otherwise the world loads the scene directly, so
// the screen also works without it.
void loadScene(engine::World& world, const std::string& scene) {
    if (SceneContainer::instance) SceneContainer::instance->LoadScene(scene, 0.0f);
    else world.loadSceneAsync(scene);
}

void setText(engine::GameObject& row, const char* path, const std::string& text) {
    if (engine::GameObject* o = row.find(path))
        if (auto* label = o->GetComponent<engine::Text>()) label->text = text;
}

std::string boardName(BoardSize size) {
    const PanelBounds b = panelBounds(size);
    return std::to_string(b.halfWidth + 1) + " x " + std::to_string(b.halfHeight + 1);
}

}  // namespace

void MyLevelsList::onCreate() { rebuild(); }

// A scroll of zero is enough here: scrollBy() limits the offset to the new height, and placeRows()
// records that height in placedFor_, which ends the difference.
void MyLevelsList::onUpdate() {
    // A resized window gives the viewport another height: the rows in view are others.
    if (viewport && viewport->rectSize().y != placedFor_) scrollBy(0.0f);
}

void MyLevelsList::say(const std::string& line) {
    if (status) status->text = line;
}

// The whole list is made anew instead of patching one row, because indices shift when a level
// goes: each button listener then holds the index that fits the codes just read.
void MyLevelsList::rebuild() {
    // Rows of the list as it was are hidden now and go at the end of the frame: a row's own
    // button may be the one whose tap rebuilt the list.
    for (const engine::Ref<engine::GameObject>& old : rows_)
        if (engine::GameObject* o = old.get()) {
            o->SetActive(false);
            world().Destroy(*o);
        }
    rows_.clear();
    codes_ = LevelEditor::myLevels(world());
    // An armed index belongs to the old list; kept, it could let a single tap remove a different
    // level.
    armed_ = -1;
    engine::GameObject* parent = content ? &content->gameObject() : nullptr;
    if (!row || !parent) return;
    for (size_t i = 0; i < codes_.size(); ++i) {
        LevelDesign design;
        std::string error;
        LevelCode::decode(codes_[i], design, error);  // myLevels() keeps only codes that decode
        engine::GameObject& made = world().Instantiate(*row, parent);
        made.setName("level-" + std::to_string(i + 1));
        // The template is inactive, so its copy is switched on here; the scrollBy() at the end
        // hides again the rows that do not fit.
        made.SetActive(true);
        setText(made, "Name", design.name.empty() ? "Unnamed level" : design.name);
        // A par above 0 marks a proven level, so 7 reads "par 7" and 0 reads "not proven".
        setText(made, "Detail", boardName(design.size) + " cells \u00b7 " + std::to_string(design.pieces.size()) + " pieces \u00b7 " +
                                    (design.par > 0 ? "par " + std::to_string(design.par) : std::string("not proven")));
        const int index = static_cast<int>(i);
        // The listener outlives this pass of the loop, so it copies `action` and `index`; the
        // references hook itself takes are used only within the pass. A button the row lacks is
        // skipped.
        const auto hook = [&](const char* button, void (MyLevelsList::*action)(int)) {
            if (engine::GameObject* o = made.find(button))
                if (auto* b = o->GetComponent<engine::UiButton>()) b->onClick.addListener([this, action, index] { (this->*action)(index); });
        };
        hook("Play", &MyLevelsList::Play);
        hook("Edit", &MyLevelsList::Edit);
        hook("Remove", &MyLevelsList::Remove);
        rows_.emplace_back(&made);
    }
    if (codes_.empty()) say("No levels of yours yet: make one with Create and share it, or open a level's link.");
    else say(std::to_string(codes_.size()) + (codes_.size() == 1 ? " level" : " levels") + " of yours (at most " +
             std::to_string(LevelEditor::kMaxMyLevels) + ").");
    // Limits the offset left from the previous list to the new length and gives the fresh rows
    // their places.
    scrollBy(0.0f);
}

void MyLevelsList::placeRows() {
    const float shown = viewport ? viewport->rectSize().y : 0.0f;
    placedFor_ = shown;
    for (size_t i = 0; i < rows_.size(); ++i) {
        engine::GameObject* o = rows_[i].get();
        if (!o) continue;
        auto* rect = o->GetComponent<engine::UiRect>();
        // Distance from the viewport's top down to the row's top. With a rowStep of 170 and a
        // scroll of 100, row 2 has top 240 and is anchored at y -240, while row 0 has top -100 and
        // is hidden. The rows themselves move; `content` stays put.
        const float top = static_cast<float>(i) * rowStep - scroll_;
        // A row without a UiRect cannot be moved, but it still shows or hides as if it were one
        // step high.
        const float height = rect ? rect->rectSize().y : rowStep;
        if (rect) rect->setAnchoredPosition({rect->getAnchoredPosition().x, -top});
        // Only rows whole inside the viewport show: nothing is drawn over the screen's title.
        o->SetActive(top >= -0.5f && top + height <= shown + 0.5f);
    }
}

void MyLevelsList::scrollBy(float units) {
    const float shown = viewport ? viewport->rectSize().y : 0.0f;
    const float length = static_cast<float>(rows_.size()) * rowStep;
    // Ten rows of 170 in a viewport of 800 scroll from 0 to 900. For a list shorter than the
    // viewport the inner max gives 0, which pins it to the top and keeps the upper limit from
    // falling below the lower, as std::clamp requires.
    scroll_ = std::clamp(scroll_ + units, 0.0f, std::max(0.0f, length - shown));
    placeRows();
}

void MyLevelsList::Dragged() {
    if (!drag) return;
    const engine::Canvas* canvas = viewport ? viewport->canvas() : nullptr;
    // Turns the drag into canvas units: 60 at a scale factor of 2 scrolls by 30. Without a canvas
    // or a positive factor the drag counts one to one.
    const float perUnit = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    // Screen y grows upwards: a finger moving up brings later rows into view.
    scrollBy(drag->delta().y / perUnit);
}

// An index out of range fails silently; a code that does not decode puts its error in the status
// line. Callers just return on false.
bool MyLevelsList::decodeRow(int index, LevelDesign& design) {
    if (index < 0 || static_cast<size_t>(index) >= codes_.size()) return false;
    std::string error;
    if (LevelCode::decode(codes_[static_cast<size_t>(index)], design, error)) return true;
    say(error);
    return false;
}

void MyLevelsList::Play(int index) {
    LevelDesign design;
    if (!decodeRow(index, design)) return;
    std::string error;
    // Its menu leads back to this list.
    if (!LevelSceneWriter::install(world(), design, error, kScene)) return say("This level cannot be played: " + error + ".");
    loadScene(world(), LevelSceneWriter::kSceneName);
}

void MyLevelsList::Edit(int index) {
    LevelDesign design;
    if (!decodeRow(index, design)) return;
    LevelEditor::openForEditing(world(), design);
    loadScene(world(), EditorDoor::kEditorScene);
}

// Takes two taps on the same row. After a tap on row 2, a tap on row 4 gives row 2 its "Remove"
// caption back and arms row 4; only another tap on row 4 removes it. Arming has no time limit and
// ends with another row or a rebuild.
void MyLevelsList::Remove(int index) {
    if (index < 0 || static_cast<size_t>(index) >= codes_.size()) return;
    if (armed_ != index) {
        // Removing cannot be undone: the first tap asks.
        if (armed_ >= 0 && static_cast<size_t>(armed_) < rows_.size() && rows_[static_cast<size_t>(armed_)])
            setText(*rows_[static_cast<size_t>(armed_)].get(), "Remove/Caption", "Remove");
        armed_ = index;
        if (rows_[static_cast<size_t>(index)]) setText(*rows_[static_cast<size_t>(index)].get(), "Remove/Caption", "Sure?");
        return say("Tap Sure? to remove this level for good.");
    }
    LevelEditor::forgetMyLevel(world(), codes_[static_cast<size_t>(index)]);
    const float keep = scroll_;
    rebuild();
    scrollBy(keep);
    // Comes last because rebuild() writes its own line, the count of levels, into the same status
    // text.
    say("Removed.");
}

void MyLevelsList::Create() { loadScene(world(), EditorDoor::kEditorScene); }

void MyLevelsList::BackToMap() {
    if (SceneContainer::instance) SceneContainer::instance->LoadMenu();
    else world().loadSceneAsync("MainMenu");
}

// The codes, rows, offset and armed index are not registered: onCreate() builds the list from the
// saved levels instead.
HL_REGISTER_OBJECT(MyLevelsList, engine::Component) {
    type.field<&MyLevelsList::viewport>("viewport");
    type.field<&MyLevelsList::content>("content");
    type.field<&MyLevelsList::row>("row");
    type.field<&MyLevelsList::drag>("drag");
    type.field<&MyLevelsList::status>("status");
    type.field<&MyLevelsList::rowStep>("rowStep");
    type.method<&MyLevelsList::Play>("Play");
    type.method<&MyLevelsList::Edit>("Edit");
    type.method<&MyLevelsList::Remove>("Remove");
    type.method<&MyLevelsList::Create>("Create");
    type.method<&MyLevelsList::BackToMap>("BackToMap");
    type.method<&MyLevelsList::Dragged>("Dragged");
}

}  // namespace game
