#pragma once
// A keyed object handed to an aliased transition: the key names a target slot.
#include <string>
#include <utility>

#include "engine/object/Object.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct KeyObject {
    HL_RECORD(KeyObject)
    KeyObject() = default;
    KeyObject(std::string key_, engine::Object* obj_) : key(std::move(key_)), obj(obj_) {}

    std::string key;
    engine::Ref<engine::Object> obj;
};

}  // namespace game
