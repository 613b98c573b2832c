// The 290 index functions of the 3- to 5-man tables: each an instance of FamilyIndex for its
// table's layout and position count.
#include "tablebase/index/family_index.h"
#include "tablebase/index/index_counts.h"

// Stamps out two forwarding functions per table, with layout and count fixed as template
// arguments, so both are worked out at compile time. Layout side 1 or 2 must pair with count slot
// 0 or 1: for "krk", Side1 restricts the rook, while Side2, the bare king to move, leaves it free.
#define VANTOREL_DEFINE_TB_INDEX(record, Name, name)                                                 \
    uint64_t Index##Name##Side1(const uint32_t* first, const uint32_t* second, int32_t epSquare,     \
                                int32_t invert) {                                                    \
        return FamilyIndex<MakeFamilyLayout(ParseTableName(name), 1), tbPositionCounts3To5[record][0]>( \
            first, second, epSquare, invert);                                                        \
    }                                                                                                \
    uint64_t Index##Name##Side2(const uint32_t* first, const uint32_t* second, int32_t epSquare,     \
                                int32_t invert) {                                                    \
        return FamilyIndex<MakeFamilyLayout(ParseTableName(name), 2), tbPositionCounts3To5[record][1]>( \
            first, second, epSquare, invert);                                                        \
    }
// The counts are filled by position in this list but read here by record, so the list's order and
// record numbers must agree, or a function would be bounded by another table's count.
VANTOREL_TB_TABLES_3_TO_5(VANTOREL_DEFINE_TB_INDEX)
