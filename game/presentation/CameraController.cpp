/*
 * Fits the orthographic cameras to a board preset, writes the border of the visible area into
 * ObstacleContainer, and merges requests for volume refreshes. SetPreset starts a routine that
 * sizes the main camera and the additional ones, waits a frame, then calls measureBoard, whose
 * result depends on the main camera's new size. UpdateVolumes is a separate path, where the
 * scheduled flag lets one refresh wait for the next frame while further requests are dropped.
 */
#include "game/presentation/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "game/beams/LasersMath.h"
#include "game/beams/ObstacleContainer.h"

namespace game {


HL_REGISTER_OBJECT(CameraController, engine::Component) {
    type.field<&CameraController::camera>("camera");
    type.field<&CameraController::additionalCameras>("additionalCameras");
    type.field<&CameraController::CameraPresets>("CameraPresets");
    type.field<&CameraController::scheduled>("scheduled");
    type.method<&CameraController::SetPreset>("SetPreset");
    type.method<&CameraController::UpdateVolumes>("UpdateVolumes");
}

void CameraController::onCreate() { instance = this; }

void CameraController::onDestroy() {
    // Another controller may have taken over instance by now, and its entry must survive this
    // one's destruction.
    if (instance == this) instance = nullptr;
}

// The number is cast without a range check; one that matches no preset leaves the cameras and the
// board's corners as they are.
void CameraController::SetPreset(int dm) { StartRoutine(setPreset(static_cast<dimensionPreset>(dm))); }

engine::Routine CameraController::setPreset(dimensionPreset dm) {
    // The index stays usable across the frame's wait below, where an iterator would not survive a
    // change to the list.
    for (size_t p = 0; p < CameraPresets.size(); ++p) {
        const CameraPreset preset = CameraPresets[p];
        if (preset.PresetName != dm) continue;
        engine::Camera* main = camera.get();
        if (!main) co_return;
        // Narrower screens than 9:16 widen the view so the board's width still fits; wider ones
        // (a desktop window, a tablet) keep the 9:16 height, so the board stays whole and the
        // extra width is margin. Scaling down there, as for narrow screens, would crop the board.
        const float k = std::max(1.0f, kReferenceAspect / main->aspect());
        // With 9:16 as 0.5625, an aspect of 0.45 gives k = 1.25 and a preset size of 8 becomes 10;
        // an aspect of 1 gives k = 1 and keeps 8.
        main->orthographicSize = preset.CameraOrthographicSize * k;
        for (AdditionalCamera& extra : additionalCameras) {
            engine::Camera* other = extra.camera.get();
            if (!other) continue;
            // A camera without presets of its own follows the main one; one whose list has no
            // entry for dm keeps its present size.
            if (extra.CameraPresets.empty()) {
                other->orthographicSize = preset.CameraOrthographicSize * k;
                continue;
            }
            for (const CameraPreset& own : extra.CameraPresets)
                if (own.PresetName == dm) other->orthographicSize = own.CameraOrthographicSize * k;
        }
        co_await engine::NextFrame{};
        measureBoard();
    }
}

void CameraController::measureBoard() {
    engine::Camera* main = camera.get();
    ObstacleContainer* board = ObstacleContainer::instance;
    if (!main || !board) return;
    const engine::Screen& screen = world().service<engine::Screen>();
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    const engine::Vec3 tl = main->screenToWorldPoint({0.0f, h});
    const engine::Vec3 tr = main->screenToWorldPoint({w, h});
    const engine::Vec3 br = main->screenToWorldPoint({w, 0.0f});
    const engine::Vec3 bl = main->screenToWorldPoint({0.0f, 0.0f});
    auto R = [](float v) { return LasersMath::RoundPosition(v); };
    board->corner1 = {R(tl.x - 0.5f), R(tl.y + 0.5f)};
    board->corner2 = {R(tr.x + 0.5f), R(tr.y + 0.5f)};
    board->corner3 = {R(br.x + 0.5f), R(br.y - 0.5f)};
    board->corner4 = {R(bl.x - 0.5f), R(bl.y - 0.5f)};
    board->BorderRadius = tl.x - board->corner1.x;
    board->BorderNormalRadius = board->corner1.y - tl.y;
    // The square root of two turns a gap into the diagonal of a square with that side: 0.5 gives
    // about 0.71. X is taken from the vertical gap at the top left, Y from the horizontal gap at
    // the top right.
    board->BorderDiagonalRadius_X = std::sqrt(2.0f) * std::fabs(tl.y - board->corner1.y);
    board->BorderDiagonalRadius_Y = std::sqrt(2.0f) * std::fabs(tr.x - board->corner2.x);
    board->UpdateCorners();
}

void CameraController::UpdateVolumes() {
    if (scheduled || !isActiveAndEnabled()) return;
    // Fast mode draws nothing, and a request left waiting for a frame that never comes would
    // block every later one.
    if (world().fastMode()) return;
    StartRoutine(refreshVolumes());
}

engine::Routine CameraController::refreshVolumes() {
    scheduled = true;
    co_await engine::NextFrame{};
    // Without a backend the pass still ends by clearing scheduled, so later requests are not
    // blocked.
    if (auto* backend = world().findService<engine::RenderBackend>()) {
        if (camera) backend->refreshVolumes();
        for (const AdditionalCamera& extra : additionalCameras)
            if (extra.camera) backend->refreshVolumes();
    }
    ++refreshes;
    scheduled = false;
}

}  // namespace game
