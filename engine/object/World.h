#pragma once
// The world: every object, the frame loop, routines, time, services and scene loading.
// `frame(dt)` is the whole loop:
//   1. services' onFrameBegin (input)
//   2. fixed steps due (0.02 s of scaled time each): onFixedUpdate, then routines on FixedStep
//   3. onStart for components not yet started, then onUpdate
//   4. routines waiting for the next frame or whose Seconds have run out
//   5. onLateUpdate, then services' onLateUpdate (tweens)
//   6. services' onRender
//   7. routines waiting for the end of the frame
//   8. objects destroyed during the frame go; a scene load that is ready replaces the scene
//   9. services' onFrameEnd (the store is written if it changed)
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/PerWorld.h"
#include "engine/object/SceneSource.h"
#include "engine/object/WorldService.h"
#include "engine/routine/Routine.h"

namespace engine {

// Progress of an asynchronous scene load.
struct SceneLoad {
    std::string sceneName;
    bool isDone = false;
    bool failed = false;
    std::string error;
    float progress = 0.0f;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One frame of `unscaledDeltaSeconds` wall time.
    void frame(float unscaledDeltaSeconds);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }

    // Objects. A new object is active and placed as a root (or under `parent`).
    GameObject& createGameObject(std::string name, GameObject* parent = nullptr);
    // An object outside the tree: components added to it see no lifecycle calls until attach().
    // Used by loading and cloning so that fields and references are set before onCreate.
    GameObject& createDetached(std::string name);
    void attach(GameObject& object, GameObject* parent = nullptr);

    // Copies an object tree: reflected fields are copied, references into the copied tree point
    // to the copies. The copy is placed under `parent` (or as a root) and activated.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vec3 position, Vec3 eulerAngles, GameObject* parent = nullptr);
    // Copies the tree without attaching it (see createDetached).
    GameObject& cloneDetached(const GameObject& original);

    // Deferred to the end of the frame (step 8).
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // At once; for tearing down and for tools. Not to be called on an object whose code is running.
    void DestroyImmediate(GameObject& object);

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Root by name, or path "root/child".
    GameObject* find(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : roots_) root->GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots_)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // Scenes.
    void setSceneSource(std::unique_ptr<SceneSource> source);
    SceneSource* sceneSource() const { return sceneSource_.get(); }
    // The old scene stays until the new one is ready; it is replaced at the end of a frame.
    std::shared_ptr<const SceneLoad> loadSceneAsync(const std::string& sceneName);
    // Replaces the scene at once (start-up, tools, tests). False with `error` when it fails.
    bool loadSceneNow(const std::string& sceneName, std::string* error = nullptr);
    const std::string& currentSceneName() const { return currentScene_; }
    bool isLoadingScene() const { return pendingLoad_ != nullptr; }

    // Services.
    template <class T>
    T& service() {
        const size_t id = serviceId<T>();
        if (id < servicesById_.size() && servicesById_[id]) return *static_cast<T*>(servicesById_[id]);
        static_assert(std::is_constructible_v<T, World&>,
                      "a service that is an interface must be installed before it is asked for");
        return install(std::make_unique<T>(*this));
    }
    template <class T>
    T* findService() const {
        const size_t id = serviceId<T>();
        return id < servicesById_.size() ? static_cast<T*>(servicesById_[id]) : nullptr;
    }
    // Installs (or replaces) the service of type T; `Interface` lets a backend be installed under
    // the interface type other code asks for.
    template <class T, class Interface = T>
    T& install(std::unique_ptr<T> service) {
        T& ref = *service;
        installAs(serviceId<Interface>(), std::unique_ptr<WorldService>(std::move(service)));
        return ref;
    }

    // The application asked to quit (the desktop shell and the CLI stop their loops).
    // Fast mode, for tools that search or replay many boards: nothing waits. Tweens and
    // transitions end as they begin, and code that spreads its work over frames does it in one
    // call; the results are the same, only the waiting is skipped.
    void setFastMode(bool fast) { fastMode_ = fast; }
    bool fastMode() const { return fastMode_; }

    // For a shell that sleeps while nothing goes on: how long until the world has something to
    // do. 0: the next frame is wanted now (something changes by itself, a routine waits for a
    // frame or a fixed step, a component is to start, an object to go, a scene to load); else
    // the seconds until the earliest routine waiting for time is due, or infinity when nothing is
    // pending and only input can change anything. Polls (PollNextFrame) ask for nothing.
    double secondsUntilDue() const;
    // Asks for the next frame. What changes the picture by itself (a tween, a transition,
    // particles, a fade, a glide) asks in each frame it is still changing, and when it starts.
    void requestFrame() { frameRequested_ = true; }
    // Asks for a frame once the scaled time reaches `scaledTime` (never while the time scale is
    // 0): for what polls (PollSeconds) but must still be seen at a moment of its own, such as a
    // level clock that counts on while the window sleeps. Several may be pending at once.
    void requestFrameAt(double scaledTime);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // The slot behind a `PerWorld` key (see PerWorld.h), made from `initial` on first use.
    void* perWorldSlot(uint32_t key, const perworld::SlotType& type, const void* initial);

    // Counters for tests and benchmarks.
    size_t runningComponentCount() const;
    size_t routineCount() const;

private:
    friend class GameObject;
    friend class Component;

    enum Hook { kUpdate, kLate, kFixed };

    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint64_t id = 0;
        WaitState wait;
        uint64_t waitFrame = 0;    // frame in which the wait began
        uint64_t waitFixed = 0;    // fixed step count when the wait began
        double resumeAt = 0.0;     // for seconds waits
        bool waitingInEndOfFrame = false;
        bool running = false;
        bool cancelled = false;
        bool dead = false;
        bool counted = false;      // counted in its owner's live routines
        uint32_t waitSerial = 0;   // which of its waits a waiting list's entry stands for
    };
    // A routine waiting for one kind of event, by its place in `routines_`; stale once the
    // routine has resumed (its serial moves on) or ended.
    struct Waiter {
        size_t index;
        uint32_t serial;
    };

    template <class T>
    static size_t serviceId() {
        static const size_t id = nextServiceId();
        return id;
    }
    static size_t nextServiceId();
    void installAs(size_t id, std::unique_ptr<WorldService> service);

    // Lifecycle plumbing used by GameObject and Component.
    void componentAdded(Component& component);
    void activateComponent(Component& component);
    void deactivateComponent(Component& component);
    void dropRoutinesOf(Component& component);
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(Component& owner, RoutineId id);
    void stopAllRoutines(Component& owner);
    void resumeRoutine(size_t index);
    void recordWait(RoutineEntry& entry);
    void forgetWait(RoutineEntry& entry);
    // Keeps the earliest times of a timed waiting list up to date as `entry` joins it.
    void noteTimedWaiter(size_t kind, const RoutineEntry& entry);
    void endRoutine(RoutineEntry& entry);
    void runRoutines(WaitKind kind);
    bool isDue(const RoutineEntry& entry, WaitKind pass) const;
    void retire(RoutineEntry& entry);
    void compactRoutines();
    void compactRunning();
    void removeFromHooks(Component& component);
    template <class Call>
    void callHook(Hook hook, Call call) {
        std::vector<Component*>& items = hooks_[hook].items;
        for (size_t i = 0; i < items.size(); ++i)
            if (Component* c = items[i]; c && c->started_) call(c);
    }
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& component);
    void runDestroyHooks(GameObject& object);
    void processDestroyQueue();
    void replaceScene(std::unique_ptr<PreparedScene> prepared, const std::string& sceneName);
    // Ownership lists know each object's place (GameObject::holderIndex_), so taking an object
    // out of one costs no search: the roots and children keep their order (the ones after it
    // move up), the detached list, whose order means nothing, fills the hole with its last.
    std::unique_ptr<GameObject> takeOwnership(GameObject& object);
    static void hold(std::vector<std::unique_ptr<GameObject>>& list, std::unique_ptr<GameObject> object);

    Time time_;
    Random random_;
    double fixedAccumulator_ = 0.0;
    bool inEndOfFrame_ = false;
    bool quitRequested_ = false;
    bool fastMode_ = false;

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> detached_;
    // Running components that override onUpdate, onLateUpdate and onFixedUpdate, in enable order;
    // a disabled one leaves a hole that is closed at the end of the frame.
    struct HookList {
        std::vector<Component*> items;
        bool hasHoles = false;
    };
    HookList hooks_[3];
    size_t runningCount_ = 0;
    std::vector<ObjectHandle> pendingStart_;
    // In the order they were started, which is the order every pass resumes them in.
    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    size_t waitingCount_[6] = {};  // suspended routines by WaitKind, to skip empty passes
    size_t pollCount_[6] = {};     // of which polls, which ask for no frame
    bool frameRequested_ = false;
    // Each pass looks only at the routines waiting for what it serves, and a pass for timed
    // waits not before the earliest of them is due, so sleeping routines cost nothing per frame.
    std::vector<Waiter> waiters_[6];
    std::vector<Waiter> dueScratch_;
    std::vector<Waiter> keptScratch_;
    double earliestDue_[6] = {};
    // The earliest of the timed waits that ask for a frame (PollSeconds do not), by WaitKind.
    double earliestAsking_[6] = {};
    std::vector<double> frameTimes_;  // requestFrameAt, not yet reached
    size_t deadRoutines_ = 0;      // ended entries not yet compacted away
    int routineDepth_ = 0;
    std::vector<ObjectHandle> destroyQueue_;

    std::vector<WorldService*> servicesById_;
    std::vector<std::unique_ptr<WorldService>> services_;

    friend class WorldScope;
    // Points perworld::currentTable at the current world's values.
    static void refreshCurrentTable();
    perworld::Table perWorld_;
    std::vector<const perworld::SlotType*> perWorldTypes_;

    std::unique_ptr<SceneSource> sceneSource_;
    std::shared_ptr<SceneLoad> pendingLoad_;
    std::unique_ptr<PreparedScene> preparedLoad_;
    std::string currentScene_;
};

}  // namespace engine
