// Six-man tables of three men with a pawn against one piece (records 381-440), in the table frame
// throughout: the lone side has no pawn, so no man is read with its ranks reversed and no
// en-passant capture concerns the table.
#include "tablebase/index/six_man.h"
#include "tablebase/index/six_man_counts.h"

namespace six_man {
namespace {

// Numbers a position with the layout made for the side to move, which puts that side's men in
// s.men and the other side's in s.rest. After loading, the king to move fixes the mask that goes
// onto every square, and the king pair selects the offset to which the restricted code is added.
// Each free digit then multiplies the number so far by its radix, so the order of the factors is
// part of the index format.
template <TableMaterial T, int32_t Side, uint64_t Count>
uint64_t PawnThreeAgainstPiece(const uint32_t* first, const uint32_t* second, int32_t invert) {
    static constexpr FamilyLayout L = MakeFamilyLayout(T, Side);
    SixSquares s;
    if (!LoadSquares<L>(first, second, s)) return kNoTablebaseIndex;
    const uint32_t m = PawnTableMask(s.km, invert);
    if (m == kNoFrame) return kNoTablebaseIndex;
    const uint32_t km = s.km ^ m, ko = s.ko ^ m;
    const int16_t p = kingPairPawn[km][ko];
    // This has to come before the offset lookups, because p is used there as an array subscript.
    if (p == kNoKingPair) return kNoTablebaseIndex;
    bool bad = false;
    uint64_t index;
    if constexpr (Side == 1) {
        constexpr uint32_t T1 = L.restricted[0].type, T2 = L.restricted[1].type, T3 = L.restricted[2].type;
        const uint32_t x1 = s.men[0] ^ m, x2 = s.men[1] ^ m, x3 = s.men[2] ^ m, y = s.rest[0] ^ m;
        const uint64_t triple =
            tripleOffsetsPawn[T1][T2][T3][p] + TripleCombination<T1, T2, T3>(km, ko, x1, x2, x3, bad);
        index = triple * 59 + y - Below(y, km, ko, x1, x2, x3);
    } else {
        constexpr uint32_t TL = L.restricted[0].type;
        const uint32_t y = s.men[0] ^ m, x1 = s.rest[0] ^ m, x2 = s.rest[1] ^ m, x3 = s.rest[2] ^ m;
        const uint64_t single = singleOffsetsPawn[TL][p] + Restricted<TL>(km, ko, y, bad).value;
        // The pawns follow the pieces; they are free digits of their own squares.
        if constexpr (L.freePieceCount == 0) {
            // Three like pawns on 48 squares give 48 * 47 * 46 / 6 = 17296 sets. Squares held by
            // other men are not taken out, so some numbers stay unused.
            index = single * 17296 + LikeTripleCode(x1 - 8, x2 - 8, x3 - 8);
        } else if constexpr (L.freePieceCount == 1) {
            // The piece skips all five other men, pawns included; single 1, piece digit 10 and
            // pair code 5 give (59 + 10) * 1128 + 5 = 77837.
            index = (single * 59 + x1 - Below(x1, km, ko, y, x2, x3)) * 1128 + LikePairCode(x2 - 8, x3 - 8);
        } else if constexpr (L.freePieces[0].kind == L.freePieces[1].kind) {
            const uint64_t pair = LikePairCode(x1 - Below(x1, km, ko, y, x3), x2 - Below(x2, km, ko, y, x3));
            index = (single * 1770 + pair) * 48 + x3 - 8;
        } else {
            // The second piece also skips the first, hence 60 and then 59 values. With x1 on 30,
            // x2 on 40 and the other four men below 30, a1 is 26 and b1 is 35.
            const uint32_t a1 = x1 - Below(x1, km, ko, y, x3), b1 = x2 - Below(x2, km, ko, y, x3, x1);
            index = ((single * 60 + a1) * 59 + b1) * 48 + x3 - 8;
        }
    }
    return Checked(index, bad, Count);
}

}  // namespace
}  // namespace six_man

// The third parameter stays unnamed because the index does not depend on it; invert is passed on
// to choose the frame.
#define VANTOREL_DEFINE_PAWN_THREE_PIECE(record, Name, name)                                                        \
    uint64_t Index##Name##Side1(const uint32_t* first, const uint32_t* second, int32_t, int32_t invert) {           \
        return six_man::PawnThreeAgainstPiece<ParseTableName(name), 1, tbPositionCounts6[record][0]>(first, second, \
                                                                                                     invert);       \
    }                                                                                                               \
    uint64_t Index##Name##Side2(const uint32_t* first, const uint32_t* second, int32_t, int32_t invert) {           \
        return six_man::PawnThreeAgainstPiece<ParseTableName(name), 2, tbPositionCounts6[record][1]>(first, second, \
                                                                                                     invert);       \
    }
VANTOREL_TB_TABLES_6_PAWN_THREE_PIECE(VANTOREL_DEFINE_PAWN_THREE_PIECE)
