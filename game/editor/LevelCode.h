#pragma once
// A level as a short text code, for sharing it: a compact versioned binary form of a
// LevelDesign, written in base64url (no padding) with a checksum.
//
//   version 1: bytes
//     [0] version   [1] board size   [2] par   [3] name length, then the name
//     [.] piece count, then per piece: kind, control, x, y, facing, colour, and what its kind
//         and control add (turning: count, facings..., current; rail: count, x y..., current;
//         picker: count, colours..., current; free move: min x y, max x y, step; switch: on;
//         platform: two side cells x y; receiver: gate count, gate piece indices...)
//     [.] blob count, then per blob: colour, lamps, x, y (tenths of a unit, signed)
//     [.] checksum: FNV-1a 32 of every byte before it, little endian
//   version 2: version 1's bytes with, between the blobs and the checksum, the proven win
//     [.] winning move count (0 or par), then per move: kind, piece (BoardMove's), a drop's x y
//
// Decoding trusts nothing: the text's length and alphabet, the version, the checksum, every
// count against its bound, every number against its range, and the level it spells out
// (LevelDesign::problem(): the layout rule, the references between pieces) are checked, and
// anything wrong is one sentence saying what. A code is never longer than kMaxCodeChars.
#include <string>
#include <string_view>

#include "game/editor/LevelDesign.h"

namespace game {

class LevelCode {
public:
    static constexpr int kVersion = 2;  // codes of version 1 are still read
    static constexpr size_t kMaxCodeChars = 2048;

    // The code of a sound design; empty with `error` when design.problem() finds something.
    static std::string encode(const LevelDesign& design, std::string* error = nullptr);
    // False with one sentence in `error` when the code is not a level's.
    static bool decode(std::string_view code, LevelDesign& out, std::string& error);
};

}  // namespace game
