// Six-man tables of three pieces against one (records 266-345). With the three to move they are
// a restricted triple and the lone piece is free; with the lone piece to move it is restricted
// and the three are free digits.
#include "tablebase/index/six_man.h"
#include "tablebase/index/six_man_counts.h"

namespace six_man {
namespace {

template <SixMen M, int Side, uint64_t Count>
uint64_t ThreeOnePawnless(const uint32_t* first, const uint32_t* second) {
    constexpr SideMen three = MenOf(M.first, 3), lone = MenOf(M.second, 1);
    constexpr uint32_t T1 = three.kind[0], T2 = three.kind[1], T3 = three.kind[2], TL = lone.kind[0];
    uint32_t men[3], piece[3];
    const uint32_t all = LoadMen(first, three, men) | LoadMen(second, lone, piece) | first[15] | second[15];
    if (all > 63) return kNoTablebaseIndex;
    // The side to move's king first, then the other king, the three men and the lone piece.
    uint32_t sq[6] = {Side == 1 ? first[15] : second[15], Side == 1 ? second[15] : first[15],
                      men[0], men[1], men[2], piece[0]};
    if (!DistinctSquares(sq[0], sq[1], sq[2], sq[3], sq[4], sq[5])) return kNoTablebaseIndex;
    ToPawnlessFrame(sq);
    const uint32_t km = sq[0], ko = sq[1], y = sq[5];
    uint32_t u = sq[2], v = sq[3], w = sq[4];
    const int16_t p = kingPairPawnless[km][ko];
    if (p == kNoKingPair) return kNoTablebaseIndex;
    bool bad = false;
    uint64_t index;
    if constexpr (Side == 1) {
        const uint64_t triple =
            tripleOffsetsPawnless[T1][T2][T3][p] + TripleCombination<T1, T2, T3>(km, ko, u, v, w, bad);
        index = triple * 59 + y - Below(y, km, ko, u, v, w);
    } else {
        const uint64_t single = singleOffsetsPawnless[TL][p] + Restricted<TL>(km, ko, y, bad).value;
        if constexpr (T1 != T2 && T2 != T3) {
            const uint32_t u1 = u - Below(u, y, km, ko), v1 = v - Below(v, y, km, ko, u),
                           w1 = w - Below(w, y, km, ko, u, v);
            index = single * 215940 + (u1 * 60 + v1) * 59 + w1;
        } else if constexpr (T1 == T3) {
            index = single * 35990 + LikeTripleCode(u - Below(u, y, km, ko), v - Below(v, y, km, ko),
                                                    w - Below(w, y, km, ko));
        } else {
            // The single piece is compacted against the base only, the pair against it as well;
            // which of the two is the high digit follows their kinds.
            constexpr bool pairAbove = T1 == T2;
            const uint32_t s = pairAbove ? w : u, lo = pairAbove ? u : v, hi = pairAbove ? v : w;
            const uint32_t s1 = s - Below(s, y, km, ko);
            const uint64_t pair = LikePairCode(lo - Below(lo, y, km, ko, s), hi - Below(hi, y, km, ko, s));
            if constexpr (pairAbove) index = (single * 1770 + pair) * 61 + s1;
            else index = (single * 61 + s1) * 1770 + pair;
        }
    }
    return Checked(index, bad, Count);
}

}  // namespace
}  // namespace six_man

#define VANTOREL_DEFINE_THREE_ONE_PAWNLESS(record, Name, name)                                            \
    uint64_t Index##Name##Side1(const uint32_t* first, const uint32_t* second, int32_t, int32_t) {       \
        return six_man::ThreeOnePawnless<six_man::ParseSixMen(name), 1,                                  \
                                         six_man::SixManPositionCount(record, name, 0)>(first, second);  \
    }                                                                                                     \
    uint64_t Index##Name##Side2(const uint32_t* first, const uint32_t* second, int32_t, int32_t) {       \
        return six_man::ThreeOnePawnless<six_man::ParseSixMen(name), 2,                                  \
                                         six_man::SixManPositionCount(record, name, 1)>(first, second);  \
    }
VANTOREL_TB_TABLES_6_THREE_ONE_PAWNLESS(VANTOREL_DEFINE_THREE_ONE_PAWNLESS)
