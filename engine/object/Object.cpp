#include "engine/object/Object.h"

#include <vector>

#include "engine/reflect/TypeInfo.h"

namespace engine {
namespace {

// Slot 0 is never used, so a default handle never resolves.
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct ObjectTable {
    std::vector<Slot> slots{1};
    std::vector<uint32_t> freeSlots;
    uint64_t nextInstanceId = 1;
};

ObjectTable& table() {
    static ObjectTable t;
    return t;
}

}  // namespace

Object::Object() {
    ObjectTable& t = table();
    instanceId_ = t.nextInstanceId++;
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    handle_ = {index, t.slots[index].generation};
}

Object::~Object() {
    ObjectTable& t = table();
    Slot& slot = t.slots[handle_.index];
    slot.object = nullptr;
    ++slot.generation;
    t.freeSlots.push_back(handle_.index);
}

Object* Object::resolve(ObjectHandle handle) {
    if (handle.index == 0) return nullptr;
    const ObjectTable& t = table();
    if (handle.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace engine
