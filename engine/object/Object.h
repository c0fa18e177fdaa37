#pragma once
// Base of everything the world owns: a unique instance id and a slot that weak references check.
#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

class TypeInfo;
class Object;

namespace detail {
// The live-object table (Object.cpp): slots in fixed chunks that never move, read without a lock.
inline constexpr uint32_t kObjectChunkBits = 12;
inline constexpr uint32_t kObjectChunkSize = 1u << kObjectChunkBits;
inline constexpr uint32_t kObjectMaxChunks = 1u << 16;
struct ObjectSlot {
    std::atomic<Object*> object{nullptr};
    std::atomic<uint32_t> generation{1};
};
extern std::atomic<ObjectSlot*> objectChunks[kObjectMaxChunks];
}  // namespace detail

// A generation-checked handle into the live-object table; stale handles resolve to nothing.
struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectHandle&) const = default;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the whole run, never reused; components and objects share one counter.
    uint64_t instanceId() const { return instanceId_; }
    ObjectHandle handle() const { return handle_; }
    virtual const TypeInfo& type() const = 0;

    // The live object behind a handle, or nullptr once it has been destroyed. Inline: every
    // `Ref` read comes here.
    static Object* resolve(ObjectHandle handle) {
        if (handle.index == 0 || (handle.index >> detail::kObjectChunkBits) >= detail::kObjectMaxChunks) return nullptr;
        const detail::ObjectSlot* chunk = detail::objectChunks[handle.index >> detail::kObjectChunkBits].load(std::memory_order_acquire);
        if (!chunk) return nullptr;
        const detail::ObjectSlot& slot = chunk[handle.index & (detail::kObjectChunkSize - 1)];
        Object* object = slot.object.load(std::memory_order_acquire);
        return slot.generation.load(std::memory_order_acquire) == handle.generation ? object : nullptr;
    }
    static const TypeInfo& staticType();

protected:
    Object();

private:
    uint64_t instanceId_;
    ObjectHandle handle_;
};

}  // namespace engine
