// King-attack walks of the evaluation as sets: a slider bears on the enemy king when the walk
// from it along one step meets no man before a square within distance 2 of the king. The board's
// border counts as such a square, so a walk that runs off the board succeeds.
#pragma once
#include <array>
#include <cstdint>

#include "board/board.h"
#include "board/rays.h"

// Squares the walks from a man to a king must find empty, in the bits of occupiedSet. A walk the
// geometry rules out holds the man's own square, which is never empty; diagonal[0] is 0 when the
// man stands within distance 2 of the king, which counts as bearing on it.
struct KingWalks {
    uint64_t diagonal[2];  // the step-9 walk, then the step-11 walk
    uint64_t rank;         // along the rank, when the man is at most one rank from the king
    uint64_t file;         // along the file, when the man is at most one file from the king
};

namespace king_walks {

constexpr int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
constexpr int32_t RankOf(int32_t s) { return s / 10; }
constexpr int32_t FileOf(int32_t s) { return s % 10; }
constexpr int32_t Distance(int32_t a, int32_t b) {
    const int32_t r = Abs(RankOf(a) - RankOf(b)), f = Abs(FileOf(a) - FileOf(b));
    return r > f ? r : f;
}
constexpr bool IsBorder(int32_t s) { return RankOf(s) < 1 || RankOf(s) > 8 || FileOf(s) < 1 || FileOf(s) > 8; }

// The squares from s along `step` before the first one near the king or on the border.
constexpr uint64_t Walk(int32_t s, int32_t step, int32_t king) {
    uint64_t path = 0;
    for (int32_t t = s + step; !IsBorder(t) && Distance(t, king) > 2; t += step) path |= kSquareBit.bit[t];
    return path;
}

constexpr KingWalks WalksOf(int32_t s, int32_t king) {
    const uint64_t never = kSquareBit.bit[s];
    // Along a step-9 diagonal rank + file stays the same, along a step-11 one rank - file.
    const int32_t d9s = RankOf(s) + FileOf(s), d9k = RankOf(king) + FileOf(king);
    const int32_t d11s = RankOf(s) - FileOf(s), d11k = RankOf(king) - FileOf(king);
    KingWalks w{};
    w.diagonal[0] = Abs(d9s - d9k) <= 2 ? Walk(s, d11s <= d11k ? 9 : -9, king) : never;
    w.diagonal[1] = Abs(d11s - d11k) <= 2 ? Walk(s, d9s <= d9k ? 11 : -11, king) : never;
    if (Distance(s, king) <= 2) w.diagonal[0] = 0;
    w.rank = Abs(RankOf(s) - RankOf(king)) <= 1 ? Walk(s, FileOf(king) < FileOf(s) ? -1 : 1, king) : never;
    w.file = Abs(FileOf(s) - FileOf(king)) <= 1 ? Walk(s, RankOf(s) > RankOf(king) ? -10 : 10, king) : never;
    return w;
}

}  // namespace king_walks

// By [bit of the king][bit of the man].
inline constexpr auto kKingWalks = [] {
    std::array<std::array<KingWalks, 64>, 64> t{};
    for (int32_t k = 0; k < 64; ++k) {
        for (int32_t s = 0; s < 64; ++s) {
            t[k][s] = king_walks::WalksOf(kRays.squareOfBit[s], kRays.squareOfBit[k]);
        }
    }
    return t;
}();

// True when none of the squares of `path` holds a man.
inline bool WalkIsClear(uint64_t path) { return (path & occupiedSet) == 0; }
