// Six-man tables of three men with a pawn against one piece (records 381-440), in the table frame
// throughout: the lone side has no pawn, so no man is read with its ranks reversed and no
// en-passant capture concerns the table.
#include "tablebase/index/six_man.h"
#include "tablebase/index/six_man_counts.h"

namespace six_man {
namespace {

// Packs a position into one number by mixed radix. The squares are loaded, checked for range and
// overlap and moved into the table frame by one mask; the king pair and the men of the side to
// move then give the leading number, and the other side's men follow as lower digits. With Side 1
// the three men lead, with Side 2 the lone piece. An early failure returns kNoTablebaseIndex,
// while later ones collect in bad for the final check.
template <SixMen M, int Side, uint64_t Count>
uint64_t PawnThreeAgainstPiece(const uint32_t* first, const uint32_t* second, int32_t invert) {
    constexpr SideMen three = MenOf(M.first, 3), lone = MenOf(M.second, 1);
    constexpr uint32_t T1 = three.kind[0], T2 = three.kind[1], T3 = three.kind[2], TL = lone.kind[0];
    // Pieces stand before pawns in the kind list, so this is also the slot of the first pawn.
    constexpr int pieces = 3 - three.pawns;
    uint32_t men[3], piece[3];
    const uint32_t all = LoadMen(first, three, men) | LoadMen(second, lone, piece) | first[15] | second[15];
    // One comparison is enough for the merged values: a number above 63 has a bit of 64 or higher
    // set, and OR keeps it.
    if (all > 63) return kNoTablebaseIndex;
    const uint32_t km0 = Side == 1 ? first[15] : second[15], ko0 = Side == 1 ? second[15] : first[15];
    // The compacted digits need distinct squares. Testing before the mask is enough, as XOR with
    // one value keeps different squares different.
    if (!DistinctSquares(km0, ko0, men[0], men[1], men[2], piece[0])) return kNoTablebaseIndex;
    const uint32_t m = PawnTableMask(km0, invert);
    if (m == kNoFrame) return kNoTablebaseIndex;
    const uint32_t km = km0 ^ m, ko = ko0 ^ m, y = piece[0] ^ m;
    uint32_t x1 = men[0] ^ m, x2 = men[1] ^ m, x3 = men[2] ^ m;
    bool bad = false;
    for (int i = pieces; i < 3; ++i) bad |= OffPawnRanks(men[i]);
    const int16_t p = kingPairPawn[km][ko];
    if (p == kNoKingPair) return kNoTablebaseIndex;
    uint64_t index;
    if constexpr (Side == 1) {
        const uint64_t triple = tripleOffsetsPawn[T1][T2][T3][p] + TripleCombination<T1, T2, T3>(km, ko, x1, x2, x3, bad);
        // Five other men leave 59 squares: with y on 20 and two of them below it, the digit is 18.
        index = triple * 59 + y - Below(y, km, ko, x1, x2, x3);
    } else {
        const uint64_t single = singleOffsetsPawn[TL][p] + Restricted<TL>(km, ko, y, bad).value;
        // The pawns follow the pieces in the kind list; they are free digits of their own squares.
        if constexpr (pieces == 0) {
            index = single * 17296 + LikeTripleCode(x1 - 8, x2 - 8, x3 - 8);
        } else if constexpr (pieces == 1) {
            index = (single * 59 + x1 - Below(x1, km, ko, y, x2, x3)) * 1128 + LikePairCode(x2 - 8, x3 - 8);
        } else if constexpr (T1 == T2) {
            const uint64_t pair = LikePairCode(x1 - Below(x1, km, ko, y, x3), x2 - Below(x2, km, ko, y, x3));
            // With single 2, pair 5 and the pawn on 20 this is (2 * 1770 + 5) * 48 + 12 = 170172.
            index = (single * 1770 + pair) * 48 + x3 - 8;
        } else {
            const uint32_t a1 = x1 - Below(x1, km, ko, y, x3), b1 = x2 - Below(x2, km, ko, y, x3, x1);
            index = ((single * 60 + a1) * 59 + b1) * 48 + x3 - 8;
        }
    }
    return Checked(index, bad, Count);
}

}  // namespace
}  // namespace six_man

// The parsed name and the position count are template arguments, so both must be compile-time
// constants; the count's last argument, 0 or 1, follows the side to move.
#define VANTOREL_DEFINE_PAWN_THREE_PIECE(record, Name, name)                                                \
    uint64_t Index##Name##Side1(const uint32_t* first, const uint32_t* second, int32_t, int32_t invert) {   \
        return six_man::PawnThreeAgainstPiece<six_man::ParseSixMen(name), 1,                               \
                                              six_man::SixManPositionCount(record, name, 0)>(first, second, \
                                                                                             invert);       \
    }                                                                                                       \
    uint64_t Index##Name##Side2(const uint32_t* first, const uint32_t* second, int32_t, int32_t invert) {   \
        return six_man::PawnThreeAgainstPiece<six_man::ParseSixMen(name), 2,                               \
                                              six_man::SixManPositionCount(record, name, 1)>(first, second, \
                                                                                             invert);       \
    }
VANTOREL_TB_TABLES_6_PAWN_THREE_PIECE(VANTOREL_DEFINE_PAWN_THREE_PIECE)
