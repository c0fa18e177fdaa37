#pragma once
// The list of the player's own levels, reached from the map ("My levels"): one row for each
// level kept under `MyLevels` (shared from the editor or opened from a link, newest first), with
// its name, board size and whether it is proven (its par) or not, and three buttons: Play (the
// level, whose menu leads back here), Edit (the level on the editor's board) and Remove (asks
// once more, then drops it from the saved data). A list longer than its viewport scrolls by
// dragging; rows that do not fit whole in the viewport are hidden.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "game/editor/LevelDesign.h"

namespace engine {
class DragReceiver;
class Text;
class UiRect;
}  // namespace engine

namespace game {

class MyLevelsList : public engine::Component {
    HL_OBJECT(MyLevelsList)
public:
    static constexpr const char* kScene = "MyLevels";

    engine::Ref<engine::UiRect> viewport;     // the area rows are shown in
    engine::Ref<engine::UiRect> content;      // the rows' parent, moved by scrolling
    engine::Ref<engine::GameObject> row;      // the inactive row each level's row is copied from
    engine::Ref<engine::DragReceiver> drag;   // drags on the viewport scroll the list
    engine::Ref<engine::Text> status;         // one line: what was done, or why not
    float rowStep = 170.0f;                   // canvas units from one row's top to the next's

    // Row actions, by row (0 the newest level); also for tools and tests.
    void Play(int index);
    void Edit(int index);
    void Remove(int index);
    // Hooks of the screen's own buttons and of the viewport's drag.
    void Create();
    void BackToMap();
    void Dragged();
    // Scrolls by `units` canvas units (positive shows later rows), within the list's length.
    void scrollBy(float units);
    float scrolled() const { return scroll_; }
    // The codes the rows show, in row order.
    const std::vector<std::string>& codes() const { return codes_; }

    void onCreate() override;
    void onUpdate() override;

private:
    void rebuild();
    void placeRows();
    void say(const std::string& line);
    bool decodeRow(int index, LevelDesign& design);
    std::vector<std::string> codes_;
    std::vector<engine::Ref<engine::GameObject>> rows_;
    float scroll_ = 0.0f;
    float placedFor_ = -1.0f;  // the viewport height the rows were placed for
    int armed_ = -1;  // the row whose Remove was tapped once
};

}  // namespace game
