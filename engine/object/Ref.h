#pragma once
// Weak reference to a world object or component (or an interface it implements).
// It reads empty as soon as the target is destroyed: `if (!ref) erase`.
#include <type_traits>

#include "engine/object/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { reset(other.get()); }

    void reset(T* target = nullptr) {
        if (!target) {
            handle_ = {};
            return;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            handle_ = static_cast<const Object*>(target)->handle();
        } else {
            const Object* object = dynamic_cast<const Object*>(target);
            handle_ = object ? object->handle() : ObjectHandle{};
        }
    }

    T* get() const {
        Object* object = Object::resolve(handle_);
        if (!object) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(object);
        } else {
            return dynamic_cast<T*>(object);
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectHandle handle() const { return handle_; }

    // Two references are equal when they name the same target (stale ones compare equal to empty).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(objectOf(get())) == static_cast<const void*>(objectOf(other.get()));
    }
    bool operator==(const T* other) const { return objectOf(get()) == objectOf(other); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    static const Object* objectOf(const U* p) {
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Object, U>) return p;
        else return dynamic_cast<const Object*>(p);
    }
    ObjectHandle handle_{};
};

}  // namespace engine
