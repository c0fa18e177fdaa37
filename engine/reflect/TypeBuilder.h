/*
 * Turns a class's member pointers into the TypeInfo that describes it at run time. A registration
 * macro defines staticType(), whose first call runs TypeBuilder::build; that fills in the flags
 * the compiler can work out, runs the describe body to add fields, methods and interfaces, and
 * then hands the result to the TypeRegistry. A static reference next to each class forces that
 * call during static initialisation. From then on the stored function pointers do the work: one
 * finds a field inside an owner, the other converts an EventArgument and calls the method.
 */
#pragma once
// Writing a type's description, in its .cpp:
//
//   HL_REGISTER_OBJECT(Mirror, AObstacle) {
//       type.field<&Mirror::priority>("priority");
//       type.method<&Mirror::Toggle>("Toggle");
//       type.implements("IRespawnable");
//   }
//
// Use the macros inside the class's namespace, with the unqualified class name.
#include <string>
#include <type_traits>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace detail {

template <class>
struct MemberTraits;
template <class C, class F>
struct MemberTraits<F C::*> {
    using Field = F;
};

// Only methods with no parameter or one match a specialisation below. Anything else, a noexcept
// method included, lands on this undefined template and fails to compile.
template <class>
struct MethodTraits;
template <class C, class R>
struct MethodTraits<R (C::*)()> {
    static constexpr int arity = 0;
    using Argument = void;
};
template <class C, class R>
struct MethodTraits<R (C::*)() const> : MethodTraits<R (C::*)()> {};
template <class C, class R, class A>
struct MethodTraits<R (C::*)(A)> {
    // Decay turns a `const std::string&` parameter into std::string, so the kind checks and the
    // conversion see the plain type.
    static constexpr int arity = 1;
    using Argument = std::decay_t<A>;
};
template <class C, class R, class A>
struct MethodTraits<R (C::*)(A) const> : MethodTraits<R (C::*)(A)> {};

template <class A>
constexpr ArgumentKind argumentKindOf() {
    // bool must be tested before the integral case, because std::is_integral_v<bool> is true and
    // the hook would be listed as taking an int.
    if constexpr (std::is_void_v<A>) return ArgumentKind::None;
    else if constexpr (std::is_same_v<A, bool>) return ArgumentKind::Bool;
    else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) return ArgumentKind::Int;
    else if constexpr (std::is_floating_point_v<A>) return ArgumentKind::Float;
    else if constexpr (std::is_same_v<A, std::string>) return ArgumentKind::String;
    else if constexpr (std::is_pointer_v<A>) return ArgumentKind::Object;
    else static_assert(sizeof(A) == 0, "hook methods take no argument or one int, float, string, bool or object pointer");
}

double numericArgument(const EventArgument& argument);
std::string stringArgument(const EventArgument& argument);
Object* objectArgument(const EventArgument& argument);

// Builds the one argument of a hook method. Numbers arrive as double, which holds each int and
// float exactly; an integral parameter then drops the fraction, so 2.75 becomes 2, while a bool
// parameter is true for anything but zero.
template <class A>
A convertArgument(const EventArgument& argument) {
    if constexpr (std::is_same_v<A, bool>) return numericArgument(argument) != 0.0;
    else if constexpr (std::is_integral_v<A>) return static_cast<A>(numericArgument(argument));
    else if constexpr (std::is_enum_v<A>) return static_cast<A>(static_cast<int64_t>(numericArgument(argument)));
    else if constexpr (std::is_floating_point_v<A>) return static_cast<A>(numericArgument(argument));
    else if constexpr (std::is_same_v<A, std::string>) return stringArgument(argument);
    else {
        using Target = std::remove_pointer_t<A>;
        Object* object = objectArgument(argument);
        // A method that wants a GameObject may be given one of its components: the component's
        // owner is passed instead. A null object skips this step and goes to refCast.
        if constexpr (std::is_same_v<Target, GameObject>) {
            if (object && !object->type().isA(GameObject::staticType()))
                if (auto* component = dynamic_cast<Component*>(object)) return &component->gameObject();
        }
        return refCast<Target>(object);
    }
}

}  // namespace detail

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Appends in call order, which is the order forEachField later visits. The member is a
    // template argument, so each field gets its own fieldAddress function and no offset has to be
    // stored.
    template <auto Member>
    TypeBuilder& field(const char* name) {
        using F = typename detail::MemberTraits<decltype(Member)>::Field;
        info_.fields.push_back({name, &codecFor<F>(), &fieldAddress<Member>});
        return *this;
    }

    // A field that is also part of the state a snapshot captures and restores (the board of a
    // level: a controller's index, a switch's state). Such fields are plain values copied as bytes.
    template <auto Member>
    TypeBuilder& stateField(const char* name) {
        using F = typename detail::MemberTraits<decltype(Member)>::Field;
        // The copy is bytewise, hence trivially copyable, and the size has to fit the 16-bit
        // stateSize. As sizeof is at least 1, a state field can't be mistaken for an ordinary one,
        // whose stateSize stays 0.
        static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= 0xffff, "state fields are plain values");
        info_.fields.push_back({name, &codecFor<F>(), &fieldAddress<Member>, static_cast<uint16_t>(sizeof(F))});
        return *this;
    }

    template <auto Method>
    TypeBuilder& method(const char* name) {
        using Traits = detail::MethodTraits<decltype(Method)>;
        info_.methods.push_back({name, detail::argumentKindOf<typename Traits::Argument>(), &invokeMethod<Method>});
        return *this;
    }

    // Records the name only; nothing here checks it against the C++ bases of the class, so the
    // spelling must match what TypeInfo::implements is asked for.
    TypeBuilder& implements(const char* interfaceName) {
        info_.interfaces.emplace_back(interfaceName);
        return *this;
    }

    // Runs once per type, inside the initialisation of the static in staticType(). A describe body
    // must therefore not call staticType() of its own class, which would re-enter that
    // initialisation.
    static const TypeInfo& build(const char* name, const TypeInfo* base, void (*describe)(TypeBuilder&)) {
        auto* info = new TypeInfo();  // lives for the whole run, like the class it describes
        info->name = name;
        info->base = base;
        info->isObject = std::is_base_of_v<Object, C>;
        info->isComponent = std::is_base_of_v<Component, C>;
        info->isAbstract = std::is_abstract_v<C>;
        // createComponent stays null for an abstract component or one without an accessible
        // default constructor, so callers must test it before use.
        if constexpr (std::is_base_of_v<Component, C> && !std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            info->createComponent = []() -> Component* { return new C(); };
        if constexpr (std::is_base_of_v<Component, C>) {
            // Name lookup finds the most derived declaration: its member-pointer type names the
            // class that declares it, which is Component itself when nobody overrides the hook.
            info->hasUpdate = !std::is_same_v<decltype(&C::onUpdate), void (Component::*)()>;
            // An override inherited from a class between Component and C counts too, since the
            // pointer type then names that middle class.
            info->hasLateUpdate = !std::is_same_v<decltype(&C::onLateUpdate), void (Component::*)()>;
            info->hasFixedUpdate = !std::is_same_v<decltype(&C::onFixedUpdate), void (Component::*)()>;
        }
        TypeBuilder builder(*info);
        describe(builder);
        // Added last, so a lookup by name can't return a description that is still being filled.
        TypeRegistry::instance().add(*info);
        return *info;
    }

private:
    template <auto Member>
    static void* fieldAddress(void* owner) {
        // For object types the void* was made from an Object*, so it must go back to Object*
        // before the downcast. Casting straight to C* would give a wrong address wherever the
        // Object part doesn't sit at the start of C.
        if constexpr (std::is_base_of_v<Object, C>) return &(static_cast<C*>(static_cast<Object*>(owner))->*Member);
        else return &(static_cast<C*>(owner)->*Member);
    }

    template <auto Method>
    static void invokeMethod(Object* target, const EventArgument& argument) {
        using Traits = detail::MethodTraits<decltype(Method)>;
        // Unchecked downcast: the caller must pass a target whose type is C or derives from it, as
        // is the case when the MethodInfo came from the target's own type().
        C* self = static_cast<C*>(target);
        if constexpr (Traits::arity == 0) {
            (void)argument;
            (self->*Method)();
        } else {
            (self->*Method)(detail::convertArgument<typename Traits::Argument>(argument));
        }
    }

    TypeInfo& info_;
};

}  // namespace engine

// The describe function is declared first because the friend declaration in HL_OBJECT doesn't make
// its name visible to staticType(). Evaluating BaseName::staticType() as an argument registers the
// base before the derived type. The macro ends in a function header, so the braces written after
// it become the describe body.
#define HL_REGISTER_OBJECT(ClassName, BaseName)                                                    \
    void hlDescribe_##ClassName(::engine::TypeBuilder<ClassName>& type);                   \
    const ::engine::TypeInfo& ClassName::staticType() {                                           \
        static const ::engine::TypeInfo& info = ::engine::TypeBuilder<ClassName>::build(          \
            #ClassName, &BaseName::staticType(), &hlDescribe_##ClassName);                        \
        return info;                                                                              \
    }                                                                                             \
    const ::engine::TypeInfo& ClassName::type() const { return staticType(); }                    \
    [[maybe_unused]] static const ::engine::TypeInfo& hlRegistered_##ClassName = ClassName::staticType(); \
    void hlDescribe_##ClassName([[maybe_unused]] ::engine::TypeBuilder<ClassName>& type)

// Like the object form, but with a null base and no type() override: a record has no inherited
// fields in its description and can't report its type through a virtual call.
#define HL_REGISTER_RECORD(ClassName)                                                              \
    void hlDescribe_##ClassName(::engine::TypeBuilder<ClassName>& type);                   \
    const ::engine::TypeInfo& ClassName::staticType() {                                           \
        static const ::engine::TypeInfo& info =                                                   \
            ::engine::TypeBuilder<ClassName>::build(#ClassName, nullptr, &hlDescribe_##ClassName); \
        return info;                                                                              \
    }                                                                                             \
    [[maybe_unused]] static const ::engine::TypeInfo& hlRegistered_##ClassName = ClassName::staticType(); \
    void hlDescribe_##ClassName([[maybe_unused]] ::engine::TypeBuilder<ClassName>& type)
