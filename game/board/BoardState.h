#pragma once
// A snapshot of a board as plain bytes (see Board::capture): equal exactly when the boards are.
// The bytes of a small board sit inside the value itself, so a search that keeps tens of
// thousands of states and compares and hashes every new one does not go to the heap for them;
// the hash is worked out once, when the snapshot is sealed, and compared before the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

namespace game {

class BoardState {
public:
    BoardState() = default;
    BoardState(const BoardState& other) { copyFrom(other); }
    BoardState(BoardState&& other) noexcept { moveFrom(other); }
    BoardState& operator=(const BoardState& other) {
        if (this != &other) copyFrom(other);
        return *this;
    }
    BoardState& operator=(BoardState&& other) noexcept {
        if (this != &other) moveFrom(other);
        return *this;
    }
    ~BoardState() = default;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const uint8_t* data() const { return heap_ ? heap_.get() : inline_; }
    size_t hash() const { return hash_; }

    // `size` zero bytes to be filled through bytes(), then seal().
    void reset(size_t size);
    uint8_t* bytes() { return heap_ ? heap_.get() : inline_; }
    // Works out the hash of the filled bytes; a state is compared and hashed only once sealed.
    void seal();

    friend bool operator==(const BoardState& a, const BoardState& b) {
        return a.size_ == b.size_ && a.hash_ == b.hash_ && std::memcmp(a.data(), b.data(), a.size_) == 0;
    }
    friend bool operator!=(const BoardState& a, const BoardState& b) { return !(a == b); }

    // The boards of the shipped levels take from a couple of dozen bytes to some 140.
    static constexpr size_t kInlineBytes = 144;

private:
    void copyFrom(const BoardState& other);
    void moveFrom(BoardState& other);

    uint32_t size_ = 0;
    size_t hash_ = 0;
    std::unique_ptr<uint8_t[]> heap_;
    uint8_t inline_[kInlineBytes] = {};
};

}  // namespace game

template <>
struct std::hash<game::BoardState> {
    size_t operator()(const game::BoardState& state) const noexcept { return state.hash(); }
};
