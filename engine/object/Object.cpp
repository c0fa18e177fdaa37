#include "engine/object/Object.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace detail {
constinit std::atomic<ObjectSlot*> objectChunks[kObjectMaxChunks] = {};
}  // namespace detail

namespace {

// The live-object table behind every handle, shared by all worlds of the process. Slots sit in
// fixed chunks that never move, so a handle resolves without a lock while another thread (another
// world) creates or destroys objects; only taking and freeing a slot is locked. Slot 0 is never
// used, so a default handle never resolves.
constexpr uint32_t kChunkBits = detail::kObjectChunkBits;
constexpr uint32_t kChunkSize = detail::kObjectChunkSize;
using Slot = detail::ObjectSlot;

struct ObjectTable {
    std::atomic<Slot*>* chunks = detail::objectChunks;
    std::mutex mutex;
    std::vector<uint32_t> freeSlots;
    uint32_t used = 1;
    std::atomic<uint64_t> nextInstanceId{1};

    ~ObjectTable() {
        for (uint32_t i = 0; i < detail::kObjectMaxChunks; ++i) delete[] chunks[i].load(std::memory_order_relaxed);
    }

    Slot* find(uint32_t index) const {
        const Slot* chunk = chunks[index >> kChunkBits].load(std::memory_order_acquire);
        return chunk ? const_cast<Slot*>(&chunk[index & (kChunkSize - 1)]) : nullptr;
    }

    uint32_t take() {
        std::lock_guard lock(mutex);
        if (!freeSlots.empty()) {
            const uint32_t index = freeSlots.back();
            freeSlots.pop_back();
            return index;
        }
        const uint32_t index = used++;
        std::atomic<Slot*>& chunk = chunks[index >> kChunkBits];
        if (!chunk.load(std::memory_order_relaxed)) chunk.store(new Slot[kChunkSize], std::memory_order_release);
        return index;
    }

    void give(uint32_t index) {
        std::lock_guard lock(mutex);
        freeSlots.push_back(index);
    }
};

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
// The web build's library has no constant-initialised std::vector: there the table is made on
// its first use, behind the guard of a function-local static.
inline ObjectTable& table() {
    static ObjectTable objectTable;
    return objectTable;
}
#else
// Initialised before any code runs (no guard on every lookup) and torn down after every object
// made by static initialisers.
constinit ObjectTable objectTable;

inline ObjectTable& table() { return objectTable; }
#endif

}  // namespace

Object::Object() {
    ObjectTable& t = table();
    instanceId_ = t.nextInstanceId.fetch_add(1, std::memory_order_relaxed);
    const uint32_t index = t.take();
    Slot& slot = *t.find(index);
    slot.object.store(this, std::memory_order_release);
    handle_ = {index, slot.generation.load(std::memory_order_acquire)};
}

Object::~Object() {
    ObjectTable& t = table();
    Slot& slot = *t.find(handle_.index);
    slot.object.store(nullptr, std::memory_order_release);
    slot.generation.fetch_add(1, std::memory_order_acq_rel);
    t.give(handle_.index);
}


}  // namespace engine
