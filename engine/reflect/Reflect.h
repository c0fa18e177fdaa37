#pragma once
// Light macros for headers: declare that a class has reflection. The description itself is
// written in the class's .cpp with HL_REGISTER_* from engine/reflect/TypeBuilder.h.
#include "engine/reflect/TypeInfo.h"

namespace engine {
template <class C>
class TypeBuilder;
}

// Inside a class deriving from engine::Object (components, game objects).
#define HL_OBJECT(ClassName)                                   \
public:                                                        \
    static const ::engine::TypeInfo& staticType();             \
    const ::engine::TypeInfo& type() const override;           \
    friend void hlDescribe_##ClassName(::engine::TypeBuilder<ClassName>&); \
                                                               \
private:

// Inside a plain value record whose fields are reflected (nested in components, lists ...).
#define HL_RECORD(ClassName)                                   \
public:                                                        \
    static const ::engine::TypeInfo& staticType();             \
    friend void hlDescribe_##ClassName(::engine::TypeBuilder<ClassName>&);
