// A board snapshot is a value: equal exactly when its bytes are, with the hash of its bytes,
// whether the bytes sit inside the value or, for a large board, on the heap.
#include <gtest/gtest.h>

#include <unordered_set>

#include "game/board/BoardState.h"

namespace {

game::BoardState filled(size_t size, uint8_t seed, size_t changedAt = SIZE_MAX) {
    game::BoardState state;
    state.reset(size);
    for (size_t k = 0; k < size; ++k) state.bytes()[k] = static_cast<uint8_t>(seed + k * 7 + (k == changedAt ? 1 : 0));
    state.seal();
    return state;
}

TEST(BoardStateTest, EqualExactlyWhenTheBytesAreWhereverTheyAreKept) {
    for (size_t size : {size_t{0}, size_t{1}, game::BoardState::kInlineBytes, game::BoardState::kInlineBytes + 1, size_t{300}}) {
        SCOPED_TRACE(size);
        const game::BoardState a = filled(size, 3);
        const game::BoardState b = filled(size, 3);
        EXPECT_EQ(a, b);
        EXPECT_EQ(std::hash<game::BoardState>{}(a), std::hash<game::BoardState>{}(b));
        if (size > 0) {
            EXPECT_NE(a, filled(size, 3, size - 1)) << "the last byte counts";
            EXPECT_NE(a, filled(size, 3, 0)) << "the first byte counts";
        }
        EXPECT_NE(a, filled(size + 1, 3)) << "so does the size";

        // Copies and moves keep the value; a moved-from state is empty.
        game::BoardState copy = a;
        EXPECT_EQ(copy, a);
        game::BoardState moved = std::move(copy);
        EXPECT_EQ(moved, a);
        EXPECT_TRUE(copy.empty());
        copy = moved;
        EXPECT_EQ(copy, a);
        EXPECT_EQ(std::memcmp(copy.data(), a.data(), size), 0);
    }
}

TEST(BoardStateTest, DistinctBoardsStayDistinctInAHashSet) {
    std::unordered_set<game::BoardState> seen;
    for (uint8_t seed = 0; seed < 200; ++seed) EXPECT_TRUE(seen.insert(filled(20, seed)).second);
    for (uint8_t seed = 0; seed < 200; ++seed) EXPECT_FALSE(seen.insert(filled(20, seed)).second);
}

}  // namespace
