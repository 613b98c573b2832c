// Six-man tables of two pieces against two (records 146-200): the side to move's pieces are a
// restricted pair, the other side's a free pair compacted against the kings and the restricted men.
#include "tablebase/index/six_man.h"
#include "tablebase/index/six_man_counts.h"

namespace six_man {
namespace {

template <SixMen M, int Side, uint64_t Count>
uint64_t TwoTwoPawnless(const uint32_t* first, const uint32_t* second) {
    using R = Roles<M, Side>;
    constexpr uint32_t TA = R::mover.kind[0], TB = R::mover.kind[1];
    const uint32_t* mover = Side == 1 ? first : second;
    const uint32_t* other = Side == 1 ? second : first;
    uint32_t men[3], rest[3];
    const uint32_t all = LoadMen(mover, R::mover, men) | LoadMen(other, R::other, rest) | mover[15] | other[15];
    if (all > 63) return kNoTablebaseIndex;
    // km, ko, the restricted pair, then the free pair (higher kind first).
    uint32_t sq[6] = {mover[15], other[15], men[0], men[1], rest[0], rest[1]};
    if (!DistinctSquares(sq[0], sq[1], sq[2], sq[3], sq[4], sq[5])) return kNoTablebaseIndex;
    ToPawnlessFrame(sq);
    const uint32_t km = sq[0], ko = sq[1], a = sq[2], b = sq[3];
    const int16_t p = kingPairPawnless[km][ko];
    if (p == kNoKingPair) return kNoTablebaseIndex;
    bool bad = false;
    const uint64_t pair = pairOffsetsPawnless[TA][TB][p] + PairCombination<TA, TB>(km, ko, a, b, bad);
    uint64_t index;
    if constexpr (R::other.kind[0] == R::other.kind[1]) {
        index = pair * 1770 + LikePairCode(sq[4] - Below(sq[4], km, ko, a, b), sq[5] - Below(sq[5], km, ko, a, b));
    } else {
        // The higher piece is the high digit, and the lower one is compacted against it too.
        const uint32_t c = sq[4], d = sq[5];
        index = pair * 3540 + (c - Below(c, km, ko, a, b)) * 59 + d - Below(d, km, ko, a, b, c);
    }
    return Checked(index, bad, Count);
}

}  // namespace
}  // namespace six_man

#define VANTOREL_DEFINE_TWO_TWO_PAWNLESS(record, Name, name)                                            \
    uint64_t Index##Name##Side1(const uint32_t* first, const uint32_t* second, int32_t, int32_t) {     \
        return six_man::TwoTwoPawnless<six_man::ParseSixMen(name), 1,                                  \
                                       six_man::SixManPositionCount(record, name, 0)>(first, second);  \
    }                                                                                                   \
    uint64_t Index##Name##Side2(const uint32_t* first, const uint32_t* second, int32_t, int32_t) {     \
        return six_man::TwoTwoPawnless<six_man::ParseSixMen(name), 2,                                  \
                                       six_man::SixManPositionCount(record, name, 1)>(first, second);  \
    }
VANTOREL_TB_TABLES_6_TWO_TWO_PAWNLESS(VANTOREL_DEFINE_TWO_TWO_PAWNLESS)
