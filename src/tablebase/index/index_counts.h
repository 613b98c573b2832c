// Position counts of the 3- to 5-man table sides, for the catalogue.
//
// tbPositionCounts3To5[record] = {positionCount[0], positionCount[1]} of catalogue records 1..145
// (record 0, "kk", holds zeros): [0] with the first-named side to move, [1] with the second-named
// side to move. Each is the scheme's total of that side less the run of highest numbers that only
// illegal positions (the side not to move in check) would take; the files hold exactly that many
// entries, and every index function returns kNoTablebaseIndex rather than a number at or above it.
#pragma once

#include <array>
#include <cstdint>

#include "tablebase/index/index.h"
#include "tablebase/index/index_layout.h"

#define VANTOREL_TB_NAME_ENTRY(record, Name, name) name,
inline constexpr const char* tbIndexTableNames[146] = {"kk", VANTOREL_TB_TABLES_3_TO_5(VANTOREL_TB_NAME_ENTRY)};
#undef VANTOREL_TB_NAME_ENTRY

namespace counts_detail {

struct Shortfall {
    const char* name;
    int32_t side;  // 0: first-named side to move, 1: second-named
    uint32_t illegal;
};

// The sides whose last numbers belong to illegal positions only, with how many there are.
inline constexpr Shortfall kShortfalls[] = {
    {"krk", 0, 6},       {"kqk", 0, 6},       {"krkp", 0, 96},     {"kqkp", 0, 96},     {"kbnk", 0, 1},
    {"krpk", 0, 94},     {"krrk", 0, 339},    {"kqpk", 0, 94},     {"kqrk", 0, 366},    {"kqqk", 0, 333},
    {"kppkp", 0, 1},     {"kppkr", 1, 2256},  {"kppkq", 1, 2256},  {"kbnkp", 0, 48},    {"kbnkn", 0, 60},
    {"kbnkb", 0, 60},    {"kbnkr", 0, 60},    {"kbnkq", 0, 60},    {"krpkp", 0, 28},    {"krrkp", 0, 5616},
    {"kqpkp", 0, 28},    {"kqrkp", 0, 5904},  {"kqrkn", 0, 60},    {"kqrkb", 0, 60},    {"kqrkr", 0, 60},
    {"kqrkq", 0, 60},    {"kqqkp", 0, 5520},  {"kbnpk", 0, 47},    {"kbnnk", 0, 2},     {"kbbnk", 0, 2},
    {"krppk", 0, 2},     {"krnnk", 0, 1},     {"krbnk", 0, 2},     {"krbbk", 0, 1},     {"krrpk", 0, 5499},
    {"krrrk", 0, 9416},  {"kqppk", 0, 2},     {"kqnnk", 0, 1},     {"kqbnk", 0, 2},     {"kqbbk", 0, 1},
    {"kqrpk", 0, 5781},  {"kqrnk", 0, 60},    {"kqrbk", 0, 61},    {"kqrrk", 0, 20008}, {"kqqpk", 0, 5405},
    {"kqqrk", 0, 19986}, {"kqqqk", 0, 9083},
};

constexpr bool SameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr std::array<std::array<uint64_t, 2>, 146> ComputeCounts() {
    std::array<std::array<uint64_t, 2>, 146> counts{};
    for (int32_t record = 1; record < 146; ++record) {
        const TableMaterial material = ParseTableName(tbIndexTableNames[record]);
        for (int32_t side = 0; side < 2; ++side) {
            uint64_t count = SchemeTotal(MakeFamilyLayout(material, side + 1));
            for (const Shortfall& s : kShortfalls)
                if (s.side == side && SameName(s.name, tbIndexTableNames[record])) count -= s.illegal;
            counts[record][side] = count;
        }
    }
    return counts;
}

}  // namespace counts_detail

inline constexpr std::array<std::array<uint64_t, 2>, 146> tbPositionCounts3To5 = counts_detail::ComputeCounts();
