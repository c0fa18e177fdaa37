#pragma once
// Move, rotate, scale, colour/alpha and value tweens, advanced once a frame in the services'
// onLateUpdate (after components' onLateUpdate), on scaled time unless a tween asks for wall
// time. Typical use:
//
//   auto& tweens = world.service<engine::TweenManager>();
//   int id = tweens.moveLocal(object, {1, 2, 0}, 0.2f).setEase(engine::Ease::InOutBack).id();
//   tweens.value(segment, 0.0f, 1.0f, 0.3f, [&](float w) { line.widthMultiplier = w; });
//   if (tweens.isTweening(id)) tweens.cancel(id);
//
// Rules:
// - The easing is Linear unless setEase says otherwise.
// - Several tweens on one property all run; the one started last writes last each frame, so a
//   new fade toward another target takes over from a running one without cancelling it.
// - A tween starts from the value its property has when its delay ends, unless setFrom says
//   otherwise; it ends exactly on its target value, then calls its on-complete callback.
// - A tween created during a frame advances by that frame's time in the same frame's tween step
//   (tweens created from an on-complete callback start with the next frame).
// - A time scale of 0 holds scaled tweens; wall-time tweens go on.
// - A tween whose target (or owner) object is destroyed ends quietly: no on-complete call.
// - Rotations take the shorter way round on each axis and land exactly on the authored angles.
// - cancel() stops tweens without calling on-complete; finishAll() jumps them to their end.
// - Ids are positive, unique for the run, never reused. Tween records are pooled: once warm,
//   starting and advancing tweens does not allocate (callbacks keep to small captures).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/object/Object.h"
#include "engine/object/WorldService.h"
#include "engine/tween/Easing.h"

namespace engine {

class GameObject;
class TweenManager;

namespace detail {
// One running tween; records live in a pooled vector of the manager.
struct TweenRecord {
    int id = 0;
    uint8_t kind = 0;
    uint8_t axisMask = 7;        // which of x, y, z a transform tween drives
    Ease curve = Ease::Linear;
    bool unscaled = false;
    bool pingPong = false;
    bool started = false;        // delay over, start value captured
    bool hasFrom = false;        // start value given by setFrom
    bool hasTarget = false;
    bool ended = false;
    ObjectHandle target;         // transform/colour target, or the owner of a value tween
    float from[4] = {0, 0, 0, 0};
    float to[4] = {0, 0, 0, 0};
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;        // time into the current run
    int loopsLeft = 1;           // runs still to play, this one included; -1: forever
    bool backwards = false;      // this run goes from `to` to `from` (ping-pong)
    std::string property;        // colour property name
    std::function<void(float)> onFloat;
    std::function<void(Vec2)> onVec2;
    std::function<void(Vec3)> onVec3;
    std::function<void(Color)> onColor;
    std::function<void()> onComplete;
};
}  // namespace detail

// A handle to set up a tween just started; setters return the handle for chaining. Setting up a
// tween that has already ended does nothing.
class TweenRef {
public:
    int id() const { return id_; }
    TweenRef& setEase(Ease curve);
    TweenRef& setDelay(float seconds);
    TweenRef& setOnComplete(std::function<void()> callback);
    // Runs the tween `count` times in all (-1: until cancelled); with ping-pong every other run
    // goes back from the target to the start.
    TweenRef& setLoops(int count, bool pingPong = false);
    TweenRef& setUnscaledTime(bool unscaled = true);
    // Start value instead of the property's value when the delay ends. For float tweens (alpha,
    // single axes) only x is used; for colour tweens use the Color overload.
    TweenRef& setFrom(Vec3 from);
    TweenRef& setFrom(Color from);

private:
    friend class TweenManager;
    TweenRef(TweenManager* manager, int id, uint32_t index) : manager_(manager), id_(id), index_(index) {}
    detail::TweenRecord* record() const;
    TweenManager* manager_ = nullptr;
    int id_ = 0;
    uint32_t index_ = 0;
};

class TweenManager final : public WorldService {
public:
    explicit TweenManager(World& world) : world_(world) {}
    ~TweenManager() override;

    // ---- transforms (positions and angles in world units and degrees) -------------------------
    TweenRef move(GameObject& target, Vec3 to, float duration);        // world position
    TweenRef moveX(GameObject& target, float to, float duration);      // world x only
    TweenRef moveY(GameObject& target, float to, float duration);
    TweenRef moveLocal(GameObject& target, Vec3 to, float duration);   // local position
    TweenRef moveLocalX(GameObject& target, float to, float duration);
    TweenRef moveLocalY(GameObject& target, float to, float duration);
    TweenRef rotateZ(GameObject& target, float toDegrees, float duration);  // local z angle
    TweenRef rotateLocal(GameObject& target, Vec3 toEuler, float duration); // local Euler angles
    TweenRef rotate(GameObject& target, Vec3 toEuler, float duration);      // world Euler angles
    TweenRef scale(GameObject& target, Vec3 to, float duration);            // local scale

    // ---- colours (see ColorAccess.h) ----------------------------------------------------------
    // `target` is a component with a colour registration, or a game object (its first such
    // component). A target without one gives a tween that only waits out its time.
    TweenRef alpha(Object& target, float to, float duration);
    TweenRef color(Object& target, Color to, float duration, std::string_view property = {});

    // ---- values -------------------------------------------------------------------------------
    // `onUpdate` receives the eased value every frame, the exact `to` last. With an `owner` the
    // tween ends quietly when the owner is destroyed, and cancel(owner) stops it.
    TweenRef value(float from, float to, float duration, std::function<void(float)> onUpdate);
    TweenRef value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> onUpdate);
    TweenRef value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onUpdate);
    TweenRef value(Color from, Color to, float duration, std::function<void(Color)> onUpdate);
    TweenRef value(GameObject& owner, float from, float to, float duration, std::function<void(float)> onUpdate);
    TweenRef value(GameObject& owner, Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> onUpdate);
    TweenRef value(GameObject& owner, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onUpdate);
    TweenRef value(GameObject& owner, Color from, Color to, float duration, std::function<void(Color)> onUpdate);
    // Waits, then calls `callback` (a tween of nothing).
    TweenRef delayedCall(float seconds, std::function<void()> callback);

    // ---- queries ------------------------------------------------------------------------------
    bool isTweening(int id) const;
    // Any running tween whose target or owner is this object (or one of its components).
    bool isTweening(const GameObject& target) const;
    bool isTweening() const { return activeCount() > 0; }
    void cancel(int id);
    void cancel(const GameObject& target);
    void cancelAll();
    size_t activeCount() const;
    // Running tweens that end by themselves (every one but those that loop forever).
    size_t endingCount() const;
    // Brings every tween that ends by itself to its end now, on-complete calls included, and
    // those the calls start too; tweens that loop forever go on. For fast mode (World::fastMode).
    void finishAll();

    void onLateUpdate(World& world) override;

private:
    World& world_;
    friend class TweenRef;
    using Record = detail::TweenRecord;
    Record& start(int kind, Object* target, float duration);
    TweenRef refTo(const Record& record);
    TweenRef startVector(int kind, GameObject& target, Vec3 to, float duration);
    TweenRef startAxis(int kind, GameObject& target, int axis, float to, float duration);
    enum class Step { Running, Completed, Quiet };
    Step advance(Record& record, float dt);
    void capture(Record& record);
    void apply(Record& record, float progress);

    void compact();

    // Running tweens in start order, then spares. Records stay where they are while callbacks
    // run (a callback may start tweens and grow the pool).
    std::vector<std::unique_ptr<Record>> records_;
    size_t liveCount_ = 0;  // records_[0, liveCount_) are in use
    int nextId_ = 1;
    bool advancing_ = false;
};

}  // namespace engine
