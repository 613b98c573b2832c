// The shared core of every tablebase index function: the constant rule tables, the enumeration
// tables built at tablebase start-up, and the small helpers each family composes.
//
// Squares are 0..63, 8 * rank + file (a1 = 0, h8 = 63). k1 is the king of the side to move, k2 the
// other king. Enumeration types: 0 a pawn numbered without contact rule, 1 a pawn of the side to
// move, 2 knight, 3 bishop, 4 rook, 5 queen; combinations list their types in descending order.
//
// Building a new family on this core (the 6-man families do):
//   1. Reject bad input first: OnBoard(...) over every square read (nothing below may index a
//      table with a square above 63), then DistinctSquares(...).
//   2. Frame: pawnless tables take MakePawnlessFrame(k1, k2) and map every square with Apply();
//      pawn tables take m = PawnTableMask(k1, invert) (kNoFrame for an invert other than 0 or 1)
//      and map s to s ^ m, or s ^ m ^ 56 for the reversed frame.
//   3. King pair: kingPairPawnless or kingPairPawn at [k1][k2] of the frame; kNoKingPair gives
//      kNoTablebaseIndex, and only then may an offset array be read at the pair.
//   4. Restricted men: RestrictedRadix and RestrictedDigit (which flags a square that is not
//      admissible), combined with Choose2/Choose3 after SortPair/SortThree, plus the offset array
//      of the type combination at the king pair.
//   5. Free men: PlacedSquares holds the squares placed before a man (the family's rule says
//      which); its digit is Digit(square), its radix 64 (48 for pawns) less the count placed.
//   6. En passant: EnPassantRankFits for the target, EnPassantCaptureCode for the capturing pawn.
//   7. Mixed radix in uint64_t; return kNoTablebaseIndex when any flag was raised or the index is
//      not below the side's position count (positions past it are never legal).
// The 3- to 5-man tables follow one rule: FamilyIndex (family_index.h) over the layouts that
// index_layout.h derives from each table's name; index_counts.h holds their position counts.
#pragma once

#include <array>
#include <cstdint>

#include "tablebase/index/index.h"

inline constexpr uint32_t kTypeFreePawn = 0;
inline constexpr uint32_t kTypePawn = 1;
inline constexpr uint32_t kTypeKnight = 2;
inline constexpr uint32_t kTypeBishop = 3;
inline constexpr uint32_t kTypeRook = 4;
inline constexpr uint32_t kTypeQueen = 5;

inline constexpr int16_t kNoKingPair = 4000;
inline constexpr uint8_t kNotAdmissible = 255;
inline constexpr int32_t kNoEnPassant = 127;
inline constexpr uint32_t kPawnlessKingPairs = 462;
inline constexpr uint32_t kPawnKingPairs = 1806;
inline constexpr uint32_t kNoFrame = 0xFFFFFFFF;

constexpr uint32_t FileOf(uint32_t s) { return s & 7; }
constexpr uint32_t RankOf(uint32_t s) { return s >> 3; }

// ---- Constant rule tables ----

template <typename T, typename F>
constexpr std::array<T, 64> SquareTable(F rule) {
    std::array<T, 64> table{};
    for (uint32_t s = 0; s < 64; ++s) table[s] = static_cast<T>(rule(s));
    return table;
}

inline constexpr std::array<uint32_t, 64> diagonalMirror =
    SquareTable<uint32_t>([](uint32_t s) { return 8 * FileOf(s) + RankOf(s); });
inline constexpr std::array<uint32_t, 64> pawnFileMask =
    SquareTable<uint32_t>([](uint32_t s) { return FileOf(s) >= 4 ? 7u : 0u; });
inline constexpr std::array<uint32_t, 64> pawnlessFoldMask = SquareTable<uint32_t>(
    [](uint32_t s) { return (FileOf(s) >= 4 ? 7u : 0u) + (RankOf(s) >= 4 ? 56u : 0u); });
inline constexpr std::array<uint32_t, 2> invertMask = {0, 56};
inline constexpr std::array<uint8_t, 64> inTriangle =
    SquareTable<uint8_t>([](uint32_t s) { return FileOf(s) <= 3 && RankOf(s) <= FileOf(s); });
inline constexpr std::array<uint8_t, 64> offDiagonal =
    SquareTable<uint8_t>([](uint32_t s) { return RankOf(s) != FileOf(s); });
inline constexpr std::array<uint8_t, 64> rankNotAboveFile =
    SquareTable<uint8_t>([](uint32_t s) { return RankOf(s) <= FileOf(s); });

using KingPairTable = std::array<std::array<int16_t, 64>, 64>;

constexpr bool KingsTouch(uint32_t a, uint32_t b) {
    const int32_t df = static_cast<int32_t>(FileOf(a)) - static_cast<int32_t>(FileOf(b));
    const int32_t dr = static_cast<int32_t>(RankOf(a)) - static_cast<int32_t>(RankOf(b));
    return df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
}

template <typename F>
constexpr KingPairTable NumberKingPairs(F inFrame) {
    KingPairTable table{};
    int16_t next = 0;
    for (uint32_t k1 = 0; k1 < 64; ++k1) {
        for (uint32_t k2 = 0; k2 < 64; ++k2) {
            table[k1][k2] = !KingsTouch(k1, k2) && inFrame(k1, k2) ? next++ : kNoKingPair;
        }
    }
    return table;
}

inline constexpr KingPairTable kingPairPawnless = NumberKingPairs([](uint32_t k1, uint32_t k2) {
    return inTriangle[k1] && (offDiagonal[k1] || rankNotAboveFile[k2]);
});
inline constexpr KingPairTable kingPairPawn =
    NumberKingPairs([](uint32_t k1, uint32_t) { return FileOf(k1) <= 3; });

// Whether a man of type t on sq gives contact check to a king on k (long-range checks do not count).
constexpr bool GivesContactCheck(uint32_t t, uint32_t sq, uint32_t k) {
    const int32_t df = static_cast<int32_t>(FileOf(k)) - static_cast<int32_t>(FileOf(sq));
    const int32_t dr = static_cast<int32_t>(RankOf(k)) - static_cast<int32_t>(RankOf(sq));
    const int32_t adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
    switch (t) {
        case kTypePawn: return dr == 1 && adf == 1;
        case kTypeKnight: return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
        case kTypeBishop: return adf == 1 && adr == 1;
        case kTypeRook: return adf + adr == 1;
        case kTypeQueen: return adf <= 1 && adr <= 1 && adf + adr > 0;
        default: return false;
    }
}

// A man of type t may stand on sq against the king of the side not to move on k.
constexpr bool IsAdmissible(uint32_t t, uint32_t k, uint32_t sq) {
    const bool considered = t >= kTypeKnight || (sq >= 8 && sq < 56);
    return considered && sq != k && !GivesContactCheck(t, sq, k);
}

// ---- Enumeration tables (built once by BuildEnumerationTables, read-only afterwards) ----

using SquareRemapArray = uint8_t[64][64];  // [K][sq]

extern uint8_t (*squareRemap[6])[64];
extern uint8_t squareCount[6][64];
extern uint32_t* singleOffsetsPawn[6];
extern uint32_t* singleOffsetsPawnless[6];
extern uint32_t* pairOffsetsPawn[6][6];
extern uint32_t* pairOffsetsPawnless[6][6];
extern uint32_t* tripleOffsetsPawn[6][6][6];
extern uint32_t* tripleOffsetsPawnless[6][6][6];
extern uint32_t singleTotalPawn[6], singleTotalPawnless[6];
extern uint32_t pairTotalPawn[6][6], pairTotalPawnless[6][6];
extern uint32_t tripleTotalPawn[6][6][6], tripleTotalPawnless[6][6][6];
extern uint8_t tbEnumerationBuilt;
// Bytes AllocateTablebaseMemory has handed out over the life of the process.
extern uint64_t tablebaseMemoryAllocated;

// ---- Helpers of the index path ----

constexpr uint64_t Choose2(uint64_t n) { return n * (n - 1) / 2; }
constexpr uint64_t Choose3(uint64_t n) { return n * (n - 1) * (n - 2) / 6; }

// Every square read is on the board; checked once before any table is indexed with them.
template <typename... S>
constexpr bool OnBoard(S... squares) {
    return ((static_cast<uint32_t>(squares) | ...) & ~63u) == 0;
}

// No two men share a square (squares already known to be on the board).
template <typename... S>
constexpr bool DistinctSquares(S... squares) {
    uint64_t occupied = 0, shared = 0;
    ((shared |= occupied & (uint64_t{1} << squares), occupied |= uint64_t{1} << squares), ...);
    return shared == 0;
}

struct PawnlessFrame {
    uint32_t fold;
    bool mirror;
    // diagonalMirror[s] formed in place and chosen without a branch: whether a position is
    // mirrored follows no pattern a predictor could learn.
    uint32_t Apply(uint32_t s) const {
        s ^= fold;
        const uint32_t mirrored = ((s & 7) << 3) | (s >> 3);
        return s ^ ((s ^ mirrored) & (0u - static_cast<uint32_t>(mirror)));
    }
};

// k1 into the triangle a1-d1-d4 and, with k1 on the a1-h8 diagonal, k2 on or below it.
inline PawnlessFrame MakePawnlessFrame(uint32_t k1, uint32_t k2) {
    const uint32_t fold = pawnlessFoldMask[k1];
    const uint32_t f1 = k1 ^ fold, f2 = k2 ^ fold;
    return {fold, (inTriangle[f1] & (offDiagonal[f1] | rankNotAboveFile[f2])) == 0};
}

// The table frame of a pawn table: k1 onto files a-d, ranks turned when the first-named side is
// black, so the first-named side's pawns move toward higher ranks.
inline uint32_t PawnTableMask(uint32_t k1, int32_t invert) {
    if (static_cast<uint32_t>(invert) > 1) return kNoFrame;
    return pawnFileMask[k1] ^ invertMask[static_cast<uint32_t>(invert)];
}

// Radix n(t) of a restricted man of type t: its admissible squares against k2, less k1's own.
inline uint32_t RestrictedRadix(uint32_t t, uint32_t k1, uint32_t k2) {
    return squareCount[t][k2] - (squareRemap[t][k2][k1] != kNotAdmissible);
}

// Digit d(t, s); raises bad when s is not admissible.
inline uint32_t RestrictedDigit(uint32_t t, uint32_t k1, uint32_t k2, uint32_t s, bool& bad) {
    const uint32_t remap = squareRemap[t][k2][s];
    bad |= remap == kNotAdmissible;
    return remap - (squareRemap[t][k2][k1] != kNotAdmissible && k1 < s);
}

// Squares placed before a free man; its digit is its square less the placed squares below it.
struct PlacedSquares {
    uint32_t square[8];
    uint32_t count = 0;
    void Add(uint32_t s) { square[count++] = s; }
    uint32_t Below(uint32_t x) const {
        uint32_t below = 0;
        for (uint32_t i = 0; i < count; ++i) below += square[i] < x;
        return below;
    }
    uint32_t Digit(uint32_t x) const { return x - Below(x); }
};

inline void SortPair(uint32_t& lo, uint32_t& hi) {
    const uint32_t a = lo < hi ? lo : hi, b = lo < hi ? hi : lo;
    lo = a;
    hi = b;
}

inline void SortThree(uint32_t& lo, uint32_t& mid, uint32_t& hi) {
    SortPair(lo, mid);
    SortPair(mid, hi);
    SortPair(lo, mid);
}

// Like men combined from their digits (in any order).
inline uint64_t LikePairCode(uint32_t a, uint32_t b) {
    SortPair(a, b);
    return Choose2(b) + a;
}
inline uint64_t LikeTripleCode(uint32_t a, uint32_t b, uint32_t c) {
    SortThree(a, b, c);
    return Choose3(c) + Choose2(b) + a;
}

// The capturing pawn of an en-passant section, all in the table frame. moverIsFirst: the
// first-named side's pawns (moving up) capture. Returns the capture code 0..13, file - 1 toward the
// a-file and file + 7 toward the h-file, or 14 when the pawn on square cannot take on ep.
inline uint32_t EnPassantCaptureCode(bool moverIsFirst, uint32_t pawn, uint32_t ep) {
    const uint32_t towardA = moverIsFirst ? ep - 7 : ep + 9;
    const uint32_t towardH = moverIsFirst ? ep - 9 : ep + 7;
    const uint32_t file = FileOf(pawn);
    if (pawn == towardA && file != 0) return file - 1;
    if (pawn == towardH && file != 7) return file + 7;
    return 14;
}

// The en-passant square in the table frame is a legal target: rank 6 when the first-named side
// captures, rank 3 when the second-named side does.
inline bool EnPassantRankFits(bool moverIsFirst, uint32_t ep) {
    return RankOf(ep) == (moverIsFirst ? 5u : 2u);
}
