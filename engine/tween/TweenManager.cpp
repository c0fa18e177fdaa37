/*
 * Runs tweens as pooled records that share one path. start() takes a spare or new record and
 * resets it, the TweenRef setters adjust it, and once a frame onLateUpdate() hands it to
 * advance(), which counts down the delay, captures the start value and has apply() write the
 * blended value to a transform, a colour or a callback. Ending a tween only sets a flag; compact()
 * later moves flagged records behind the live ones. liveCount_ splits live records from spares,
 * and advancing_ makes cancels leave the compaction to the loop that is walking the records.
 */
#include "engine/tween/TweenManager.h"

#include <cmath>
#include <utility>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/tween/ColorAccess.h"

namespace engine {
namespace {

// Transform kinds need a game object and colour kinds an object with a colour registration; the
// kinds from kFloat on write to no object, so their target is at most an owner. The header does
// not know this enum, which is why start() takes an int and the record keeps a uint8_t.
enum Kind : uint8_t {
    kMoveWorld, kMoveLocal, kRotateLocal, kRotateWorld, kScale, kAlpha, kColor,
    kFloat, kVec2, kVec3, kColorValue, kDelay,
};

// Bit 1 is x, 2 is y and 4 is z, as masked() tests them.
constexpr uint8_t kAllAxes = 7;

void store(float out[4], Vec3 v) { out[0] = v.x; out[1] = v.y; out[2] = v.z; out[3] = 0.0f; }
void store(float out[4], Color c) { out[0] = c.r; out[1] = c.g; out[2] = c.b; out[3] = c.a; }
Vec3 vec3Of(const float v[4]) { return {v[0], v[1], v[2]}; }
Color colorOf(const float v[4]) { return {v[0], v[1], v[2], v[3]}; }

// Brings an angle difference into -180..180 so that a rotation goes the shorter way. From 350 to
// 10 the difference is -340; fmod keeps the sign, and adding 360 gives 20.
float wrap180(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

bool isRotation(uint8_t kind) { return kind == kRotateLocal || kind == kRotateWorld; }

// Maps a component to the game object that holds it. Colour tweens usually store a component as
// their target, and this is how cancel() and isTweening() by game object still find them. Null, or
// an object of another sort, gives nullptr.
GameObject* objectOf(Object* object) {
    if (!object) return nullptr;
    if (object->type().isA(GameObject::staticType())) return static_cast<GameObject*>(object);
    if (auto* component = dynamic_cast<Component*>(object)) return &component->gameObject();
    return nullptr;
}

// Takes the unselected axes from the current value, so a moveX and a moveY on one object can run
// together without overwriting each other.
Vec3 masked(Vec3 current, Vec3 wanted, uint8_t mask) {
    return {(mask & 1) ? wanted.x : current.x, (mask & 2) ? wanted.y : current.y, (mask & 4) ? wanted.z : current.z};
}

}  // namespace

// ---- TweenRef -------------------------------------------------------------------------------

detail::TweenRecord* TweenRef::record() const {
    // index_ is only a first guess, because compact() may have moved the record since; the id
    // decides, with a scan when the guess misses. The bound against liveCount_ matters as well,
    // since a spare keeps its old id until it is reused.
    if (!manager_) return nullptr;
    auto& records = manager_->records_;
    if (index_ < manager_->liveCount_ && records[index_]->id == id_)
        return records[index_]->ended ? nullptr : records[index_].get();
    for (size_t i = 0; i < manager_->liveCount_; ++i)
        if (records[i]->id == id_) return records[i]->ended ? nullptr : records[i].get();
    return nullptr;
}

TweenRef& TweenRef::setEase(Ease curve) {
    if (auto* r = record()) r->curve = curve;
    return *this;
}

TweenRef& TweenRef::setDelay(float seconds) {
    // The delay is spent once the tween has started, so a later change is ignored. A negative
    // delay counts as none.
    if (auto* r = record(); r && !r->started) r->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

// Replaces an earlier callback. delayedCall() keeps its own callback in the same field, so calling
// this on its handle replaces the delayed call itself.
TweenRef& TweenRef::setOnComplete(std::function<void()> callback) {
    if (auto* r = record()) r->onComplete = std::move(callback);
    return *this;
}

TweenRef& TweenRef::setLoops(int count, bool pingPong) {
    if (auto* r = record()) {
        // Any negative count becomes -1, which advance() never counts down, and 0 is treated as a
        // single run.
        r->loopsLeft = count < 0 ? -1 : (count == 0 ? 1 : count);
        r->pingPong = pingPong;
    }
    return *this;
}

TweenRef& TweenRef::setUnscaledTime(bool unscaled) {
    // The choice covers the delay too, because advance() receives one time step for both.
    if (auto* r = record()) r->unscaled = unscaled;
    return *this;
}

TweenRef& TweenRef::setFrom(Vec3 from) {
    if (auto* r = record()) {
        store(r->from, from);
        // apply() reads alpha from slot 3, which store() has just set to zero, so x is copied
        // there: setFrom({0.25, 0, 0}) gives from[3] = 0.25.
        if (r->kind == kAlpha) r->from[3] = from.x;
        r->hasFrom = true;
    }
    return *this;
}

TweenRef& TweenRef::setFrom(Color from) {
    if (auto* r = record()) {
        store(r->from, from);
        r->hasFrom = true;
    }
    return *this;
}

// ---- starting -------------------------------------------------------------------------------

TweenManager::~TweenManager() = default;

TweenManager::Record& TweenManager::start(int kind, Object* target, float duration) {
    // A window that sleeps while nothing moves wakes for the tween's frames.
    world_.requestFrame();
    // The pool grows only when there is no spare. The record is held by pointer, so growing the
    // vector leaves references to other records valid, even inside a callback.
    if (liveCount_ == records_.size()) records_.push_back(std::make_unique<Record>());
    Record& r = *records_[liveCount_++];
    // A spare still carries the state of its last tween, so every field has to be set again here.
    // A field added to TweenRecord needs its reset in this block.
    r.id = nextId_++;
    r.kind = static_cast<uint8_t>(kind);
    r.axisMask = kAllAxes;
    r.curve = Ease::Linear;
    r.unscaled = false;
    r.pingPong = false;
    r.started = false;
    r.hasFrom = false;
    // Kept apart from the handle so that advance() can tell a tween that never had a target from
    // one whose target is gone.
    r.hasTarget = target != nullptr;
    r.ended = false;
    r.target = target ? target->handle() : ObjectHandle{};
    for (int i = 0; i < 4; ++i) r.from[i] = r.to[i] = 0.0f;
    // A zero or negative duration becomes 0, which advance() handles as a run that is over in one
    // step.
    r.duration = duration > 0.0f ? duration : 0.0f;
    r.delay = 0.0f;
    r.elapsed = 0.0f;
    r.loopsLeft = 1;
    r.backwards = false;
    r.property.clear();
    r.onFloat = nullptr;
    r.onVec2 = nullptr;
    r.onVec3 = nullptr;
    r.onColor = nullptr;
    r.onComplete = nullptr;
    return r;
}

TweenRef TweenManager::refTo(const Record& record) {
    // A record just started is the last live one.
    return TweenRef(this, record.id, static_cast<uint32_t>(liveCount_ - 1));
}

// A tween of all three components of a transform property.
TweenRef TweenManager::startVector(int kind, GameObject& target, Vec3 to, float duration) {
    Record& r = start(kind, &target, duration);
    store(r.to, to);
    return refTo(r);
}

// A tween of one component (0 x, 1 y, 2 z); the others are left to whatever else moves them.
TweenRef TweenManager::startAxis(int kind, GameObject& target, int axis, float to, float duration) {
    Record& r = start(kind, &target, duration);
    r.to[axis] = to;
    // `axis` must be 0, 1 or 2, as it also indexes to[]. Axis 2 gives 1 << 2 = 4, the z bit.
    r.axisMask = static_cast<uint8_t>(1u << axis);
    return refTo(r);
}

TweenRef TweenManager::move(GameObject& target, Vec3 to, float duration) {
    return startVector(kMoveWorld, target, to, duration);
}

TweenRef TweenManager::moveX(GameObject& target, float to, float duration) {
    return startAxis(kMoveWorld, target, 0, to, duration);
}

TweenRef TweenManager::moveY(GameObject& target, float to, float duration) {
    return startAxis(kMoveWorld, target, 1, to, duration);
}

TweenRef TweenManager::moveLocal(GameObject& target, Vec3 to, float duration) {
    return startVector(kMoveLocal, target, to, duration);
}

TweenRef TweenManager::moveLocalX(GameObject& target, float to, float duration) {
    return startAxis(kMoveLocal, target, 0, to, duration);
}

TweenRef TweenManager::moveLocalY(GameObject& target, float to, float duration) {
    return startAxis(kMoveLocal, target, 1, to, duration);
}

TweenRef TweenManager::rotateZ(GameObject& target, float toDegrees, float duration) {
    return startAxis(kRotateLocal, target, 2, toDegrees, duration);
}

TweenRef TweenManager::rotateLocal(GameObject& target, Vec3 toEuler, float duration) {
    return startVector(kRotateLocal, target, toEuler, duration);
}

TweenRef TweenManager::rotate(GameObject& target, Vec3 toEuler, float duration) {
    return startVector(kRotateWorld, target, toEuler, duration);
}

TweenRef TweenManager::scale(GameObject& target, Vec3 to, float duration) {
    return startVector(kScale, target, to, duration);
}

TweenRef TweenManager::alpha(Object& target, float to, float duration) {
    // The component found is what gets stored, so the tween ends quietly when that component goes,
    // even if its game object lives on.
    Object* resolved = ColorAccess::resolveTarget(target);
    Record& r = start(kAlpha, resolved ? resolved : &target, duration);
    r.to[3] = to;
    return refTo(r);
}

TweenRef TweenManager::color(Object& target, Color to, float duration, std::string_view property) {
    Object* resolved = ColorAccess::resolveTarget(target);
    Record& r = start(kColor, resolved ? resolved : &target, duration);
    store(r.to, to);
    // The name is copied because the tween outlives the caller's string_view. It has to come after
    // start(), which clears the field.
    r.property.assign(property);
    return refTo(r);
}

TweenRef TweenManager::value(float from, float to, float duration, std::function<void(float)> onUpdate) {
    Record& r = start(kFloat, nullptr, duration);
    r.from[0] = from;
    r.to[0] = to;
    // Both ends are given, so advance() has no start value to capture. Without a target the tween
    // runs until it completes or is cancelled by id or by cancelAll().
    r.hasFrom = true;
    r.onFloat = std::move(onUpdate);
    return refTo(r);
}

TweenRef TweenManager::value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> onUpdate) {
    Record& r = start(kVec2, nullptr, duration);
    store(r.from, Vec3(from));
    store(r.to, Vec3(to));
    r.hasFrom = true;
    r.onVec2 = std::move(onUpdate);
    return refTo(r);
}

TweenRef TweenManager::value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onUpdate) {
    Record& r = start(kVec3, nullptr, duration);
    store(r.from, from);
    store(r.to, to);
    r.hasFrom = true;
    r.onVec3 = std::move(onUpdate);
    return refTo(r);
}

TweenRef TweenManager::value(Color from, Color to, float duration, std::function<void(Color)> onUpdate) {
    Record& r = start(kColorValue, nullptr, duration);
    store(r.from, from);
    store(r.to, to);
    r.hasFrom = true;
    r.onColor = std::move(onUpdate);
    return refTo(r);
}

namespace {
// Ties a value tween to an owner after it was started. The kind stays a value kind, so apply()
// never writes to the owner; the handle only serves the liveness check in advance() and the
// lookups by game object.
template <class Ref, class Record>
Ref owned(Ref ref, Record* record, GameObject& owner) {
    if (record) {
        record->target = owner.handle();
        record->hasTarget = true;
    }
    return ref;
}
}  // namespace

TweenRef TweenManager::value(GameObject& owner, float from, float to, float duration, std::function<void(float)> onUpdate) {
    TweenRef ref = value(from, to, duration, std::move(onUpdate));
    // The record is fetched here because TweenRef::record() is private and open to TweenManager
    // alone, not to the free helper.
    return owned(ref, ref.record(), owner);
}

TweenRef TweenManager::value(GameObject& owner, Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> onUpdate) {
    TweenRef ref = value(from, to, duration, std::move(onUpdate));
    return owned(ref, ref.record(), owner);
}

TweenRef TweenManager::value(GameObject& owner, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onUpdate) {
    TweenRef ref = value(from, to, duration, std::move(onUpdate));
    return owned(ref, ref.record(), owner);
}

TweenRef TweenManager::value(GameObject& owner, Color from, Color to, float duration, std::function<void(Color)> onUpdate) {
    TweenRef ref = value(from, to, duration, std::move(onUpdate));
    return owned(ref, ref.record(), owner);
}

TweenRef TweenManager::delayedCall(float seconds, std::function<void()> callback) {
    // With no duration, the first step after the delay finds the run over, apply() does nothing
    // for this kind, and the tween completes, which calls `callback` as its on-complete.
    Record& r = start(kDelay, nullptr, 0.0f);
    r.delay = seconds > 0.0f ? seconds : 0.0f;
    r.onComplete = std::move(callback);
    return refTo(r);
}

// ---- queries --------------------------------------------------------------------------------

bool TweenManager::isTweening(int id) const {
    for (size_t i = 0; i < liveCount_; ++i)
        if (records_[i]->id == id) return !records_[i]->ended;
    return false;
}

bool TweenManager::isTweening(const GameObject& target) const {
    for (size_t i = 0; i < liveCount_; ++i) {
        const Record& r = *records_[i];
        // A target that is gone resolves to null and so matches no object.
        if (!r.ended && r.hasTarget && objectOf(Object::resolve(r.target)) == &target) return true;
    }
    return false;
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (size_t i = 0; i < liveCount_; ++i) n += records_[i]->ended ? 0 : 1;
    return n;
}

size_t TweenManager::endingCount() const {
    size_t n = 0;
    // The condition of ?: is the whole `ended || loopsLeft < 0`, so both ended and endless tweens
    // add 0.
    for (size_t i = 0; i < liveCount_; ++i) n += records_[i]->ended || records_[i]->loopsLeft < 0 ? 0 : 1;
    return n;
}

void TweenManager::finishAll() {
    // On-complete calls may start tweens, which then end in the next round; a callback that
    // starts its own successor for ever is cut off rather than hanging the caller.
    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds; ++round) {
        bool any = false;
        advancing_ = true;
        // Fixed before the walk, so tweens started by callbacks lie beyond it and are left to the
        // next round.
        const size_t count = liveCount_;
        for (size_t i = 0; i < count; ++i) {
            Record& r = *records_[i];
            if (r.ended || r.loopsLeft < 0) continue;
            any = true;
            // Time enough for the delay and every run left; a zero-length run takes one step each.
            const float rest = r.delay + r.duration * static_cast<float>(r.loopsLeft) + 1.0f;
            Step step = Step::Running;
            // For a delay of 0.5 and three runs of 2 seconds, `rest` is 0.5 + 6 + 1 = 7.5, and one
            // call plays all three. The repeats serve zero-length runs, since advance() returns
            // after each of those.
            for (int k = 0; step == Step::Running && k <= r.loopsLeft + 1; ++k) step = advance(r, rest);
            // A tween that still has runs left stays live and is taken up again in the next round.
            if (step == Step::Running) continue;
            r.ended = true;
            if (step == Step::Completed && r.onComplete) {
                std::function<void()> done = std::move(r.onComplete);
                done();
            }
        }
        advancing_ = false;
        compact();
        if (!any) return;
    }
}

void TweenManager::cancel(int id) {
    for (size_t i = 0; i < liveCount_; ++i)
        if (records_[i]->id == id) records_[i]->ended = true;
    // While records are being walked the cancel only sets the flag: compacting now would swap
    // records under the loop's index. The loop compacts when it is done.
    if (!advancing_) compact();
}

void TweenManager::cancel(const GameObject& target) {
    for (size_t i = 0; i < liveCount_; ++i) {
        Record& r = *records_[i];
        if (r.hasTarget && objectOf(Object::resolve(r.target)) == &target) r.ended = true;
    }
    if (!advancing_) compact();
}

void TweenManager::cancelAll() {
    for (size_t i = 0; i < liveCount_; ++i) records_[i]->ended = true;
    if (!advancing_) compact();
}

// Keeps start order; ended records become spares whose callback storage is reused.
void TweenManager::compact() {
    size_t write = 0;
    for (size_t i = 0; i < liveCount_; ++i) {
        if (records_[i]->ended) continue;
        // Swapping keeps the ended record in the pool. With A, ended B and C, C moves to slot 1
        // and B to slot 2, and liveCount_ becomes 2; a TweenRef to C now holds an old index and
        // finds it by id.
        if (write != i) std::swap(records_[write], records_[i]);
        ++write;
    }
    for (size_t i = write; i < liveCount_; ++i) {
        Record& spare = *records_[i];
        // Clearing the callbacks releases what they captured now, not when the spare is next used.
        spare.onFloat = nullptr;
        spare.onVec2 = nullptr;
        spare.onVec3 = nullptr;
        spare.onColor = nullptr;
        spare.onComplete = nullptr;
    }
    liveCount_ = write;
}

// ---- advancing ------------------------------------------------------------------------------

void TweenManager::capture(Record& r) {
    Object* target = r.hasTarget ? Object::resolve(r.target) : nullptr;
    GameObject* object = objectOf(target);
    switch (r.kind) {
        case kMoveWorld: store(r.from, object->transform().position()); break;
        case kMoveLocal: store(r.from, object->transform().localPosition); break;
        case kRotateLocal: store(r.from, object->transform().localEulerAngles); break;
        case kRotateWorld: store(r.from, object->transform().eulerAngles()); break;
        case kScale: store(r.from, object->transform().localScale); break;
        case kAlpha:
        case kColor:
            if (const ColorAccess* access = ColorAccess::find(*target)) {
                store(r.from, access->get(*target, r.property));
            } else {
                // An object without a colour registration has nothing to read, and apply() will
                // not write to it either.
                store(r.from, Color::white());
            }
            break;
        default: break;
    }
}

// `p` is eased progress and may leave 0..1 on back and elastic curves, so values can pass the
// target on the way.
void TweenManager::apply(Record& r, float p) {
    const bool atEnd = p == 1.0f;
    float v[4];
    // A run's end is its target exactly: from + (to - from) need not round back to `to`, and a
    // piece that lands a hair off its cell would differ from the same move played in fast mode.
    for (int i = 0; i < 4; ++i) v[i] = atEnd ? r.to[i] : r.from[i] + (r.to[i] - r.from[i]) * p;
    // From 0 to 370 degrees the wrapped difference is 10, so halfway shows 5. The end is left out,
    // so the last write is the 370 that was asked for.
    if (isRotation(r.kind) && !atEnd) {
        for (int i = 0; i < 3; ++i) v[i] = r.from[i] + wrap180(r.to[i] - r.from[i]) * p;
    }
    Object* target = r.hasTarget ? Object::resolve(r.target) : nullptr;
    GameObject* object = objectOf(target);
    switch (r.kind) {
        case kMoveWorld:
            object->transform().setPosition(masked(object->transform().position(), vec3Of(v), r.axisMask));
            break;
        case kMoveLocal:
            object->transform().localPosition = masked(object->transform().localPosition, vec3Of(v), r.axisMask);
            break;
        case kRotateLocal:
            object->transform().localEulerAngles = masked(object->transform().localEulerAngles, vec3Of(v), r.axisMask);
            break;
        case kRotateWorld:
            object->transform().setEulerAngles(masked(object->transform().eulerAngles(), vec3Of(v), r.axisMask));
            break;
        case kScale:
            object->transform().localScale = masked(object->transform().localScale, vec3Of(v), r.axisMask);
            break;
        case kAlpha:
            // The colour is read afresh on each write and only its alpha replaced, so a colour
            // tween or other code can change red, green and blue meanwhile.
            if (const ColorAccess* access = ColorAccess::find(*target))
                access->set(*target, r.property, access->get(*target, r.property).withAlpha(v[3]));
            break;
        case kColor:
            if (const ColorAccess* access = ColorAccess::find(*target)) access->set(*target, r.property, colorOf(v));
            break;
        case kFloat:
            if (r.onFloat) r.onFloat(v[0]);
            break;
        case kVec2:
            if (r.onVec2) r.onVec2({v[0], v[1]});
            break;
        case kVec3:
            if (r.onVec3) r.onVec3(vec3Of(v));
            break;
        case kColorValue:
            if (r.onColor) r.onColor(colorOf(v));
            break;
        default: break;
    }
}

// Moves one tween on by `dt`. Running means call again, Completed asks the caller to run
// on-complete, and Quiet means the target is gone. The caller sets `ended` and makes the call.
TweenManager::Step TweenManager::advance(Record& r, float dt) {
    if (r.hasTarget && !Object::resolve(r.target)) return Step::Quiet;
    if (!r.started) {
        if (r.delay > 0.0f) {
            // Until the tween starts, `elapsed` counts the delay. Time left over goes to the first
            // run: with a delay of 0.5, 0.48 waited and a step of 0.05, the run starts 0.03 in.
            r.elapsed += dt;
            if (r.elapsed < r.delay) return Step::Running;
            dt = r.elapsed - r.delay;
            r.elapsed = 0.0f;
            r.delay = 0.0f;
        }
        if (!r.hasFrom) capture(r);
        r.started = true;
    }
    r.elapsed += dt;
    // A run may end and the next begin within one frame; zero-length runs take one frame each.
    // Each frame shows one value: a run that ends on the frame's boundary shows its end.
    bool endShown = false;
    // With a duration of 0.25, 0.2 elapsed and a step of 0.1, the run shows its end and the next
    // begins 0.05 in, at u = 0.2. A zero duration always returns from inside the loop, so the
    // division below never sees it.
    while (r.duration <= 0.0f || r.elapsed >= r.duration) {
        // A backward run ends where the forward one began, so its last value is `from`.
        apply(r, r.backwards ? 0.0f : 1.0f);
        // An endless tween stays at -1 and so never reaches the 0 that completes it.
        if (r.loopsLeft > 0) --r.loopsLeft;
        if (r.loopsLeft == 0) return Step::Completed;
        if (r.pingPong) r.backwards = !r.backwards;
        if (r.duration <= 0.0f) {
            r.elapsed = 0.0f;
            return Step::Running;
        }
        r.elapsed -= r.duration;
        endShown = true;
    }
    // With exactly nothing left over, going on would draw the next run's first value over the end
    // just shown.
    if (endShown && r.elapsed <= 0.0f) return Step::Running;
    const float u = r.elapsed / r.duration;
    // A backward run mirrors time before easing, so it retraces the forward curve: at u = 0.2 it
    // shows ease(0.8).
    apply(r, r.backwards ? ease(r.curve, 1.0f - u) : ease(r.curve, u));
    return Step::Running;
}

void TweenManager::onLateUpdate(World& world) {
    if (world.fastMode()) {
        finishAll();
        return;
    }
    const float scaled = world.time().deltaTime;
    const float unscaled = world.time().unscaledDeltaTime;
    advancing_ = true;
    // Tweens started by callbacks in this walk are appended past `count` and first advance in the
    // next frame.
    const size_t count = liveCount_;
    for (size_t i = 0; i < count; ++i) {
        Record& r = *records_[i];
        if (r.ended) continue;
        const Step step = advance(r, r.unscaled ? unscaled : scaled);
        if (step == Step::Running) continue;
        // Set before the callback runs, so inside it isTweening() no longer counts this tween and
        // its TweenRef setters do nothing.
        r.ended = true;
        if (step == Step::Completed && r.onComplete) {
            // Moved to a local so that the function being called does not live in the pooled
            // record, and its captures are freed right after the call.
            std::function<void()> done = std::move(r.onComplete);
            done();
        }
    }
    advancing_ = false;
    compact();
    // start() asks for a frame only once, so the request is repeated here for as long as a tween
    // is live, one still in its delay included.
    if (activeCount() > 0) world.requestFrame();
}

}  // namespace engine
