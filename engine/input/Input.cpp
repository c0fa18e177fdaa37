#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <string_view>
#include <utility>

namespace engine {
namespace {

struct KeyName {
    std::string_view name;
    Key key;
};

constexpr std::array kKeyNames{
    KeyName{"Escape", Key::Escape}, KeyName{"Back", Key::Escape},   KeyName{"Enter", Key::Enter},
    KeyName{"Return", Key::Enter},  KeyName{"Space", Key::Space},   KeyName{"Left", Key::Left},
    KeyName{"Right", Key::Right},   KeyName{"Up", Key::Up},         KeyName{"Down", Key::Down},
    KeyName{"Backspace", Key::Backspace}, KeyName{"Tab", Key::Tab}, KeyName{"F1", Key::F1},
    KeyName{"F2", Key::F2},         KeyName{"F3", Key::F3},
};

bool isEnd(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

}  // namespace

Input::Input(World&) {}

void Input::injectTouch(int fingerId, TouchPhase phase, Vec2 screenPosition) {
    queuedTouches_.push_back({fingerId, phase, screenPosition});
}

void Input::injectKey(Key key, bool down) {
    if (key == Key::Count) return;
    queuedKeys_.push_back({key, down});
}

bool Input::keyFromName(const std::string& name, Key& key) {
    for (const KeyName& entry : kKeyNames) {
        if (entry.name == name) {
            key = entry.key;
            return true;
        }
    }
    return false;
}

bool Input::keyDown(Key key) const {
    return key != Key::Count && keysDown_[static_cast<int>(key)];
}

bool Input::keyHeld(Key key) const {
    return key != Key::Count && keysHeld_[static_cast<int>(key)];
}

// Each finger shows at most one phase per frame. Events that would hide an earlier one of the
// same frame (a tap whose press and release arrive together) wait for the next frame, so that
// every press is seen as Began exactly once.
void Input::injectWheel(Vec2 notches, Vec2 screenPosition) {
    if (!std::isfinite(notches.x) || !std::isfinite(notches.y)) return;
    queuedWheel_ = queuedWheel_ + notches;
    queuedWheelPosition_ = screenPosition;
}

void Input::onFrameBegin(World&) {
    // Every notch turned since the last frame counts in this one.
    wheelDelta_ = queuedWheel_;
    wheelPosition_ = queuedWheelPosition_;
    queuedWheel_ = {};
    // Fingers that ended last frame are gone now.
    held_.erase(std::remove_if(held_.begin(), held_.end(), [](const Touch& t) { return isEnd(t.phase); }),
                held_.end());
    for (Touch& t : held_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    // Began/ended this frame, per finger; later events of such a finger are deferred.
    std::vector<int>& touchedThisFrame = scratchFingers_;
    touchedThisFrame.clear();
    size_t keep = 0;
    for (size_t i = 0; i < queuedTouches_.size(); ++i) {
        const QueuedTouch event = queuedTouches_[i];
        const bool deferred = std::find(touchedThisFrame.begin(), touchedThisFrame.end(), event.fingerId) !=
                              touchedThisFrame.end();
        if (deferred) {
            queuedTouches_[keep++] = event;
            continue;
        }
        auto it = std::find_if(held_.begin(), held_.end(), [&](const Touch& t) { return t.fingerId == event.fingerId; });
        if (event.phase == TouchPhase::Began || it == held_.end()) {
            if (isEnd(event.phase) && it == held_.end()) continue;  // a release of a finger never seen down
            if (it != held_.end()) {
                // A second press without a release: the old one ends first.
                it->phase = TouchPhase::Cancelled;
                touchedThisFrame.push_back(event.fingerId);
                queuedTouches_[keep++] = event;
                continue;
            }
            held_.push_back({event.fingerId, TouchPhase::Began, event.position, {}});
            touchedThisFrame.push_back(event.fingerId);
            continue;
        }
        if (it->phase == TouchPhase::Began) {
            // Moves and releases after a press wait until the press has been seen.
            touchedThisFrame.push_back(event.fingerId);
            queuedTouches_[keep++] = event;
            continue;
        }
        it->deltaPosition += event.position - it->position;
        it->position = event.position;
        if (isEnd(event.phase)) {
            it->phase = event.phase;
            touchedThisFrame.push_back(event.fingerId);
        } else if (it->deltaPosition.x != 0.0f || it->deltaPosition.y != 0.0f) {
            it->phase = TouchPhase::Moved;
        }
    }
    queuedTouches_.resize(keep);
    touches_ = held_;

    // The primary pointer: finger 0 (the mouse) when it is down, else the first finger down.
    const Touch* primary = nullptr;
    for (const Touch& t : touches_) {
        if (t.fingerId == 0) primary = &t;
    }
    if (!primary && !touches_.empty()) primary = &touches_.front();
    pointerPressed_ = primary && primary->phase == TouchPhase::Began;
    pointerReleased_ = primary && isEnd(primary->phase);
    pointerHeld_ = primary && !isEnd(primary->phase);
    pointerDelta_ = primary ? primary->deltaPosition : Vec2{};
    if (primary) pointerPosition_ = primary->position;

    // Keys: a release in the frame of its press waits a frame, so the press is seen as held.
    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
    keep = 0;
    for (size_t i = 0; i < queuedKeys_.size(); ++i) {
        const QueuedKey event = queuedKeys_[i];
        const int k = static_cast<int>(event.key);
        if (event.down) {
            if (!keysHeld_[k]) keysDown_[k] = true;
            keysHeld_[k] = true;
        } else if (keysDown_[k]) {
            queuedKeys_[keep++] = event;
        } else {
            keysHeld_[k] = false;
        }
    }
    queuedKeys_.resize(keep);
}

}  // namespace engine
