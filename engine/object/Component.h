#pragma once
// A behaviour or piece of data attached to a game object. Lifecycle, in order:
//   onCreate   once, when its object is first active in the hierarchy (all refs already resolved)
//   onEnable   each time it becomes enabled while its object is active
//   onStart    once, before its first onUpdate
//   onUpdate / onFixedUpdate / onLateUpdate   while enabled and active
//   onDisable  each time it stops being enabled or its object is deactivated
//   onDestroy  once, when it or its object is destroyed (only if onCreate ran)
// Deactivating the object also drops the routines its components started (onRoutinesDropped).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

// Names a running routine so that it can be stopped on its own.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class Component : public Object {
    HL_OBJECT(Component)
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: the component receives frame calls.
    bool isActiveAndEnabled() const { return running_; }
    bool hasStarted() const { return started_; }
    bool hasCreated() const { return created_; }

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    // Lifecycle hooks; see the header comment.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Called after deactivation dropped routines of this component, so it can undo state that a
    // dropped routine would have restored (an animation flag, a transition in progress).
    virtual void onRoutinesDropped() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;   // the authored/user flag
    bool created_ = false;  // onCreate ran
    bool running_ = false;  // onEnable ran and onDisable has not
    bool started_ = false;
    bool destroyed_ = false;
    int hookSlots_[3] = {-1, -1, -1};  // index in the world's update, late and fixed lists
    uint32_t liveRoutines_ = 0;        // routines it started that have not ended
};

}  // namespace engine

#include "engine/object/GameObject.h"

template <class T>
T* engine::Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
