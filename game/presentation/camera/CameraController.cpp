#include "game/presentation/camera/CameraController.h"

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
    type.field<&CameraController::presetApplied>("presetApplied");
    type.field<&CameraController::currentPreset>("currentPreset");
    type.field<&CameraController::fittedWidth>("fittedWidth");
    type.field<&CameraController::fittedHeight>("fittedHeight");
    type.method<&CameraController::SetPreset>("SetPreset");
    type.method<&CameraController::UpdateVolumes>("UpdateVolumes");
}

void CameraController::onCreate() { instance = this; }

void CameraController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void CameraController::SetPreset(int dm) { StartRoutine(setPreset(static_cast<dimensionPreset>(dm))); }

engine::Routine CameraController::setPreset(dimensionPreset dm) {
    for (size_t p = 0; p < CameraPresets.size(); ++p) {
        const CameraPreset preset = CameraPresets[p];
        if (preset.PresetName != dm) continue;
        if (!camera) co_return;
        fitCameras(preset, dm);
        co_await engine::NextFrame{};
        measureBoard(preset.BoardSize);
    }
}

void CameraController::fitCameras(const CameraPreset& preset, dimensionPreset dm) {
    engine::Camera* main = camera.get();
    const engine::Screen& screen = world().service<engine::Screen>();
    presetApplied = true;
    currentPreset = dm;
    fittedWidth = screen.width;
    fittedHeight = screen.height;
    // Narrower screens than 9:16 widen the view so the board's width still fits; wider ones
    // (a desktop window, a tablet) keep the 9:16 height, so the board stays whole and the
    // extra width is margin. Scaling down there, as for narrow screens, would crop the board.
    const float k = std::max(1.0f, kReferenceAspect / main->aspect());
    main->orthographicSize = preset.CameraOrthographicSize * k;
    for (AdditionalCamera& extra : additionalCameras) {
        engine::Camera* other = extra.camera.get();
        if (!other) continue;
        if (extra.CameraPresets.empty()) {
            other->orthographicSize = preset.CameraOrthographicSize * k;
            continue;
        }
        for (const CameraPreset& own : extra.CameraPresets)
            if (own.PresetName == dm) other->orthographicSize = own.CameraOrthographicSize * k;
    }
}

void CameraController::onUpdate() {
    if (!presetApplied) return;
    const engine::Screen& screen = world().service<engine::Screen>();
    if (screen.width == fittedWidth && screen.height == fittedHeight) return;
    // Fitted at once, so the frame drawn at the new size already shows the whole board; the
    // border follows one frame later, as at the level's start. A size that changes again before
    // then (a window dragged wider frame by frame) supersedes the pending measurement.
    StopRoutine(refit_);
    refit_ = StartRoutine(setPreset(currentPreset));
}

void CameraController::measureBoard(engine::Vec2 boardSize) {
    engine::Camera* main = camera.get();
    ObstacleContainer* board = ObstacleContainer::instance;
    if (!main || !board) return;
    const engine::Screen& screen = world().service<engine::Screen>();
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    engine::Vec3 tl = main->screenToWorldPoint({0.0f, h});
    engine::Vec3 tr = main->screenToWorldPoint({w, h});
    engine::Vec3 br = main->screenToWorldPoint({w, 0.0f});
    engine::Vec3 bl = main->screenToWorldPoint({0.0f, 0.0f});
    auto R = [](float v) { return LasersMath::RoundPosition(v); };
    // Half a cell beyond the visible edge, so that a beam leaving the screen ends out of sight...
    engine::Vec2 outward{0.5f, 0.5f};
    if (boardSize.x > 0.0f && boardSize.y > 0.0f) {
        // ... unless the board has a size: then its walls stand on the board's own edge, so that
        // beams end on the board instead of running across the interface round it (the margin
        // a wide or tall screen adds). The camera fit keeps the whole board in view.
        const float hx = boardSize.x * 0.5f;
        const float hy = boardSize.y * 0.5f;
        tl = {-hx, hy, 0.0f};
        tr = {hx, hy, 0.0f};
        br = {hx, -hy, 0.0f};
        bl = {-hx, -hy, 0.0f};
        outward = {0.0f, 0.0f};
    }
    const engine::Vec2 c1{R(tl.x - outward.x), R(tl.y + outward.y)};
    const engine::Vec2 c2{R(tr.x + outward.x), R(tr.y + outward.y)};
    const engine::Vec2 c3{R(br.x + outward.x), R(br.y - outward.y)};
    const engine::Vec2 c4{R(bl.x - outward.x), R(bl.y - outward.y)};
    const float radius = tl.x - c1.x;
    const float normalRadius = c1.y - tl.y;
    const float diagonalX = std::sqrt(2.0f) * std::fabs(tl.y - c1.y);
    const float diagonalY = std::sqrt(2.0f) * std::fabs(tr.x - c2.x);
    // A refit that leaves the border where it stands (a window resized by less than half a cell)
    // rebuilds no walls and recasts no beams.
    if (board->hasBorder() && c1 == board->corner1 && c2 == board->corner2 && c3 == board->corner3 && c4 == board->corner4 &&
        radius == board->BorderRadius && normalRadius == board->BorderNormalRadius && diagonalX == board->BorderDiagonalRadius_X &&
        diagonalY == board->BorderDiagonalRadius_Y)
        return;
    board->corner1 = c1;
    board->corner2 = c2;
    board->corner3 = c3;
    board->corner4 = c4;
    board->BorderRadius = radius;
    board->BorderNormalRadius = normalRadius;
    board->BorderDiagonalRadius_X = diagonalX;
    board->BorderDiagonalRadius_Y = diagonalY;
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
    if (auto* backend = world().findService<engine::RenderBackend>()) {
        if (camera) backend->refreshVolumes();
        for (const AdditionalCamera& extra : additionalCameras)
            if (extra.camera) backend->refreshVolumes();
    }
    ++refreshes;
    scheduled = false;
}

}  // namespace game
