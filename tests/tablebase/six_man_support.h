// Six-man index tests and benchmark: the six-man tables by record, as the 3- to 5-man ones are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tablebase/index/index.h"
#include "tablebase/index/six_man_counts.h"
#include "tablebase/index_support.h"

#define VANTOREL_SIX_TEST_ROW(record, Name, name) {record, name, {Index##Name##Side1, Index##Name##Side2}},
inline const IndexedTable sixManTables[] = {VANTOREL_TB_TABLES_6(VANTOREL_SIX_TEST_ROW)};
#undef VANTOREL_SIX_TEST_ROW

inline const IndexedTable& SixManTable(const std::string& name) {
    for (const IndexedTable& t : sixManTables)
        if (name == t.name) return t;
    throw std::invalid_argument("no table " + name);
}

inline uint64_t SixManCount(const IndexedTable& table, int32_t side) { return tbPositionCounts6[table.record][side]; }

// Every table of 3 to 6 men, and the position count of either side of any of them.
inline std::vector<const IndexedTable*> EveryIndexedTable() {
    std::vector<const IndexedTable*> tables;
    for (const IndexedTable& t : indexedTables) tables.push_back(&t);
    for (const IndexedTable& t : sixManTables) tables.push_back(&t);
    return tables;
}

inline uint64_t PositionCount(const IndexedTable& table, int32_t side) {
    return table.record < 146 ? tbPositionCounts3To5[table.record][side] : tbPositionCounts6[table.record][side];
}
