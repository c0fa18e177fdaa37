#pragma once
// This frame's touches, pointer and keys. Backends (the desktop shell, the CLI's script player,
// tests) queue raw events with the inject* calls; at the start of each frame (step 1) the queued
// events become the frame's state. The mouse acts as one touch (finger id 0).
// Each finger shows one phase per frame: Began once when it lands, Moved in frames where it
// moved, Stationary in frames where it is down and still, Ended or Cancelled once. Events that
// arrive together (press and release of a quick tap) are spread over consecutive frames so
// that no press is missed; likewise a key pressed and released in one frame is down for one.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/object/WorldService.h"

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;       // screen pixels, origin bottom-left, y up
    Vec2 deltaPosition;  // movement since the previous frame, pixels
};

// Keys the game cares about; Escape is also the platform's back key.
enum class Key : uint8_t { Escape, Enter, Space, Left, Right, Up, Down, Backspace, Tab, F1, F2, F3, Count };

class Input final : public WorldService {
public:
    explicit Input(World& world);

    // ---- this frame ------------------------------------------------------------------------
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The primary pointer (mouse or first finger): held, pressed/released this frame, position,
    // and movement this frame in pixels on both axes.
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerPressedThisFrame() const { return pointerPressed_; }
    bool pointerReleasedThisFrame() const { return pointerReleased_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    Vec2 pointerDelta() const { return pointerDelta_; }
    // Mouse-wheel notches turned this frame (y > 0 away from the user), and where the pointer
    // hovered when they were turned (screen pixels, origin bottom-left).
    Vec2 wheelDelta() const { return wheelDelta_; }
    Vec2 wheelPosition() const { return wheelPosition_; }
    bool keyDown(Key key) const;   // went down this frame
    bool keyHeld(Key key) const;
    bool backPressed() const { return keyDown(Key::Escape); }

    // ---- backends --------------------------------------------------------------------------
    void injectTouch(int fingerId, TouchPhase phase, Vec2 screenPosition);
    void injectKey(Key key, bool down);
    void injectWheel(Vec2 notches, Vec2 screenPosition);
    // Key by its name ("Escape", "Back" = Escape, "Enter", "Space", "Left", ...); false if unknown.
    static bool keyFromName(const std::string& name, Key& key);

    void onFrameBegin(World& world) override;

private:
    struct QueuedTouch {
        int fingerId;
        TouchPhase phase;
        Vec2 position;
    };
    struct QueuedKey {
        Key key;
        bool down;
    };
    std::vector<QueuedTouch> queuedTouches_;
    std::vector<QueuedKey> queuedKeys_;
    std::vector<Touch> touches_;
    std::vector<Touch> held_;  // fingers still down, for stationary phases and deltas
    std::vector<int> scratchFingers_;
    bool pointerHeld_ = false;
    bool pointerPressed_ = false;
    bool pointerReleased_ = false;
    Vec2 pointerPosition_;
    Vec2 pointerDelta_;
    Vec2 queuedWheel_;
    Vec2 queuedWheelPosition_;
    Vec2 wheelDelta_;
    Vec2 wheelPosition_;
    bool keysHeld_[static_cast<int>(Key::Count)] = {};
    bool keysDown_[static_cast<int>(Key::Count)] = {};
};

}  // namespace engine
