/*
 * Runs one world: it owns the game objects, components, routines and services, and moves them all
 * forward in `frame()`. Each frame runs fixed steps, starts and updates, due routines, late
 * update, render and end-of-frame routines, then applies queued destruction and scene replacement,
 * and only then closes the gaps left in the hook and routine lists. Entry points that run game
 * hooks open a `WorldScope`, so `PerWorld` values resolve to this world. Destruction and start
 * queues hold handles, not pointers, so an object that has gone in the meantime is simply skipped.
 * Routines are addressed by index and serial because their vector can grow while one runs.
 */
#include "engine/object/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The innermost WorldScope of this thread, and the worlds made on this thread that are still
// alive (the newest answers when no scope is open).
thread_local World* scopedWorld = nullptr;
thread_local std::vector<World*> worldsMadeHere;

}  // namespace

namespace perworld {
constinit thread_local Table* currentTable = nullptr;
}  // namespace perworld

World* currentWorld() {
    if (scopedWorld) return scopedWorld;
    return worldsMadeHere.empty() ? nullptr : worldsMadeHere.back();
}

// Has to follow every change to `scopedWorld` or `worldsMadeHere`; otherwise `PerWorld::get()`
// would go on reading the table of the world that was current before.
void World::refreshCurrentTable() {
    World* world = currentWorld();
    perworld::currentTable = world ? &world->perWorld_ : nullptr;
}

WorldScope::WorldScope(World& world) : previous_(scopedWorld) {
    scopedWorld = &world;
    perworld::currentTable = &world.perWorld_;
}

WorldScope::~WorldScope() {
    // With scopes A then B nested, leaving B brings A back. Leaving A restores null, and then the
    // newest world made on this thread answers, so the table is worked out afresh instead of being
    // copied from `previous_`.
    scopedWorld = previous_;
    World::refreshCurrentTable();
}

namespace perworld {

uint32_t newKey() {
    // Counting starts at 1 because `PerWorld` takes key 0 to mean that no key has been given yet.
    // Two threads racing for one key may each draw a number; the loser's stays unused, which costs
    // an empty place in the tables.
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void* slot(uint32_t key, const SlotType& type, const void* initial) {
    World* world = currentWorld();
    if (!world) {
        std::fputs("error: game state was asked for with no world on this thread\n", stderr);
        std::abort();
    }
    return world->perWorldSlot(key, type, initial);
}

}  // namespace perworld

// Slow path of `PerWorld::get()`, reached when the current world has no value for the key. The
// table holds pointers to separately allocated values, so references handed out earlier stay valid
// when the vector grows.
void* World::perWorldSlot(uint32_t key, const perworld::SlotType& type, const void* initial) {
    std::vector<void*>& values = perWorld_.values;
    if (key < values.size() && values[key]) return values[key];
    // Keys count up over the whole process, so a world may meet a high one first: key 7 with a
    // table of 3 grows it to 8, with nulls for those not made. `perWorldTypes_` grows in step
    // because the destructor reads both by the same index.
    if (values.size() <= key) {
        values.resize(key + 1, nullptr);
        perWorldTypes_.resize(key + 1, nullptr);
    }
    values[key] = type.make(initial);
    perWorldTypes_[key] = &type;
    return values[key];
}

World::World() {
    worldsMadeHere.push_back(this);
    refreshCurrentTable();
}

World::~World() {
    {
        // Makes this world current for the whole teardown, whichever scope the caller is in, so
        // hooks and destructors reach its own per-world values.
        WorldScope scope(*this);
        // Tear down scene objects as a scene change would, then everything else, so that onDestroy
        // hooks still find the services and the per-world values they talk to.
        while (!roots_.empty()) DestroyImmediate(*roots_.back());
        detached_.clear();
        // Routines still left are destroyed here by their handles; dead entries are passed over
        // because their handles have already been destroyed.
        for (RoutineEntry& e : routines_)
            if (!e.dead && e.handle) e.handle.destroy();
        routines_.clear();
        while (!services_.empty()) services_.pop_back();
        // Per-world values go last, after the objects and services whose code may still read them.
        // Keys this world never asked for are null and have no type to call.
        for (size_t i = 0; i < perWorld_.values.size(); ++i)
            if (void* value = perWorld_.values[i]) perWorldTypes_[i]->destroy(value);
        perWorld_.values.clear();
    }
    std::erase(worldsMadeHere, this);
    // The end of the scope above may have chosen this world again, since it was still listed then.
    // Refreshing after the erase keeps `currentTable` from pointing into a destroyed world.
    refreshCurrentTable();
}

size_t World::nextServiceId() {
    // One counter for the process, starting at 0, as ids are used directly as indexes into
    // `servicesById_`.
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Installs a service under its id. One that is already there is replaced in the same place of
// `services_`, so the order in which the frame calls the services does not change; a new one goes
// to the end.
void World::installAs(size_t id, std::unique_ptr<WorldService> service) {
    if (servicesById_.size() <= id) servicesById_.resize(id + 1, nullptr);
    if (WorldService* old = servicesById_[id]) {
        for (auto& s : services_)
            if (s.get() == old) {
                s = std::move(service);
                servicesById_[id] = s.get();
                return;
            }
    }
    servicesById_[id] = service.get();
    services_.push_back(std::move(service));
}

// ---- objects -------------------------------------------------------------------------------

GameObject& World::createGameObject(std::string name, GameObject* parent) {
    GameObject& object = createDetached(std::move(name));
    attach(object, parent);
    return object;
}

GameObject& World::createDetached(std::string name) {
    hold(detached_, std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    return *detached_.back();
}

// Moves an object, with its subtree, under a new parent or among the roots when `parent` is null.
// A detached parent is refused, as an attached object may not hang below a detached one.
void World::attach(GameObject& object, GameObject* parent) {
    WorldScope scope(*this);
    if (object.attached_ && object.parent_ == parent) return;
    if (parent && !parent->attached_) {
        Log::error("cannot attach \"" + object.name() + "\" under the detached object \"" + parent->name() + "\"");
        return;
    }
    // Must come before `parent_` changes: `takeOwnership` uses the old parent to choose the list
    // to search.
    std::unique_ptr<GameObject> owned = takeOwnership(object);
    object.parent_ = parent;
    // The whole subtree becomes attached, not just its top, because each object carries its own
    // flag. An explicit stack keeps deep trees off the call stack.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->attached_ = true;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    if (parent) hold(parent->children_, std::move(owned));
    else hold(roots_, std::move(owned));
    // Comes last, when the object already sits in its new list and the flags of its subtree are
    // set. A root counts as having an active parent.
    object.updateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

void World::hold(std::vector<std::unique_ptr<GameObject>>& list, std::unique_ptr<GameObject> object) {
    // Keeps the rule that `list[holderIndex_]` is the object itself, which lets `takeOwnership`
    // find it without a search.
    object->holderIndex_ = list.size();
    list.push_back(std::move(object));
}

// Removes an object from the list that owns it and hands the ownership to the caller. Returns null
// if no list holds it.
std::unique_ptr<GameObject> World::takeOwnership(GameObject& object) {
    auto takeFrom = [&](std::vector<std::unique_ptr<GameObject>>& list, bool keepOrder) -> std::unique_ptr<GameObject> {
        size_t i = object.holderIndex_;
        // The index alone does not tell which list it belongs to, so the pointer is compared too.
        // That is what allows trying `roots_` first and `detached_` after it.
        if (i >= list.size() || list[i].get() != &object) return nullptr;
        std::unique_ptr<GameObject> owned = std::move(list[i]);
        if (keepOrder) {
            list.erase(list.begin() + static_cast<long>(i));
            // Everything behind the gap has moved down by one, so the stored indexes are written
            // again. Children and roots pay for this because their order is kept.
            for (; i < list.size(); ++i) list[i]->holderIndex_ = i;
        } else {
            // Order does not matter among detached objects, so the last one fills the gap: taking
            // A from A, B, C leaves C, B, with C now at index 0. When the object is itself the
            // last, its place is already null and must not be followed.
            if (i + 1 != list.size()) {
                list[i] = std::move(list.back());
                list[i]->holderIndex_ = i;
            }
            list.pop_back();
        }
        return owned;
    };
    if (object.parent_) return takeFrom(object.parent_->children_, true);
    if (auto owned = takeFrom(roots_, true)) return owned;
    return takeFrom(detached_, false);
}

// Splits the path at the first slash: "A/B/C" looks for a root "A" and asks it for "B/C". Root
// names may repeat, so a root without the rest of the path does not end the search. Objects
// waiting for destruction are passed over as roots.
GameObject* World::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() != rootName || root->destroying_) continue;
        if (slash == std::string_view::npos) return root.get();
        if (GameObject* found = root->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    std::vector<const GameObject*> stack;
    // Pushed in reverse so that the first root is popped first; with the same done for children,
    // the walk visits parents before children, in list order.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        // Leaving out an inactive object leaves out its whole subtree. An object that is being
        // destroyed is only not returned itself; its children are still visited.
        if (!o->activeInHierarchy_) continue;
        if (o->tag_ == tag && !o->destroying_) return const_cast<GameObject*>(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    std::vector<const GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy_) continue;
        if (o->tag_ == tag && !o->destroying_) out.push_back(const_cast<GameObject*>(o));
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

// Only marks and queues the object; `processDestroyQueue` does the work later. The flag makes
// repeated calls harmless, and the handle reads empty if the object is destroyed earlier by
// another way.
void World::Destroy(GameObject& object) {
    if (object.destroying_) return;
    object.destroying_ = true;
    destroyQueue_.push_back(object.handle());
}

void World::Destroy(Component& component) {
    if (component.destroyed_) return;
    WorldScope scope(*this);
    destroyQueue_.push_back(component.handle());
    component.destroyed_ = true;  // invisible to GetComponent from now on
    // Leaves the hook lists and gets `onDisable` at once, while `onDestroy` waits for the queue.
    // The flag is already set, so a hook that destroys the component again returns early.
    if (component.running_) deactivateComponent(component);
}

void World::DestroyImmediate(GameObject& object) { destroyNow(object); }

// Runs `onDestroy` through the tree, children before their parent's components. Loops go by index
// because hooks may add to the lists, which would invalidate iterators.
void World::runDestroyHooks(GameObject& object) {
    for (size_t i = 0; i < object.children_.size(); ++i) runDestroyHooks(*object.children_[i]);
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // Goes before `created_` is cleared, since `dropRoutinesOf` tells only created components
        // that their routines were dropped.
        dropRoutinesOf(c);
        if (c.created_) {
            // Cleared before the call so that the hook runs once, even if destruction of the same
            // object is entered again from inside it.
            c.created_ = false;
            c.onDestroy();
        }
    }
}

void World::destroyNow(GameObject& object) {
    WorldScope scope(*this);
    object.destroying_ = true;
    if (object.activeInHierarchy_) {
        object.activeSelf_ = false;
        object.updateActiveInHierarchy(false);
    }
    // Hooks run while the object still has its place in the tree, so they can look up parents and
    // siblings; ownership is taken only afterwards.
    runDestroyHooks(object);
    std::unique_ptr<GameObject> owned = takeOwnership(object);
    // Handles and refs to the tree read empty from here on; the objects go with `owned`.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Hook lists hold plain pointers, so every component of the tree must leave them before
        // `owned` frees it. `running_` is checked again because a destroy hook may have activated
        // something. `owned` is declared after `scope`, so the destructors still run with this
        // world current.
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            if (c->running_) {
                c->running_ = false;
                --runningCount_;
            }
            removeFromHooks(*c);
        }
        for (auto& child : o->children_) stack.push_back(child.get());
    }
}

// Same order as for a whole object: disable, drop routines, `onDestroy`, then free. The position
// in the owner's list is looked up only after the hooks, as they may have changed that list.
void World::destroyComponentNow(Component& component) {
    WorldScope scope(*this);
    GameObject& owner = component.gameObject();
    if (component.running_) deactivateComponent(component);
    dropRoutinesOf(component);
    if (component.created_) {
        component.created_ = false;
        component.onDestroy();
    }
    for (size_t i = 0; i < owner.components_.size(); ++i) {
        if (owner.components_[i].get() == &component) {
            owner.components_.erase(owner.components_.begin() + static_cast<long>(i));
            return;
        }
    }
}

void World::processDestroyQueue() {
    // Destruction may queue more destruction (onDestroy hooks); keep going until it settles.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // A handle can be stale here, for example when a child was queued after its parent and
        // went with it.
        Object* target = Object::resolve(destroyQueue_[i]);
        if (!target) continue;
        if (target->type().isA(GameObject::staticType())) destroyNow(*static_cast<GameObject*>(target));
        else destroyComponentNow(*static_cast<Component*>(target));
    }
    // Emptied only after the loop, so requests added meanwhile are reached by the growing size.
    destroyQueue_.clear();
}

// ---- components ----------------------------------------------------------------------------

void World::componentAdded(Component& component) {
    WorldScope scope(*this);
    GameObject& owner = component.gameObject();
    // Under an inactive owner `onCreate` is not run, and `created_` stays false, which also keeps
    // `onDestroy` from running for it.
    if (!owner.activeInHierarchy_) return;
    component.created_ = true;
    component.onCreate();
    // Everything is checked again because `onCreate` may have deactivated the owner, disabled or
    // destroyed the component, or already activated it.
    if (owner.activeInHierarchy_ && component.enabled_ && !component.running_ && !component.destroyed_)
        activateComponent(component);
}

void World::activateComponent(Component& component) {
    WorldScope scope(*this);
    component.running_ = true;
    ++runningCount_;
    const TypeInfo& type = component.type();
    // The positions here are also the indexes of `hooks_` and `hookSlots_`, so this order has to
    // agree with `kUpdate`, `kLate` and `kFixed`.
    const bool wants[3] = {type.hasUpdate, type.hasLateUpdate, type.hasFixedUpdate};
    for (int hook = 0; hook < 3; ++hook) {
        if (!wants[hook]) continue;
        component.hookSlots_[hook] = static_cast<int>(hooks_[hook].items.size());
        hooks_[hook].items.push_back(&component);
    }
    // A component disabled and enabled again before its start is queued twice; `frame()` starts it
    // at the first entry and drops the second because `started_` is set.
    if (!component.started_) pendingStart_.push_back(component.handle());
    // Comes after all the bookkeeping, so a component that disables itself in the hook is properly
    // taken out again.
    component.onEnable();
}

void World::removeFromHooks(Component& component) {
    for (int hook = 0; hook < 3; ++hook) {
        int& slot = component.hookSlots_[hook];
        if (slot < 0) continue;
        // Leaves a hole instead of erasing, so the stored slots of other components stay right and
        // a walk over the list does not skip any. Setting the slot to -1 makes a second call do
        // nothing.
        hooks_[hook].items[static_cast<size_t>(slot)] = nullptr;
        hooks_[hook].hasHoles = true;
        slot = -1;
    }
}

void World::deactivateComponent(Component& component) {
    WorldScope scope(*this);
    component.running_ = false;
    --runningCount_;
    removeFromHooks(component);
    component.onDisable();
}

// Closes the holes and keeps the order: A, null, B becomes A, B, and B's slot goes from 2 to 1.
void World::compactRunning() {
    for (int hook = 0; hook < 3; ++hook) {
        HookList& list = hooks_[hook];
        if (!list.hasHoles) continue;
        size_t out = 0;
        for (size_t i = 0; i < list.items.size(); ++i) {
            if (Component* c = list.items[i]) {
                c->hookSlots_[hook] = static_cast<int>(out);
                list.items[out++] = c;
            }
        }
        list.items.resize(out);
        list.hasHoles = false;
    }
}

size_t World::runningComponentCount() const { return runningCount_; }

// ---- routines ------------------------------------------------------------------------------

RoutineId World::startRoutine(Component& owner, Routine routine) {
    // Takes the coroutine handle out of `Routine`; from here the world must destroy it, also when
    // the start is refused.
    Routine::Handle handle = routine.release();
    if (!handle) return {};
    if (!owner.gameObject().activeInHierarchy() || owner.destroyed_) {
        Log::warning("a routine of \"" + owner.gameObject().path() + "\" was not started: its object is inactive");
        handle.destroy();
        return {};
    }
    RoutineEntry entry;
    entry.handle = handle;
    entry.owner = &owner;
    entry.id = nextRoutineId_++;
    entry.counted = true;
    ++owner.liveRoutines_;
    const uint64_t id = entry.id;
    routines_.push_back(entry);
    // Runs the routine up to its first wait before returning, so it may already have ended when
    // the caller gets the id.
    resumeRoutine(routines_.size() - 1);
    return RoutineId{id};
}

void World::retire(RoutineEntry& entry) {
    // Counted off at once, even for a running routine that ends only when it next suspends: its
    // owner may be gone by then.
    if (entry.counted) {
        // Both `endRoutine` and the later `resumeRoutine` retire a routine that was stopped while
        // running; the flag makes the owner's count drop once.
        entry.counted = false;
        --entry.owner->liveRoutines_;
    }
}

void World::resumeRoutine(size_t index) {
    WorldScope scope(*this);
    // While this is set, `endRoutine` only marks the entry, since a coroutine may not be destroyed
    // while it executes.
    routines_[index].running = true;
    Routine::Handle handle = routines_[index].handle;
    // Above zero, `compactRoutines` leaves the entries alone, so `index` still names this routine
    // after `resume()`, even if it started others.
    ++routineDepth_;
    handle.resume();
    --routineDepth_;
    // The vector may have grown while the routine ran; index again.
    RoutineEntry& entry = routines_[index];
    entry.running = false;
    if (handle.done() || entry.cancelled) {
        handle.destroy();
        retire(entry);
        entry.dead = true;
        ++deadRoutines_;
        return;
    }
    recordWait(entry);
    const auto kind = static_cast<size_t>(entry.wait.kind);
    // The raised serial makes waiters left in a list from earlier waits recognisable: only the one
    // with the current serial counts.
    waiters_[kind].push_back({index, ++entry.waitSerial});
    if (entry.wait.kind == WaitKind::ScaledSeconds || entry.wait.kind == WaitKind::UnscaledSeconds)
        noteTimedWaiter(kind, entry);
}

void World::noteTimedWaiter(size_t kind, const RoutineEntry& entry) {
    // The waiter has already been pushed, so a size of 1 means the list was empty and its old
    // times no longer hold. Passive waits lower `earliestDue_`, which decides when the list is
    // walked, but not `earliestAsking_`, which decides when the world wants a frame.
    const bool first = waiters_[kind].size() == 1;
    earliestDue_[kind] = first ? entry.resumeAt : std::min(earliestDue_[kind], entry.resumeAt);
    if (first) earliestAsking_[kind] = std::numeric_limits<double>::infinity();
    if (!entry.wait.passive) earliestAsking_[kind] = std::min(earliestAsking_[kind], entry.resumeAt);
}

void World::recordWait(RoutineEntry& entry) {
    entry.wait = entry.handle.promise().wait;
    ++waitingCount_[static_cast<size_t>(entry.wait.kind)];
    if (entry.wait.passive) ++pollCount_[static_cast<size_t>(entry.wait.kind)];
    // Notes when the wait began, which `isDue` needs to hold it back from the pass it began in.
    // Timed waits get a fixed moment: 0.5 s asked for at time 10 is due at 10.5.
    entry.waitFrame = time_.frameCount;
    entry.waitFixed = time_.fixedStepCount;
    entry.waitingInEndOfFrame = inEndOfFrame_;
    if (entry.wait.kind == WaitKind::ScaledSeconds) entry.resumeAt = time_.time + entry.wait.seconds;
    else if (entry.wait.kind == WaitKind::UnscaledSeconds) entry.resumeAt = time_.unscaledTime + entry.wait.seconds;
}

// Undoes the counts of `recordWait`, so it needs the wait as recorded and resets it last. Each
// recorded wait is forgotten once, when the routine resumes or ends.
void World::forgetWait(RoutineEntry& entry) {
    --waitingCount_[static_cast<size_t>(entry.wait.kind)];
    if (entry.wait.passive) --pollCount_[static_cast<size_t>(entry.wait.kind)];
    entry.wait = {};
}

bool World::isDue(const RoutineEntry& e, WaitKind pass) const {
    switch (pass) {
        case WaitKind::FixedStep:
            return e.wait.kind == WaitKind::FixedStep && time_.fixedStepCount > e.waitFixed;
        case WaitKind::EndOfFrame:
            // A wait begun earlier in the frame is due at the end of that same frame; one begun
            // during the end-of-frame pass is held until the next frame's.
            return e.wait.kind == WaitKind::EndOfFrame && !(e.waitingInEndOfFrame && e.waitFrame == time_.frameCount);
        case WaitKind::NextFrame:
            // Even a wait of 0 seconds takes a frame: begun in frame 12, it is due in frame 13 at
            // the earliest.
            if (e.waitFrame >= time_.frameCount) return false;
            if (e.wait.kind == WaitKind::NextFrame) return true;
            if (e.wait.kind == WaitKind::ScaledSeconds) return time_.time >= e.resumeAt;
            if (e.wait.kind == WaitKind::UnscaledSeconds) return time_.unscaledTime >= e.resumeAt;
            return false;
        default:
            return false;
    }
}

void World::runRoutines(WaitKind kind) {
    // The routines due in this pass are found before any of them runs: nothing a routine does
    // makes another due in the same pass (a routine that waits now waits from this frame on), so
    // this gives what one walk over every routine in order gives. They run in the order they
    // were started.
    std::vector<Waiter>& due = dueScratch_;
    due.clear();
    auto collect = [&](WaitKind list) {
        const auto k = static_cast<size_t>(list);
        if (waiters_[k].empty()) return;
        const bool timed = list == WaitKind::ScaledSeconds || list == WaitKind::UnscaledSeconds;
        // Nothing timed can be due before the earliest moment, so the list is not even walked.
        if (timed && (list == WaitKind::ScaledSeconds ? time_.time : time_.unscaledTime) < earliestDue_[k]) return;
        std::vector<Waiter>& kept = keptScratch_;
        kept.clear();
        double earliest = 0.0;
        double asking = std::numeric_limits<double>::infinity();
        for (const Waiter& w : waiters_[k]) {
            const RoutineEntry& e = routines_[w.index];
            // Drops waiters whose routine has ended or has gone on to another wait.
            if (e.dead || e.cancelled || e.waitSerial != w.serial || e.wait.kind != list) continue;
            if (isDue(e, kind)) {
                due.push_back(w);
                continue;
            }
            earliest = kept.empty() ? e.resumeAt : std::min(earliest, e.resumeAt);
            if (!e.wait.passive) asking = std::min(asking, e.resumeAt);
            kept.push_back(w);
        }
        // The waiters not yet due become the list, and the old buffer is kept as scratch space,
        // which saves allocating at each pass.
        waiters_[k].swap(kept);
        earliestDue_[k] = earliest;
        earliestAsking_[k] = asking;
    };
    if (kind == WaitKind::NextFrame) {
        collect(WaitKind::NextFrame);
        collect(WaitKind::ScaledSeconds);
        collect(WaitKind::UnscaledSeconds);
    } else {
        collect(kind);
    }
    if (due.empty()) return;
    // A frame pass joins three lists; sorting by index brings back the order of starting, as
    // entries are appended and compaction keeps their order.
    std::sort(due.begin(), due.end(), [](const Waiter& a, const Waiter& b) { return a.index < b.index; });
    for (size_t n = 0; n < due.size(); ++n) {
        const Waiter w = due[n];
        RoutineEntry& e = routines_[w.index];
        // Checked again because a routine resumed earlier in this loop may have stopped this one.
        // The entry is also fetched anew each time, as `routines_` may have moved.
        if (e.dead || e.running || e.cancelled || e.waitSerial != w.serial) continue;
        forgetWait(e);
        resumeRoutine(w.index);
    }
}

void World::compactRoutines() {
    // Indexes must not change while a routine is being resumed, so a call from within one does
    // nothing.
    if (routineDepth_ > 0 || deadRoutines_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < routines_.size(); ++i)
        if (!routines_[i].dead) routines_[out++] = routines_[i];
    routines_.resize(out);
    deadRoutines_ = 0;
    // Places have moved: the waiting lists are made again.
    for (auto& list : waiters_) list.clear();
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.running || e.cancelled || e.wait.kind == WaitKind::None) continue;
        const auto kind = static_cast<size_t>(e.wait.kind);
        waiters_[kind].push_back({i, e.waitSerial});
        if (e.wait.kind == WaitKind::ScaledSeconds || e.wait.kind == WaitKind::UnscaledSeconds) noteTimedWaiter(kind, e);
    }
}

// Ends a routine from outside. A suspended one is destroyed at once; its entry stays as dead until
// `compactRoutines`, so no index changes.
void World::endRoutine(RoutineEntry& e) {
    retire(e);
    if (e.running) {
        e.cancelled = true;  // destroyed when it next suspends (resumeRoutine)
        return;
    }
    forgetWait(e);
    e.handle.destroy();
    e.dead = true;
    ++deadRoutines_;
}

void World::dropRoutinesOf(Component& component) {
    // The count spares components without routines the walk over all entries.
    if (component.liveRoutines_ == 0) return;
    WorldScope scope(*this);
    bool dropped = false;
    for (RoutineEntry& e : routines_) {
        if (e.dead || e.owner != &component || e.cancelled) continue;
        dropped = true;
        endRoutine(e);
    }
    // Told once after the whole walk, however many routines ended. `stopAllRoutines` gives no such
    // notice.
    if (dropped && component.created_) component.onRoutinesDropped();
}

void World::stopRoutine(Component& owner, RoutineId id) {
    if (owner.liveRoutines_ == 0) return;
    // Entries are in the order of their ids.
    auto it = std::lower_bound(routines_.begin(), routines_.end(), id.value,
                               [](const RoutineEntry& e, uint64_t value) { return e.id < value; });
    if (it == routines_.end() || it->id != id.value || it->dead || it->owner != &owner) return;
    endRoutine(*it);
}

void World::stopAllRoutines(Component& owner) {
    if (owner.liveRoutines_ == 0) return;
    for (RoutineEntry& e : routines_) {
        if (e.dead || e.owner != &owner) continue;
        endRoutine(e);
    }
}

// A stopped routine that is still running counts until it suspends, as its entry is not dead
// before then.
size_t World::routineCount() const { return routines_.size() - deadRoutines_; }

// How long the caller may wait, in unscaled seconds, before a frame is needed: 0 when something is
// ready, infinity when nothing asks for one.
double World::secondsUntilDue() const {
    auto asking = [&](WaitKind kind) {
        const auto k = static_cast<size_t>(kind);
        // Passive waits are counted in both, so this is true only if at least one wait of the kind
        // is not passive.
        return waitingCount_[k] > pollCount_[k];
    };
    // Fixed steps come only with scaled time; paused, a routine waiting for one waits for input.
    const bool fixedStepsDue = asking(WaitKind::FixedStep) && time_.timeScale > 0.0f;
    // Components disabled before their first frame wait in the start list without starting.
    const bool startDue = std::any_of(pendingStart_.begin(), pendingStart_.end(), [](const ObjectHandle& h) {
        const auto* c = static_cast<const Component*>(Object::resolve(h));
        return c && c->running_ && !c->started_ && !c->destroyed_;
    });
    if (frameRequested_ || startDue || !destroyQueue_.empty() || pendingLoad_ || asking(WaitKind::NextFrame) ||
        asking(WaitKind::EndOfFrame) || fixedStepsDue)
        return 0.0;
    double due = std::numeric_limits<double>::infinity();
    // A waiting list may still hold entries of routines that have moved on; its earliest time is
    // then early, and the world only wakes once for nothing. Timed polls ask for nothing.
    const auto scaled = static_cast<size_t>(WaitKind::ScaledSeconds);
    if (time_.timeScale > 0.0f) {
        double at = std::numeric_limits<double>::infinity();
        if (!waiters_[scaled].empty()) at = earliestAsking_[scaled];
        for (const double t : frameTimes_) at = std::min(at, t);
        // Turns scaled into real time: at time 10 with `timeScale` 0.5, a wait due at 12 is 4
        // seconds away. When paused this is left out, which also avoids dividing by zero.
        due = (at - time_.time) / static_cast<double>(time_.timeScale);
    }
    const auto unscaled = static_cast<size_t>(WaitKind::UnscaledSeconds);
    if (!waiters_[unscaled].empty()) due = std::min(due, earliestAsking_[unscaled] - time_.unscaledTime);
    // A moment already past would give a negative wait.
    return std::max(due, 0.0);
}

void World::requestFrameAt(double scaledTime) {
    if (scaledTime <= time_.time) {
        requestFrame();
        return;
    }
    // Asked again for about the same moment (a clock asks at every pass): kept once.
    constexpr double kSameMoment = 1e-4;
    for (const double t : frameTimes_)
        if (std::fabs(t - scaledTime) < kSameMoment) return;
    frameTimes_.push_back(scaledTime);
}

// ---- the frame -----------------------------------------------------------------------------

void World::frame(float unscaledDeltaSeconds) {
    WorldScope scope(*this);
    Time& t = time_;
    t.unscaledDeltaTime = unscaledDeltaSeconds;
    // Only the scaled clock is capped: with a maximum of 0.1 and `timeScale` 0.5, a frame of 0.3 s
    // adds 0.05 to `time` but 0.3 to `unscaledTime`.
    t.deltaTime = std::min(unscaledDeltaSeconds, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += unscaledDeltaSeconds;
    ++t.frameCount;
    // Cleared before any game code runs, so a request made during this frame leads to another one.
    frameRequested_ = false;
    if (!frameTimes_.empty())
        frameTimes_.erase(std::remove_if(frameTimes_.begin(), frameTimes_.end(), [&](double at) { return at <= t.time; }),
                          frameTimes_.end());

    // 1. input
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onFrameBegin(*this);

    // 2. fixed steps
    fixedAccumulator_ += t.deltaTime;
    // Time left over is carried to later frames: 0.05 s with a step of 0.02 gives two steps and
    // keeps 0.01. A step of zero runs none, as the loop would never end.
    const double step = t.fixedDeltaTime;
    // A little slack so that 0.02 s of float time sums still make a step.
    while (step > 0.0 && fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        // Raised before the routines run, so those that began waiting in an earlier step are due
        // in this one.
        ++t.fixedStepCount;
        callHook(kFixed, [](Component* c) { c->onFixedUpdate(); });
        runRoutines(WaitKind::FixedStep);
    }

    // 3. start, then update
    if (!pendingStart_.empty()) {
        // The count is fixed first: components activated by an `onStart` are appended and get
        // theirs in a later frame.
        const size_t count = pendingStart_.size();
        for (size_t i = 0; i < count; ++i) {
            Object* o = Object::resolve(pendingStart_[i]);
            auto* c = static_cast<Component*>(o);
            if (!c || c->destroyed_ || c->started_) {
                pendingStart_[i] = {};
                continue;
            }
            if (!c->running_) continue;  // keeps waiting until it is enabled again
            c->started_ = true;
            // Blanked to slot 0, which no object has, so the erase below removes it.
            pendingStart_[i] = {};
            c->onStart();
        }
        std::erase_if(pendingStart_, [](const ObjectHandle& h) { return h.index == 0; });
    }
    callHook(kUpdate, [](Component* c) { c->onUpdate(); });

    // 4. routines on frames and seconds
    runRoutines(WaitKind::NextFrame);

    // 5. late update, tweens
    callHook(kLate, [](Component* c) { c->onLateUpdate(); });
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onLateUpdate(*this);

    // 6. render
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onRender(*this);

    // 7. end of frame
    inEndOfFrame_ = true;
    // The flag around this pass is what `recordWait` stores to tell waits begun here from those
    // begun earlier in the frame.
    runRoutines(WaitKind::EndOfFrame);
    inEndOfFrame_ = false;

    // 8. destruction, scene replacement
    processDestroyQueue();
    // Loading takes two frames: one prepares the scene and sets the progress to 0.9, the next puts
    // it in place.
    if (pendingLoad_) {
        if (preparedLoad_) {
            std::unique_ptr<PreparedScene> prepared = std::move(preparedLoad_);
            // Both are moved out before the replacement, so a load requested by the new scene's
            // own code is kept as the next pending one.
            std::shared_ptr<SceneLoad> load = std::move(pendingLoad_);
            replaceScene(std::move(prepared), load->sceneName);
            load->progress = 1.0f;
            load->isDone = true;
        } else {
            SceneLoad& load = *pendingLoad_;
            std::string error;
            preparedLoad_ = sceneSource_ ? sceneSource_->prepare(load.sceneName, error) : nullptr;
            if (!sceneSource_) error = "no scene source is installed";
            if (!preparedLoad_) {
                // A failed load leaves the current scene running. `load` refers into
                // `pendingLoad_`, so that is released last.
                Log::error("scene \"" + load.sceneName + "\" could not be loaded: " + error);
                load.failed = true;
                load.isDone = true;
                load.error = error;
                pendingLoad_.reset();
            } else {
                load.progress = 0.9f;
            }
        }
    }
    // Done here, after the frame's hook and routine passes, when no walk depends on the old
    // places.
    compactRunning();
    compactRoutines();

    // 9. saving
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onFrameEnd(*this);
}

// ---- scenes --------------------------------------------------------------------------------

void World::setSceneSource(std::unique_ptr<SceneSource> source) { sceneSource_ = std::move(source); }

std::shared_ptr<const SceneLoad> World::loadSceneAsync(const std::string& sceneName) {
    // A newer request replaces one that has not finished.
    pendingLoad_ = std::make_shared<SceneLoad>();
    pendingLoad_->sceneName = sceneName;
    // Without this, `frame()` would build the scene prepared for the older request under the new
    // name.
    preparedLoad_.reset();
    return pendingLoad_;
}

bool World::loadSceneNow(const std::string& sceneName, std::string* error) {
    WorldScope scope(*this);
    std::string message;
    // Prepared before anything is torn down, so on failure the current scene stays untouched and
    // the caller gets the message.
    std::unique_ptr<PreparedScene> prepared = sceneSource_ ? sceneSource_->prepare(sceneName, message) : nullptr;
    if (!sceneSource_) message = "no scene source is installed";
    if (!prepared) {
        if (error) *error = message;
        return false;
    }
    replaceScene(std::move(prepared), sceneName);
    return true;
}

void World::replaceScene(std::unique_ptr<PreparedScene> prepared, const std::string& sceneName) {
    WorldScope scope(*this);
    // Services hear of the change while the old scene's objects still exist.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onSceneUnloading(*this);
    // Roots of the old scene go, last created first; kept roots stay.
    for (size_t i = roots_.size(); i-- > 0;) {
        // Destroy hooks may remove further roots, so the list can be shorter than when the loop
        // began.
        if (i >= roots_.size()) continue;
        if (!roots_[i]->keptAcrossScenes_) destroyNow(*roots_[i]);
    }
    // Set before the new objects are made, so code they run already sees the new scene's name.
    currentScene_ = sceneName;
    prepared->instantiate(*this);
}

}  // namespace engine
