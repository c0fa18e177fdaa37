#pragma once
// Whether a byte string is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF). JSON text must be, so anything that ends up in a saved or dumped file is checked.
#include <string_view>

namespace engine {

inline bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned min = 0, code = 0;
        if ((c & 0xE0) == 0xC0) length = 2, min = 0x80, code = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) length = 3, min = 0x800, code = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) length = 4, min = 0x10000, code = c & 0x07;
        else return false;
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace engine
