// Helpers shared by the evaluation's source files: square tables laid out as printed (rank 8
// first, files a to h) and the colour mirror of a square.
#pragma once
#include <array>
#include <cstdint>

#include "board/board.h"

// Same file, rank 9 - rank: the square a man stands on after the colours are exchanged.
constexpr int32_t ColourMirror(int32_t square) { return 10 * (9 - square / 10) + square % 10; }

// Side 2 reads every square table at 99 - square.
template <int Us>
constexpr int32_t TableIndex(int32_t square) {
    return Us == 1 ? square : 99 - square;
}

// Rank from the side's own view: 1 is its back rank.
template <int Us>
constexpr int32_t RelativeRank(int32_t rank) {
    return Us == 1 ? rank : 9 - rank;
}

// A square named from side 1's view (a1 = 11), seen from side Us: its colour mirror for side 2.
template <int Us>
constexpr int32_t OwnSquare(int32_t side1Square) {
    return Us == 1 ? side1Square : ColourMirror(side1Square);
}

// 64 values as printed (rank 8 first, files a to h) spread over the 10x10 board, border 0.
template <typename T>
constexpr std::array<T, 100> BoardTable(const std::array<int32_t, 64>& printed) {
    std::array<T, 100> table{};
    for (int32_t rank = 1; rank <= 8; ++rank) {
        for (int32_t file = 1; file <= 8; ++file) {
            table[10 * rank + file] = static_cast<T>(printed[(8 - rank) * 8 + (file - 1)]);
        }
    }
    return table;
}

// True when `square` lies within Chebyshev distance `distance` of `king`.
inline bool WithinDistance(int32_t king, int32_t square, int32_t distance) {
    return proximity[king][square] >= 7 - distance;
}
