// Six-man tables of three pieces against one (records 266-345). With the three to move they are
// a restricted triple and the lone piece is free; with the lone piece to move it is restricted
// and the three are free digits.
#include "tablebase/index/six_man.h"
#include "tablebase/index/six_man_counts.h"

namespace six_man {
namespace {

template <TableMaterial T, int32_t Side, uint64_t Count>
uint64_t ThreeOnePawnless(const uint32_t* first, const uint32_t* second) {
    static constexpr FamilyLayout L = MakeFamilyLayout(T, Side);
    SixSquares s;
    if (!LoadSquares<L>(first, second, s)) return kNoTablebaseIndex;
    // The side to move's king, the other king, the restricted men and the free ones.
    uint32_t sq[6] = {s.km, s.ko, s.men[0], s.men[1], s.men[2], s.rest[0]};
    if constexpr (Side == 2) sq[2] = s.men[0], sq[3] = s.rest[0], sq[4] = s.rest[1], sq[5] = s.rest[2];
    ToPawnlessFrame(sq);
    const uint32_t km = sq[0], ko = sq[1];
    const int16_t p = kingPairPawnless[km][ko];
    if (p == kNoKingPair) return kNoTablebaseIndex;
    bool bad = false;
    uint64_t index;
    if constexpr (Side == 1) {
        constexpr uint32_t T1 = L.restricted[0].type, T2 = L.restricted[1].type, T3 = L.restricted[2].type;
        const uint32_t u = sq[2], v = sq[3], w = sq[4], y = sq[5];
        const uint64_t triple =
            tripleOffsetsPawnless[T1][T2][T3][p] + TripleCombination<T1, T2, T3>(km, ko, u, v, w, bad);
        index = triple * 59 + y - Below(y, km, ko, u, v, w);
    } else {
        constexpr uint32_t TL = L.restricted[0].type;
        constexpr uint8_t K1 = L.freePieces[0].kind, K2 = L.freePieces[1].kind, K3 = L.freePieces[2].kind;
        const uint32_t y = sq[2], u = sq[3], v = sq[4], w = sq[5];
        const uint64_t single = singleOffsetsPawnless[TL][p] + Restricted<TL>(km, ko, y, bad).value;
        if constexpr (K1 != K2 && K2 != K3) {
            const uint32_t u1 = u - Below(u, y, km, ko), v1 = v - Below(v, y, km, ko, u),
                           w1 = w - Below(w, y, km, ko, u, v);
            index = single * 215940 + (u1 * 60 + v1) * 59 + w1;
        } else if constexpr (K1 == K3) {
            index = single * 35990 +
                    LikeTripleCode(u - Below(u, y, km, ko), v - Below(v, y, km, ko), w - Below(w, y, km, ko));
        } else {
            // The single piece is compacted against the base only, the pair against it as well;
            // which of the two is the high digit follows their kinds.
            constexpr bool pairAbove = K1 == K2;
            const uint32_t single1 = pairAbove ? w : u, lo = pairAbove ? u : v, hi = pairAbove ? v : w;
            const uint32_t s1 = single1 - Below(single1, y, km, ko);
            const uint64_t pair = LikePairCode(lo - Below(lo, y, km, ko, single1), hi - Below(hi, y, km, ko, single1));
            if constexpr (pairAbove)
                index = (single * 1770 + pair) * 61 + s1;
            else
                index = (single * 61 + s1) * 1770 + pair;
        }
    }
    return Checked(index, bad, Count);
}

}  // namespace
}  // namespace six_man

#define VANTOREL_DEFINE_THREE_ONE_PAWNLESS(record, Name, name)                                                  \
    uint64_t Index##Name##Side1(const uint32_t* first, const uint32_t* second, int32_t, int32_t) {              \
        return six_man::ThreeOnePawnless<ParseTableName(name), 1, tbPositionCounts6[record][0]>(first, second); \
    }                                                                                                           \
    uint64_t Index##Name##Side2(const uint32_t* first, const uint32_t* second, int32_t, int32_t) {              \
        return six_man::ThreeOnePawnless<ParseTableName(name), 2, tbPositionCounts6[record][1]>(first, second); \
    }
VANTOREL_TB_TABLES_6_THREE_ONE_PAWNLESS(VANTOREL_DEFINE_THREE_ONE_PAWNLESS)
