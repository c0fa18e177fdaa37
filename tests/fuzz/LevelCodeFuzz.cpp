// Any text as a level code, and any bytes as the binary form under a correct checksum (so that
// mutations reach the checks behind it): decoding never crashes, a refusal is one sentence, and
// a code that decodes is the one the encoder writes for its level, whose scene can be written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/editor/LevelCode.h"
#include "game/editor/LevelSceneWriter.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "level code: %s: %s\n", what, detail.c_str());
    std::abort();
}

// The bytes as base64url with the FNV-1a 32 checksum the decoder expects.
std::string withChecksum(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    uint32_t h = 2166136261u;
    for (const uint8_t b : bytes) h = (h ^ b) * 16777619u;
    for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<uint8_t>((h >> s) & 0xff));
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (const uint8_t b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 6) out += alphabet[(buffer >> (bits -= 6)) & 63];
    }
    if (bits > 0) out += alphabet[(buffer << (6 - bits)) & 63];
    return out;
}

void check(const std::string& code) {
    game::LevelDesign design;
    std::string error;
    if (!game::LevelCode::decode(code, design, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) fail("a refusal is not one sentence", error);
        return;
    }
    std::string why;
    const std::string again = game::LevelCode::encode(design, &why);
    if (again.empty()) fail("a decoded level does not encode", why);
    game::LevelDesign twice;
    if (!game::LevelCode::decode(again, twice, why) || !(twice == design)) fail("a decoded level does not survive its own code", why);
    if (game::LevelSceneWriter::scene(design)["objects"].empty()) fail("a decoded level writes no scene", again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(std::string(reinterpret_cast<const char*>(data), size));
    if (size <= game::LevelCode::kMaxCodeChars) check(withChecksum(data, size));
    return 0;
}
