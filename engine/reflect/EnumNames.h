#pragma once
// Names of an enum's values for content and dumps, declared next to the enum:
//
//   enum class Easing { Linear, OutQuad };
//   HL_ENUM(Easing, {"Linear", 0}, {"OutQuad", 1})
#include <cstdint>
#include <vector>

namespace engine {

struct EnumValueName {
    const char* name;
    int64_t value;
};
struct EnumNames {
    const char* typeName;
    std::vector<EnumValueName> values;
};

}  // namespace engine

#define HL_ENUM(EnumType, ...)                                                               \
    inline const ::engine::EnumNames& hlEnumNames(EnumType*) {                               \
        static const ::engine::EnumNames names{#EnumType, {__VA_ARGS__}};                    \
        return names;                                                                        \
    }
