/*
 * Turns a level design into a short text and back: encode() checks the design, lays it out as
 * bytes through Writer, appends a checksum and spells the result in base64url; decode() undoes
 * these steps in reverse and checks the design again. The two walk the fields in the same order,
 * with no tags between them, so a field added, dropped or moved on one side must be changed on the
 * other, under a new version if old codes are to stay readable. Reader keeps its first error,
 * which lets decode() read on without testing each value.
 */
#include "game/editor/LevelCode.h"

#include <cstdint>
#include <vector>

#include "game/board/BoardMove.h"

namespace game {
namespace {

// The position of a character is its six-bit value; alphabetIndex() repeats the same order by
// arithmetic, so the two must change together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int alphabetIndex(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    // Any other character ends here, '=' included, so a padded code is refused.
    return -1;
}

// Each byte is mixed in before the multiplication, and the unsigned product wraps modulo 2^32 as
// the hash requires; encode() and decode() must agree on it bit for bit.
uint32_t checksum(const uint8_t* bytes, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return h;
}

// Three bytes become four characters; a remainder of one byte becomes two and of two bytes three,
// with zero bits filling the last. The single byte 2 gives 000000 and 100000, that is 0 and 32,
// written "Ag".
std::string toBase64url(const std::vector<uint8_t>& bytes) {
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    if (bytes.size() - i == 1) {
        const uint32_t v = uint32_t{bytes[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (bytes.size() - i == 2) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

bool fromBase64url(std::string_view text, std::vector<uint8_t>& out, std::string& error) {
    // Full groups have four characters and remainders two or three; a single one left over would
    // carry six bits, too few for a byte.
    if (text.size() % 4 == 1) {
        error = "the code is cut short or has a character too many";
        return false;
    }
    uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = alphabetIndex(c);
        if (v < 0) {
            error = "the code holds a character that is not part of a level code";
            return false;
        }
        // Old bits may fall off the top, as at most twelve are ever pending: two characters give
        // 12 bits, one byte goes out and 4 stay.
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xff));
        }
    }
    // The bits left over are the padding of the last byte and must be zero, so that one level
    // has exactly one code.
    if ((buffer & ((1u << bits) - 1)) != 0) {
        error = "the code's last character is not one an encoder writes";
        return false;
    }
    return true;
}

class Writer {
public:
    // Keeps the low eight bits, so a negative number is stored in two's complement: -11 becomes
    // 245, which signedByte() reads back as -11.
    void byte(int v) { bytes.push_back(static_cast<uint8_t>(v & 0xff)); }
    void cell(const Cell& c) {
        byte(c.x);
        byte(c.y);
    }
    std::vector<uint8_t> bytes;
};

// Reads bytes with their bounds; the first fault is kept and every later read gives 0.
class Reader {
public:
    // The bytes are held by reference and must outlive the reader; decode() passes an end that
    // keeps the checksum out of reach.
    Reader(const std::vector<uint8_t>& bytes, size_t end) : bytes_(bytes), end_(end) {}

    // A failed read returns 0 even where 0 lies outside lo to hi, so a result counts only while
    // ok() holds.
    int byte(const char* what, int lo, int hi) {
        if (!error_.empty()) return 0;
        if (at_ >= end_) {
            error_ = std::string("the code ends before its ") + what;
            return 0;
        }
        const int v = bytes_[at_++];
        if (v < lo || v > hi) {
            error_ = std::string("its ") + what + " is " + std::to_string(v) + ", not " + std::to_string(lo) + " to " + std::to_string(hi);
            return 0;
        }
        return v;
    }
    int signedByte(const char* what, int bound) {
        if (!error_.empty()) return 0;
        if (at_ >= end_) {
            error_ = std::string("the code ends before its ") + what;
            return 0;
        }
        const int v = static_cast<int8_t>(bytes_[at_++]);
        if (v < -bound || v > bound) {
            error_ = std::string("its ") + what + " is " + std::to_string(v) + ", beyond " + std::to_string(bound);
            return 0;
        }
        return v;
    }
    Cell cell(const char* what, int bound) {
        const int x = signedByte(what, bound);
        const int y = signedByte(what, bound);
        return {x, y};
    }
    bool ok() const { return error_.empty(); }
    bool atEnd() const { return at_ == end_; }
    const std::string& error() const { return error_; }
    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t end_;
    size_t at_ = 0;
    std::string error_;
};

// No cell lies further from the centre than the largest panel's half height.
constexpr int kCellBound = 11;

}  // namespace

std::string LevelCode::encode(const LevelDesign& design, std::string* error) {
    // Comes before any writing, because Writer::byte() would silently turn a number that does not
    // fit into a different one.
    if (const std::string problem = design.problem(); !problem.empty()) {
        if (error) *error = problem;
        return {};
    }
    Writer w;
    w.byte(kVersion);
    w.byte(static_cast<int>(design.size));
    w.byte(design.par);
    w.byte(static_cast<int>(design.name.size()));
    for (const char c : design.name) w.byte(c);
    w.byte(static_cast<int>(design.pieces.size()));
    for (const DesignPiece& p : design.pieces) {
        w.byte(static_cast<int>(p.kind));
        w.byte(static_cast<int>(p.control));
        w.cell(p.cell);
        w.byte(p.facing);
        w.byte(p.colour);
        switch (p.control) {
            case PieceControl::Turn:
                w.byte(static_cast<int>(p.facings.size()));
                for (const int f : p.facings) w.byte(f);
                w.byte(p.current);
                break;
            case PieceControl::Rail:
                w.byte(static_cast<int>(p.stops.size()));
                for (const Cell& c : p.stops) w.cell(c);
                w.byte(p.current);
                break;
            case PieceControl::Picker:
                w.byte(static_cast<int>(p.colours.size()));
                for (const int c : p.colours) w.byte(c);
                w.byte(p.current);
                break;
            case PieceControl::FreeMove:
                w.cell(p.frameMin);
                w.cell(p.frameMax);
                w.byte(p.step);
                break;
            // Two flags share the byte: bit 0 is on and bit 1 is byHand, so a switch with both set
            // is written as 3.
            case PieceControl::Switch: w.byte((p.on ? 1 : 0) | (p.byHand ? 2 : 0)); break;
            case PieceControl::None: break;
        }
        // No count precedes these cells; decode() reads exactly two, so the list has to hold two.
        if (p.kind == PieceKind::Platform)
            for (const Cell& c : p.platformCells) w.cell(c);
        if (p.kind == PieceKind::Receiver) {
            w.byte(static_cast<int>(p.gates.size()));
            for (const int g : p.gates) w.byte(g);
        }
    }
    w.byte(static_cast<int>(design.blobs.size()));
    for (const DesignBlob& b : design.blobs) {
        w.byte(b.colour);
        w.byte(b.lamps);
        w.byte(b.x);
        w.byte(b.y);
    }
    w.byte(static_cast<int>(design.solution.size()));
    for (const DesignMove& m : design.solution) {
        w.byte(m.kind);
        w.byte(m.piece);
        // Only a drop carries a cell, so the kind must be written first for decode() to know
        // whether one follows.
        if (m.kind == static_cast<int>(BoardMove::Kind::Drop)) w.cell(m.to);
    }
    // Taken before its own four bytes are added, which go out lowest first: 0x01020304 is written
    // as 4, 3, 2, 1.
    const uint32_t sum = checksum(w.bytes.data(), w.bytes.size());
    for (int s = 0; s < 32; s += 8) w.byte(static_cast<int>((sum >> s) & 0xff));
    std::string code = toBase64url(w.bytes);
    // A code the decoder would refuse as too long is never handed out.
    if (code.size() > kMaxCodeChars) {
        if (error) *error = "the level and its winning moves are too large for a code";
        return {};
    }
    return code;
}

bool LevelCode::decode(std::string_view code, LevelDesign& out, std::string& error) {
    const auto refuse = [&](const std::string& why) {
        error = "This is not a level code: " + why + ".";
        return false;
    };
    // Whitespace around a pasted code is the clipboard's, not the code's.
    while (!code.empty() && (code.front() == ' ' || code.front() == '\n' || code.front() == '\r' || code.front() == '\t')) code.remove_prefix(1);
    while (!code.empty() && (code.back() == ' ' || code.back() == '\n' || code.back() == '\r' || code.back() == '\t')) code.remove_suffix(1);
    if (code.empty()) return refuse("it is empty");
    // Tested before decoding, so the work and memory spent on a pasted text stay bounded: 2048
    // characters make at most 1536 bytes.
    if (code.size() > kMaxCodeChars) return refuse("it is longer than any level's code");
    std::vector<uint8_t> bytes;
    std::string why;
    if (!fromBase64url(code, bytes, why)) return refuse(why);
    // Four checksum bytes and at least five before them: version, size, par, name length and piece
    // count. This also keeps the subtraction of 4 below from wrapping.
    if (bytes.size() < 9) return refuse("it is too short to hold a level");
    const int version = bytes[0];
    // Judged before the checksum, so a code from a newer version is named as such whatever its
    // layout.
    if (version < 1 || version > kVersion) {
        error = bytes[0] > kVersion ? "This level was made with a newer Halflight (code version " + std::to_string(bytes[0]) + ")."
                                    : std::string("This is not a level code: its version is unknown.");
        return false;
    }
    const size_t body = bytes.size() - 4;
    const uint32_t stored = uint32_t{bytes[body]} | (uint32_t{bytes[body + 1]} << 8) | (uint32_t{bytes[body + 2]} << 16) |
                            (uint32_t{bytes[body + 3]} << 24);
    if (stored != checksum(bytes.data(), body)) return refuse("it was changed or cut on the way (its checksum does not match)");

    Reader r(bytes, body);
    LevelDesign d;
    // Already checked above; read again to move the reader past the first byte.
    r.byte("version", 1, kVersion);
    d.size = static_cast<BoardSize>(r.byte("board size", 0, kBoardSizes - 1));
    d.par = r.byte("par", 0, LevelDesign::kMaxPar);
    const int nameLength = r.byte("name length", 0, LevelDesign::kMaxNameBytes);
    for (int i = 0; i < nameLength && r.ok(); ++i) d.name += static_cast<char>(r.byte("name", 0x20, 0x7e));
    const int pieceCount = r.byte("piece count", 1, LevelDesign::kMaxPieces);
    // The ok() tests in this and the inner loops stop at the first fault; a half-read piece may
    // still be added, but d is then thrown away.
    for (int i = 0; i < pieceCount && r.ok(); ++i) {
        DesignPiece p;
        p.kind = static_cast<PieceKind>(r.byte("piece kind", 0, kPieceKinds - 1));
        p.control = static_cast<PieceControl>(r.byte("piece control", 0, kPieceControls - 1));
        p.cell = r.cell("cell", kCellBound);
        p.facing = r.byte("facing", 0, 7);
        p.colour = r.byte("colour", 0, 6);
        switch (p.control) {
            case PieceControl::Turn: {
                const int n = r.byte("facing count", 2, LevelDesign::kMaxTurnFacings);
                for (int k = 0; k < n && r.ok(); ++k) p.facings.push_back(r.byte("facing", 0, 7));
                // If the count failed, n is 0 and the upper bound -1, but the reader already holds
                // an error and returns 0 before comparing.
                p.current = r.byte("current facing", 0, n - 1);
                break;
            }
            case PieceControl::Rail: {
                const int n = r.byte("rail stop count", 2, LevelDesign::kMaxRailStops);
                for (int k = 0; k < n && r.ok(); ++k) p.stops.push_back(r.cell("rail stop", kCellBound));
                p.current = r.byte("current stop", 0, n - 1);
                break;
            }
            case PieceControl::Picker: {
                const int n = r.byte("picker colour count", 2, LevelDesign::kMaxPickerColours);
                for (int k = 0; k < n && r.ok(); ++k) p.colours.push_back(r.byte("picker colour", 0, 6));
                p.current = r.byte("current colour", 0, n - 1);
                break;
            }
            case PieceControl::FreeMove:
                p.frameMin = r.cell("free-move frame", kCellBound);
                p.frameMax = r.cell("free-move frame", kCellBound);
                p.step = r.byte("free-move step", 1, 4);
                break;
            case PieceControl::Switch: {
                const int state = r.byte("switch state", 0, 3);
                p.on = (state & 1) != 0;
                p.byHand = (state & 2) != 0;
                break;
            }
            case PieceControl::None: break;
        }
        if (p.kind == PieceKind::Platform)
            for (int k = 0; k < 2 && r.ok(); ++k) p.platformCells.push_back(r.cell("platform cell", 4));
        if (p.kind == PieceKind::Receiver) {
            const int n = r.byte("gate count", 0, LevelDesign::kMaxGates);
            // Bounded by the piece count and not by i, so a receiver may name a piece that comes
            // later in the list.
            for (int k = 0; k < n && r.ok(); ++k) p.gates.push_back(r.byte("gate", 0, pieceCount - 1));
        }
        d.pieces.push_back(std::move(p));
    }
    const int blobCount = r.byte("blob count", 1, LevelDesign::kMaxBlobs);
    for (int i = 0; i < blobCount && r.ok(); ++i) {
        DesignBlob b;
        b.colour = r.byte("blob colour", 0, 5);
        b.lamps = r.byte("blob's lamp count", 1, LevelDesign::kMaxLamps);
        // Stored as one signed byte, -127 to 127; the byte 128 would mean -128 and is refused.
        b.x = r.signedByte("blob position", 127);
        b.y = r.signedByte("blob position", 127);
        d.blobs.push_back(b);
    }
    // Version 2 adds the proven win; a version 1 code has none, and its level no hint.
    if (version >= 2) {
        const int moveCount = r.byte("winning move count", 0, LevelDesign::kMaxPar);
        if (r.ok() && moveCount != 0 && moveCount != d.par) r.fail("its winning moves are not as many as its par");
        for (int i = 0; i < moveCount && r.ok(); ++i) {
            DesignMove m;
            m.kind = r.byte("winning move's kind", 0, static_cast<int>(BoardMove::Kind::Drop));
            m.piece = r.byte("winning move's piece", 0, LevelDesign::kMaxMovePiece);
            if (m.kind == static_cast<int>(BoardMove::Kind::Drop)) m.to = r.cell("winning move's cell", kCellBound);
            d.solution.push_back(m);
        }
    }
    // Leftover bytes are refused even when the checksum covers them; this also rejects a version 1
    // code that carries moves after its blobs.
    if (r.ok() && !r.atEnd()) r.fail("it goes on past the level it holds");
    if (!r.ok()) return refuse(r.error());
    if (const std::string problem = d.problem(); !problem.empty()) {
        error = "This code does not hold a playable level: " + problem + ".";
        return false;
    }
    // Reached only when every check has passed, so a refused code leaves out as it was.
    out = std::move(d);
    return true;
}

}  // namespace game
