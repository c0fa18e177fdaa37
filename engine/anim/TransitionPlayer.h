#pragma once
// An authored transition: a timeline of tween steps on objects of the scene, played forward or
// backward. A step names its target by a slot key (which a caller can rebind at run time, such
// as "Material" for the renderer whose colour a highlight animates) or by a direct reference;
// with neither, the target is the player's own object.
//
// Playing: begin(true) runs the timeline from 0 to its length; begin(false) runs it in reverse,
// from the end to 0, so every step goes from its `to` back to its `from` with its curve
// mirrored. A step writes its property only from its own start time on, and lands exactly on
// its end value. Beginning a playing player restarts it from the start of the chosen direction.
// Time is scaled game time (a time scale of 0 holds the player) unless `unscaledTime` is set.
// The player advances in its own onLateUpdate, so it plays while its object is active; a
// deactivated player is stopped where it was, and a player begun while it is not active and
// enabled goes straight to the end of the run (so the state it stands for is not lost), as does
// every player begun in a world in fast mode.
// `onFinished` is invoked when a run reaches its end (not when it is restarted or stopped).
// Targets that are gone are skipped.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/EnumNames.h"
#include "engine/reflect/Event.h"
#include "engine/tween/Easing.h"

namespace engine {

enum class TransitionProperty : uint8_t {
    Position,       // world position (from/to)
    LocalPosition,  // local position (from/to)
    Rotation,       // local Euler angles in degrees (from/to)
    Scale,          // local scale (from/to)
    Alpha,          // alpha of the target's colour (from.x/to.x); see ColorAccess.h
    Color,          // colour (fromColor/toColor), under `colorProperty` when given
    Active,         // the target object is shown at the step's start when to.x > 0.5, else hidden
};
HL_ENUM(TransitionProperty, {"Position", 0}, {"LocalPosition", 1}, {"Rotation", 2}, {"Scale", 3},
        {"Alpha", 4}, {"Color", 5}, {"Active", 6})

struct TransitionStep {
    HL_RECORD(TransitionStep)
    std::string slot;        // key of a target slot; wins over `target` when it names a slot
    Ref<Object> target;      // a game object or a component
    TransitionProperty property = TransitionProperty::LocalPosition;
    Vec3 from;
    Vec3 to;
    engine::Color fromColor = engine::Color::white();
    engine::Color toColor = engine::Color::white();
    std::string colorProperty;  // "_BaseColor", "_EmissionColor" ...; empty: the main colour
    float duration = 0.25f;     // seconds
    float delay = 0.0f;         // seconds from the start of the timeline
    Ease ease = Ease::Linear;
};

struct TransitionSlot {
    HL_RECORD(TransitionSlot)
    std::string key;
    Ref<Object> target;
};

class TransitionPlayer : public Component {
    HL_OBJECT(TransitionPlayer)
public:
    std::vector<TransitionStep> steps;
    std::vector<TransitionSlot> slots;
    bool unscaledTime = false;
    Event onFinished;

    void begin(bool forward = true);
    void beginForward() { begin(true); }   // for event hooks
    void beginBackward() { begin(false); }
    void stop();  // stays where it is; no onFinished
    // Jumps a playing run to its end, onFinished included (fast mode catching up).
    void finishNow() {
        if (playing_) finish();
    }
    bool isPlaying() const { return playing_; }
    bool playingForward() const { return forward_; }
    // Seconds from the start of the first step to the end of the last.
    float length() const;

    // Points slot `key` at `target` (adds the slot when it is not there). Returns false only
    // when `key` is empty.
    bool bindSlot(const std::string& key, Object* target);
    Object* slotTarget(const std::string& key) const;

    void onLateUpdate() override;
    void onDisable() override;

private:
    Object* resolveTarget(const TransitionStep& step);
    void applyStep(const TransitionStep& step, float progress);
    void applyAt(float runTime);
    void finish();
    std::vector<uint8_t> stepDone_;
    bool playing_ = false;
    bool forward_ = true;
    float elapsed_ = 0.0f;
};

}  // namespace engine
