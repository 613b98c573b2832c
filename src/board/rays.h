// Rays over the occupied-square set: the mailbox walk from a square to the first man along a
// step, done with a bit scan instead of a branch per square crossed.
#pragma once
#include <cstdint>

#include "board/board.h"

// The board squares along each mailbox step from each square, as bits of occupiedSet, and how many
// there are; the mailbox square of each bit, and the bit of each board square (0 on the border).
struct Rays {
    uint64_t mask[8][100];
    int8_t length[8][100];
    int8_t squareOfBit[64];
    int8_t bitOfSquare[100];
};
inline constexpr int32_t kRaySteps[8] = {9, 11, -9, -11, 10, -10, 1, -1};

constexpr Rays BuildRays() {
    Rays r{};
    for (int32_t d = 0; d < 8; ++d) {
        for (int32_t s = 0; s < 100; ++s) {
            if (kSquareBit.bit[s] == 0) continue;
            for (int32_t t = s + kRaySteps[d]; t >= 0 && t < 100 && kSquareBit.bit[t] != 0; t += kRaySteps[d]) {
                r.mask[d][s] |= kSquareBit.bit[t];
                ++r.length[d][s];
            }
        }
    }
    for (int32_t b = 0; b < 64; ++b) {
        r.squareOfBit[b] = static_cast<int8_t>(10 * (b / 8 + 1) + b % 8 + 1);
        r.bitOfSquare[r.squareOfBit[b]] = static_cast<int8_t>(b);
    }
    return r;
}
inline constexpr Rays kRays = BuildRays();

// Index in kRaySteps of a mailbox step.
constexpr int32_t RayIndex(int32_t step) {
    for (int32_t d = 0; d < 8; ++d) {
        if (kRaySteps[d] == step) return d;
    }
    return -1;
}

// The bit of the first man from s along ray D, or -1 when the ray runs off the board first.
template <int32_t D>
inline int32_t FirstManBit(int32_t s) {
    const uint64_t blockers = kRays.mask[D][s] & occupiedSet;
    if (blockers == 0) return -1;
    return kRaySteps[D] > 0 ? __builtin_ctzll(blockers) : 63 - __builtin_clzll(blockers);
}
