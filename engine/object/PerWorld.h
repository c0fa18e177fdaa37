#pragma once
// Game state that belongs to one world. A `PerWorld<T>` is a stateless key: the value lives in a
// slot of the world whose code runs on this thread (`currentWorld()`), created from the key's
// initial value the first time that world asks for it, and goes with the world. A static member
// of this type reads like a plain static (`Manager::instance->call()`, `Flags::Win = true`,
// `if (Flags::AllowClicks)`), yet two worlds on two threads never see each other's values.
//
//   class LevelClock : public engine::Component {
//   public:
//       static inline engine::PerWorld<LevelClock*> instance;   // nullptr in every new world
//       static inline engine::PerWorld<int32_t> starts{0};
//   };
//
// The current world is the innermost `WorldScope` on this thread; every world entry point (frame,
// scene loads, attach, Instantiate, activation, Destroy, teardown) opens one for its own world.
// Outside any scope it is the newest world still alive that was made on this thread, so a test or
// tool that drives one world can call game code directly. Asking with no world at all is a
// programming error and stops the program with a message.
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class World;

// The world whose code runs on this thread, or nullptr.
World* currentWorld();

// Makes `world` the current world of this thread until the scope ends; scopes nest.
class WorldScope {
public:
    explicit WorldScope(World& world);
    ~WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

private:
    World* previous_;
};

namespace perworld {

struct SlotType {
    void* (*make)(const void* initial);
    void (*destroy)(void* value);
};

template <class T>
inline constexpr SlotType kSlotType{
    [](const void* initial) -> void* { return new T(*static_cast<const T*>(initial)); },
    [](void* value) { delete static_cast<T*>(value); },
};

// A world's values by key (null: not made yet).
struct Table {
    std::vector<void*> values;
};
// The table of the current world of this thread, kept in step with currentWorld() so that a read
// is a thread-local load and an index.
extern constinit thread_local Table* currentTable;

uint32_t newKey();
// The value of `key` in the current world, made from `initial` when it has none yet.
void* slot(uint32_t key, const SlotType& type, const void* initial);

}  // namespace perworld

template <class T>
class PerWorld {
public:
    constexpr PerWorld() = default;
    constexpr explicit PerWorld(T initial) : initial_(std::move(initial)) {}
    PerWorld(const PerWorld&) = delete;
    PerWorld& operator=(const PerWorld&) = delete;

    T& get() const {
        const uint32_t k = key();
        if (const perworld::Table* table = perworld::currentTable; table && k < table->values.size())
            if (void* value = table->values[k]) return *static_cast<T*>(value);
        return *static_cast<T*>(perworld::slot(k, perworld::kSlotType<T>, &initial_));
    }
    operator T&() const { return get(); }
    T& operator*() const { return get(); }
    // A pointer slot reads through to its target; any other slot to its value.
    auto operator->() const {
        if constexpr (std::is_pointer_v<T>) return get();
        else return &get();
    }
    template <class U>
    PerWorld& operator=(U&& value) {
        get() = std::forward<U>(value);
        return *this;
    }
    template <class U>
    PerWorld& operator+=(const U& value) {
        get() += value;
        return *this;
    }
    template <class U>
    PerWorld& operator-=(const U& value) {
        get() -= value;
        return *this;
    }
    template <class U>
    friend bool operator==(const PerWorld& slot, const U& value) {
        return slot.get() == value;
    }
    decltype(auto) operator++() const { return ++get(); }
    T operator++(int) const { return get()++; }
    decltype(auto) operator--() const { return --get(); }
    T operator--(int) const { return get()--; }

private:
    uint32_t key() const {
        uint32_t k = key_.load(std::memory_order_acquire);
        if (k != 0) return k;
        uint32_t fresh = perworld::newKey();
        return key_.compare_exchange_strong(k, fresh, std::memory_order_acq_rel) ? fresh : k;
    }

    T initial_{};
    mutable std::atomic<uint32_t> key_{0};
};

}  // namespace engine
