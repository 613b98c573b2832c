// Six-man index functions: the building blocks their five families share on top of the index
// core (the men of a function's layout, restricted digits, like-men combinations, compaction).
//
// Input that no legal position has gets kNoTablebaseIndex before any table is read with it: a
// square off the board, two men on one square, kings that are not a pair, a pawn off ranks 2-7, a
// restricted man on a square it cannot use, an index at or past the side's count. Six-man indexes
// pass 2^32, so everything past the 32-bit offsets is formed in 64 bits.
#pragma once

#include <bit>
#include <cstdint>

#include "tablebase/index/index.h"
#include "tablebase/index/index_core.h"
#include "tablebase/index/index_layout.h"

namespace six_man {

constexpr int32_t MenCount(const uint8_t* men) { return men[1] + men[2] + men[3] + men[4] + men[5]; }

constexpr bool SameMen(const TableMaterial& t) {
    for (int32_t kind = 1; kind <= 5; ++kind)
        if (t.first[kind] != t.second[kind]) return false;
    return true;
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
    if constexpr (TA == TB)
        return LikePairCode(da.value, db.value);
    else
        return uint64_t{da.value} * db.radix + db.value;
}

// Three restricted men of types T1 >= T2 >= T3: a like pair is always the high-order part.
template <uint32_t T1, uint32_t T2, uint32_t T3>
inline uint64_t TripleCombination(uint32_t km, uint32_t ko, uint32_t x1, uint32_t x2, uint32_t x3, bool& bad) {
    const Digit d1 = Restricted<T1>(km, ko, x1, bad), d2 = Restricted<T2>(km, ko, x2, bad),
                d3 = Restricted<T3>(km, ko, x3, bad);
    if constexpr (T1 == T2 && T2 == T3)
        return LikeTripleCode(d1.value, d2.value, d3.value);
    else if constexpr (T1 == T2)
        return LikePairCode(d1.value, d2.value) * d3.radix + d3.value;
    else if constexpr (T2 == T3)
        return LikePairCode(d2.value, d3.value) * d1.radix + d1.value;
    else
        return (uint64_t{d1.value} * d2.radix + d2.value) * d3.radix + d3.value;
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

// The squares of one function's men: the kings, the side to move's men (restricted, descending
// type) and the other side's (free pieces in descending kind, then free pawns).
struct SixSquares {
    uint32_t km, ko;
    uint32_t men[3];
    uint32_t rest[3];
};

// False for a square off the board, two men on one square or a pawn off ranks 2-7.
template <FamilyLayout L>
inline bool LoadSquares(const uint32_t* first, const uint32_t* second, SixSquares& s) {
    const auto read = [&](const ManRef& man) { return (man.ofFirst ? first : second)[man.slot]; };
    s.km = (L.side == 1 ? first : second)[15];
    s.ko = (L.side == 1 ? second : first)[15];
    uint32_t all = s.km | s.ko, pawnRanks = 0;
    uint64_t occupied = 0;
    int32_t n = 0;
    for (int32_t i = 0; i < 3; ++i) s.men[i] = s.rest[i] = 0;
    for (int32_t i = 0; i < L.restrictedCount; ++i) all |= s.men[i] = read(L.restricted[i]);
    for (int32_t i = 0; i < L.freePieceCount; ++i) all |= s.rest[n++] = read(L.freePieces[i]);
    for (int32_t i = 0; i < L.freePawnCount; ++i) all |= s.rest[n++] = read(L.freePawns[i]);
    if (all > 63) return false;
    for (int32_t i = 0; i < L.restrictedCount; ++i) {
        occupied |= uint64_t{1} << s.men[i];
        if (L.restricted[i].kind == kTypePawn) pawnRanks |= OffPawnRanks(s.men[i]);
    }
    for (int32_t i = 0; i < n; ++i) {
        occupied |= uint64_t{1} << s.rest[i];
        if (i >= L.freePieceCount) pawnRanks |= OffPawnRanks(s.rest[i]);
    }
    occupied |= (uint64_t{1} << s.km) | (uint64_t{1} << s.ko);
    return !pawnRanks && std::popcount(occupied) == 6;
}

// The squares of all six men, in the frame they were loaded or mapped in.
template <FamilyLayout L>
inline uint64_t Occupied(const SixSquares& s) {
    uint64_t occupied = (uint64_t{1} << s.km) | (uint64_t{1} << s.ko);
    for (int32_t i = 0; i < L.restrictedCount; ++i) occupied |= uint64_t{1} << s.men[i];
    for (int32_t i = 0; i < 4 - L.restrictedCount; ++i) occupied |= uint64_t{1} << s.rest[i];
    return occupied;
}

}  // namespace six_man
