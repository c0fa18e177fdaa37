/*
 * Runs a timeline of steps forward or backward by turning the run's elapsed time into a position
 * on the forward timeline. Beginning a run resets the clock and the per-step done flags, then late
 * updates apply each step that has begun and is not yet done. Both the normal end and the
 * immediate one go through the same finishing path, which applies the last position, clears the
 * playing flag and then notifies listeners.
 */
#include "engine/anim/TransitionPlayer.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/ColorAccess.h"

namespace engine {

HL_REGISTER_RECORD(TransitionStep) {
    type.field<&TransitionStep::slot>("slot");
    type.field<&TransitionStep::target>("target");
    type.field<&TransitionStep::property>("property");
    type.field<&TransitionStep::from>("from");
    type.field<&TransitionStep::to>("to");
    type.field<&TransitionStep::fromColor>("fromColor");
    type.field<&TransitionStep::toColor>("toColor");
    type.field<&TransitionStep::colorProperty>("colorProperty");
    type.field<&TransitionStep::duration>("duration");
    type.field<&TransitionStep::delay>("delay");
    type.field<&TransitionStep::ease>("ease");
}

HL_REGISTER_RECORD(TransitionSlot) {
    type.field<&TransitionSlot::key>("key");
    type.field<&TransitionSlot::target>("target");
}

HL_REGISTER_OBJECT(TransitionPlayer, Component) {
    type.field<&TransitionPlayer::steps>("steps");
    type.field<&TransitionPlayer::slots>("slots");
    type.field<&TransitionPlayer::unscaledTime>("unscaledTime");
    type.field<&TransitionPlayer::onFinished>("onFinished");
    type.method<&TransitionPlayer::begin>("Begin");
    type.method<&TransitionPlayer::beginForward>("BeginForward");
    type.method<&TransitionPlayer::beginBackward>("BeginBackward");
    type.method<&TransitionPlayer::stop>("Stop");
}

namespace {

// Lets a step point at either a game object or one of its components; any other kind of object
// gives null and the step writes nothing.
GameObject* objectOf(Object* object) {
    if (!object) return nullptr;
    if (object->type().isA(GameObject::staticType())) return static_cast<GameObject*>(object);
    if (auto* component = dynamic_cast<Component*>(object)) return &component->gameObject();
    return nullptr;
}

// Not clamped, so an ease that overshoots carries past the end value: from 0 to 10 at 1.1 gives
// 11.
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Steps that happen at an instant rather than over time.
bool isInstant(const TransitionStep& step) {
    return step.duration <= 0.0f || step.property == TransitionProperty::Active;
}

}  // namespace

// Counted from timeline zero, so a leading delay is included, while a negative one counts as 0. A
// step with delay 0.5 and duration 0.25 ends at 0.75; an Active step with delay 1 ends at 1
// whatever its duration, making the length 1.
float TransitionPlayer::length() const {
    float end = 0.0f;
    for (const TransitionStep& step : steps)
        end = std::max(end, std::max(step.delay, 0.0f) + (isInstant(step) ? 0.0f : step.duration));
    return end;
}

bool TransitionPlayer::bindSlot(const std::string& key, Object* target) {
    if (key.empty()) return false;
    for (TransitionSlot& slot : slots) {
        if (slot.key == key) {
            slot.target.reset(target);
            return true;
        }
    }
    slots.push_back({key, Ref<Object>(target)});
    return true;
}

Object* TransitionPlayer::slotTarget(const std::string& key) const {
    for (const TransitionSlot& slot : slots)
        if (slot.key == key) return slot.target.get();
    return nullptr;
}

Object* TransitionPlayer::resolveTarget(const TransitionStep& step) {
    if (!step.slot.empty())
        if (Object* bound = slotTarget(step.slot)) return bound;
    if (Object* direct = step.target.get()) return direct;
    // A step that names a slot but finds no target gives null and is skipped, rather than
    // animating the player's own object by mistake.
    return step.slot.empty() ? &gameObject() : nullptr;
}

void TransitionPlayer::begin(bool forward) {
    forward_ = forward;
    elapsed_ = 0.0f;
    // Clearing the flags lets a restarted run write steps that an earlier run had already
    // completed.
    stepDone_.assign(steps.size(), 0);
    playing_ = true;
    world().requestFrame();
    if (!isActiveAndEnabled() || world().fastMode()) {
        // Here onFinished is invoked before begin returns, so a caller must have its listeners and
        // slots in place first.
        finish();
        return;
    }
    // Shows the opening pose without waiting for an update. A timeline of zero length is applied
    // here too, but finishes in the next late update.
    applyAt(0.0f);
}

void TransitionPlayer::stop() { playing_ = false; }

void TransitionPlayer::onDisable() { playing_ = false; }

void TransitionPlayer::onLateUpdate() {
    if (!playing_) return;
    world().requestFrame();
    const Time& time = world().time();
    elapsed_ += unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    if (elapsed_ >= length()) {
        finish();
        return;
    }
    applyAt(elapsed_);
}

void TransitionPlayer::finish() {
    applyAt(length());
    // Cleared before the event, so a listener that begins a new run does not have it switched off
    // on return.
    playing_ = false;
    onFinished.invoke();
}

// A backward run plays the timeline in reverse: at run time t it shows the forward timeline at
// length - t, so each step runs from its end value back to its start with its curve mirrored.
void TransitionPlayer::applyAt(float runTime) {
    const float total = length();
    const float at = forward_ ? runTime : total - runTime;
    // If steps were added or removed during a run, the flags no longer match them and all start
    // again as not done.
    if (stepDone_.size() != steps.size()) stepDone_.assign(steps.size(), 0);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (stepDone_[i]) continue;
        const TransitionStep& step = steps[i];
        const float start = std::max(step.delay, 0.0f);
        const float end = start + (isInstant(step) ? 0.0f : step.duration);
        // With length 1 and a step from 0.25 to 0.75, a backward run reaches the step's end at run
        // time 0.25. At run time 0.4 the position is 0.6 and u is 0.7, and the step is done at run
        // time 0.75.
        const bool begun = forward_ ? at >= start : at <= end;
        if (!begun) continue;
        float u;
        if (isInstant(step)) u = forward_ ? 1.0f : 0.0f;
        else u = std::clamp((at - start) / step.duration, 0.0f, 1.0f);
        applyStep(step, ease(step.ease, u));
        // Marked done only after its last value is written, even when one long frame jumps over
        // the whole step. From then on the run leaves the property alone, free for a later step to
        // write.
        if (forward_ ? at >= end : at <= start) stepDone_[i] = 1;
    }
}

void TransitionPlayer::applyStep(const TransitionStep& step, float progress) {
    Object* target = resolveTarget(step);
    if (!target) return;
    const Vec3 value = lerp(step.from, step.to, progress);
    switch (step.property) {
        case TransitionProperty::Position:
            if (GameObject* o = objectOf(target)) o->transform().setPosition(value);
            break;
        case TransitionProperty::LocalPosition:
            if (GameObject* o = objectOf(target)) o->transform().localPosition = value;
            break;
        case TransitionProperty::Rotation:
            if (GameObject* o = objectOf(target)) o->transform().localEulerAngles = value;
            break;
        case TransitionProperty::Scale:
            if (GameObject* o = objectOf(target)) o->transform().localScale = value;
            break;
        case TransitionProperty::Alpha:
            if (Object* c = ColorAccess::resolveTarget(*target)) {
                const ColorAccess* access = ColorAccess::find(*c);
                access->set(*c, step.colorProperty, access->get(*c, step.colorProperty).withAlpha(value.x));
            }
            break;
        case TransitionProperty::Color:
            if (Object* c = ColorAccess::resolveTarget(*target))
                ColorAccess::find(*c)->set(*c, step.colorProperty, Color::lerp(step.fromColor, step.toColor, progress));
            break;
        case TransitionProperty::Active:
            // An Active step gets its progress from the direction: forward takes to.x and backward
            // from.x. With from.x 0 and to.x 1, a forward run shows the object and a backward one
            // hides it.
            if (GameObject* o = objectOf(target)) o->SetActive((progress >= 0.5f ? step.to.x : step.from.x) > 0.5f);
            break;
    }
}

}  // namespace engine
