/*
 * Storage and hashing for board snapshots: reset() picks inline or heap bytes by size, the caller
 * fills them, and seal() fixes the hash that equality and hash tables rely on.
 */
#include "game/board/BoardState.h"

namespace game {

void BoardState::reset(size_t size) {
    size_ = static_cast<uint32_t>(size);
    hash_ = 0;
    if (size > kInlineBytes) {
        heap_ = std::make_unique<uint8_t[]>(size);  // zeroed
    } else {
        // data() and bytes() prefer the heap whenever heap_ is set, so a block left from a larger
        // board would hide the inline bytes.
        heap_.reset();
        std::memset(inline_, 0, sizeof inline_);
    }
}

void BoardState::seal() {
    // FNV-1a over the bytes, then mixed so that the low bits a hash table uses depend on all.
    uint64_t h = 1469598103934665603ull;
    const uint8_t* p = data();
    for (size_t i = 0; i < size_; ++i) h = (h ^ p[i]) * 1099511628211ull;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    hash_ = static_cast<size_t>(h);
}

void BoardState::copyFrom(const BoardState& other) {
    size_ = other.size_;
    hash_ = other.hash_;
    if (other.heap_) {
        heap_ = std::make_unique<uint8_t[]>(size_);
        std::memcpy(heap_.get(), other.heap_.get(), size_);
    } else {
        heap_.reset();
        std::memcpy(inline_, other.inline_, sizeof inline_);
    }
}

void BoardState::moveFrom(BoardState& other) {
    size_ = other.size_;
    hash_ = other.hash_;
    heap_ = std::move(other.heap_);
    if (!heap_) std::memcpy(inline_, other.inline_, sizeof inline_);
    // With its block taken, the source reads from inline_; a size left at 200, say, would overrun
    // those 144 bytes.
    other.size_ = 0;
    other.hash_ = 0;
}

}  // namespace game
