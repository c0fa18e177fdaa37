#pragma once
// Base of everything the world owns: a unique instance id and a slot that weak references check.
#include <cstdint>
#include <string>

namespace engine {

class TypeInfo;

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

    // The live object behind a handle, or nullptr once it has been destroyed.
    static Object* resolve(ObjectHandle handle);
    static const TypeInfo& staticType();

protected:
    Object();

private:
    uint64_t instanceId_;
    ObjectHandle handle_;
};

}  // namespace engine
