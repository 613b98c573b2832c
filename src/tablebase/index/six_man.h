// Six-man index functions: the material of a table read from its name, and the building blocks
// their five families share (frames, restricted digits, like-men combinations, compaction).
//
// Input that no legal position has gets kNoTablebaseIndex before any table is read with it: a
// square off the board, two men on one square, kings that are not a pair, a pawn off ranks 2-7, a
// restricted man on a square it cannot use, an index at or past the side's count. Six-man indexes
// pass 2^32, so everything past the 32-bit offsets is formed in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tablebase/index/index.h"
#include "tablebase/index/index_core.h"

namespace six_man {

// Kinds as the slots number them and as the enumeration types of the side to move use them.
constexpr uint8_t kPawn = 1, kKnight = 2, kBishop = 3, kRook = 4, kQueen = 5;

// The men besides the kings, each side's in descending kind as the table name lists them.
struct SixMen {
    uint8_t first[3];
    uint8_t second[3];
    uint8_t firstCount;
    uint8_t secondCount;
};

constexpr uint8_t KindOfLetter(char c) {
    return c == 'q' ? kQueen : c == 'r' ? kRook : c == 'b' ? kBishop : c == 'n' ? kKnight : kPawn;
}

constexpr SixMen ParseSixMen(const char* name) {
    SixMen men{};
    int i = 1;
    while (name[i] != 'k') men.first[men.firstCount++] = KindOfLetter(name[i++]);
    for (++i; name[i] != '\0'; ++i) men.second[men.secondCount++] = KindOfLetter(name[i]);
    return men;
}

constexpr int CountKind(const uint8_t* kinds, int count, uint8_t kind) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += kinds[i] == kind;
    return n;
}

// Slot of the i-th man of a descending kind list: like men fill their kind's slots in turn.
constexpr uint32_t SlotOf(const uint8_t* kinds, int i) {
    uint32_t k = 0;
    while (k < uint32_t(i) && kinds[i - 1 - k] == kinds[i]) ++k;
    return 3 * (kinds[i] - 1) + k;
}

// ---- Small arithmetic ----

template <typename... Squares>
inline uint32_t Below(uint32_t x, Squares... squares) {
    return ((uint32_t(squares) < x) + ... + 0u);
}

// A man of the side to move, numbered against the other king ko and compacted against its own
// king km when km is a square the man could stand on; bad is raised for a square it cannot use.
struct Digit {
    uint32_t value;
    uint32_t radix;
};

template <uint32_t Type>
inline Digit Restricted(uint32_t km, uint32_t ko, uint32_t x, bool& bad) {
    return {RestrictedDigit(Type, km, ko, x, bad), RestrictedRadix(Type, km, ko)};
}

// Two restricted men within their king pair: a like pair C(hi, 2) + lo, an unlike pair with the
// higher type as the high digit.
template <uint32_t TA, uint32_t TB>
inline uint64_t PairCombination(uint32_t km, uint32_t ko, uint32_t a, uint32_t b, bool& bad) {
    const Digit da = Restricted<TA>(km, ko, a, bad), db = Restricted<TB>(km, ko, b, bad);
    if constexpr (TA == TB) return LikePairCode(da.value, db.value);
    else return uint64_t{da.value} * db.radix + db.value;
}

// Three restricted men of types T1 >= T2 >= T3: a like pair is always the high-order part.
template <uint32_t T1, uint32_t T2, uint32_t T3>
inline uint64_t TripleCombination(uint32_t km, uint32_t ko, uint32_t x1, uint32_t x2, uint32_t x3, bool& bad) {
    const Digit d1 = Restricted<T1>(km, ko, x1, bad), d2 = Restricted<T2>(km, ko, x2, bad),
                d3 = Restricted<T3>(km, ko, x3, bad);
    if constexpr (T1 == T2 && T2 == T3) return LikeTripleCode(d1.value, d2.value, d3.value);
    else if constexpr (T1 == T2) return LikePairCode(d1.value, d2.value) * d3.radix + d3.value;
    else if constexpr (T2 == T3) return LikePairCode(d2.value, d3.value) * d1.radix + d1.value;
    else return (uint64_t{d1.value} * d2.radix + d2.value) * d3.radix + d3.value;
}

// The pawnless frame of the king of the side to move (squares[0]) against the other (squares[1]).
template <int N>
inline void ToPawnlessFrame(uint32_t (&squares)[N]) {
    const PawnlessFrame frame = MakePawnlessFrame(squares[0], squares[1]);
    for (uint32_t& s : squares) s = frame.Apply(s);
}

constexpr uint32_t kRankMirror = 56;

inline bool OffPawnRanks(uint32_t square) { return square - 8 >= 48; }

// The index of a legal position lies below its side's count; anything else has none.
inline uint64_t Checked(uint64_t index, bool bad, uint64_t count) {
    return bad || index >= count ? kNoTablebaseIndex : index;
}

// One side's men in the roles of one function: their kinds, slots and number of pawns.
struct SideMen {
    uint8_t kind[3];
    uint32_t slot[3];
    int count;
    int pawns;
};

constexpr SideMen MenOf(const uint8_t* kinds, int count) {
    SideMen men{};
    men.count = count;
    for (int i = 0; i < count; ++i) {
        men.kind[i] = kinds[i];
        men.slot[i] = SlotOf(kinds, i);
    }
    men.pawns = CountKind(kinds, count, kPawn);
    return men;
}

// The side to move's men (mover) and the other side's, for the Side1 or Side2 function.
template <SixMen M, int Side>
struct Roles {
    static constexpr SideMen mover = Side == 1 ? MenOf(M.first, M.firstCount) : MenOf(M.second, M.secondCount);
    static constexpr SideMen other = Side == 1 ? MenOf(M.second, M.secondCount) : MenOf(M.first, M.firstCount);
    static constexpr bool symmetric = M.firstCount == M.secondCount && M.first[0] == M.second[0] &&
                                      M.first[1] == M.second[1] && M.first[2] == M.second[2];
};

// The men of one side in the order of its kind list; returns the or of their squares, which is
// above 63 when one is off the board.
inline uint32_t LoadMen(const uint32_t* side, const SideMen& men, uint32_t (&out)[3]) {
    uint32_t all = 0;
    for (int i = 0; i < 3; ++i) all |= out[i] = i < men.count ? side[men.slot[i]] : 0;
    return all;
}

}  // namespace six_man
