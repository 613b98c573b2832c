// Six-man tables of two pieces against two (records 146-200): the side to move's pieces are a
// restricted pair, the other side's a free pair compacted against the kings and the restricted men.
#include "tablebase/index/six_man.h"
#include "tablebase/index/six_man_counts.h"

namespace six_man {
namespace {

template <TableMaterial T, int32_t Side, uint64_t Count>
uint64_t TwoTwoPawnless(const uint32_t* first, const uint32_t* second) {
    static constexpr FamilyLayout L = MakeFamilyLayout(T, Side);
    constexpr uint32_t TA = L.restricted[0].type, TB = L.restricted[1].type;
    SixSquares s;
    if (!LoadSquares<L>(first, second, s)) return kNoTablebaseIndex;
    uint32_t sq[6] = {s.km, s.ko, s.men[0], s.men[1], s.rest[0], s.rest[1]};
    ToPawnlessFrame(sq);
    const uint32_t km = sq[0], ko = sq[1], a = sq[2], b = sq[3], c = sq[4], d = sq[5];
    const int16_t p = kingPairPawnless[km][ko];
    if (p == kNoKingPair) return kNoTablebaseIndex;
    bool bad = false;
    const uint64_t pair = pairOffsetsPawnless[TA][TB][p] + PairCombination<TA, TB>(km, ko, a, b, bad);
    uint64_t index;
    if constexpr (L.freePieces[0].kind == L.freePieces[1].kind) {
        index = pair * 1770 + LikePairCode(c - Below(c, km, ko, a, b), d - Below(d, km, ko, a, b));
    } else {
        // The higher piece is the high digit, and the lower one is compacted against it too.
        index = pair * 3540 + (c - Below(c, km, ko, a, b)) * 59 + d - Below(d, km, ko, a, b, c);
    }
    return Checked(index, bad, Count);
}

}  // namespace
}  // namespace six_man

#define VANTOREL_DEFINE_TWO_TWO_PAWNLESS(record, Name, name)                                                  \
    uint64_t Index##Name##Side1(const uint32_t* first, const uint32_t* second, int32_t, int32_t) {            \
        return six_man::TwoTwoPawnless<ParseTableName(name), 1, tbPositionCounts6[record][0]>(first, second); \
    }                                                                                                         \
    uint64_t Index##Name##Side2(const uint32_t* first, const uint32_t* second, int32_t, int32_t) {            \
        return six_man::TwoTwoPawnless<ParseTableName(name), 2, tbPositionCounts6[record][1]>(first, second); \
    }
VANTOREL_TB_TABLES_6_TWO_TWO_PAWNLESS(VANTOREL_DEFINE_TWO_TWO_PAWNLESS)
