// Shared by the index tests and tools/tb-index-check: the index functions of the 3- to 5-man
// tables by record, positions written as men on squares, and the board symmetries.
#pragma once

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "tablebase/index/index.h"
#include "tablebase/index/index_counts.h"

struct IndexedTable {
    int32_t record;
    const char* name;
    TablebaseIndexFunction side[2];
};

#define VANTOREL_TB_TEST_ROW(record, Name, name) {record, name, {Index##Name##Side1, Index##Name##Side2}},
inline const IndexedTable indexedTables[] = {VANTOREL_TB_TABLES_3_TO_5(VANTOREL_TB_TEST_ROW)};
#undef VANTOREL_TB_TEST_ROW

inline const IndexedTable& TableNamed(const std::string& name) {
    for (const IndexedTable& t : indexedTables)
        if (name == t.name) return t;
    throw std::invalid_argument("no table " + name);
}

inline uint32_t SquareNamed(const std::string& s) { return static_cast<uint32_t>(8 * (s[1] - '1') + (s[0] - 'a')); }

inline int32_t KindOfLetter(char c) {
    switch (c) {
        case 'P': return 1;
        case 'N': return 2;
        case 'B': return 3;
        case 'R': return 4;
        case 'Q': return 5;
        default: return 6;
    }
}

// One side's men from text such as "Kc3 Qe4 Pa2": men of a kind fill its slots in the order given.
inline void FillMen(const std::string& men, uint32_t* squares) {
    std::memset(squares, 0, 16 * sizeof(uint32_t));
    int32_t used[7] = {};
    std::istringstream words(men);
    std::string word;
    while (words >> word) {
        const int32_t kind = KindOfLetter(word[0]);
        const uint32_t slot = kind == 6 ? 15 : static_cast<uint32_t>(3 * (kind - 1) + used[kind]++);
        squares[slot] = SquareNamed(word.substr(1));
    }
}

// A position written as text, in the arrays an index function reads: the men of the first- and
// second-named sides as FillMen takes them, and the en-passant target ("" for none).
struct TextPosition {
    uint32_t first[16];
    uint32_t second[16];
    int32_t ep;
    TextPosition(const std::string& firstMen, const std::string& secondMen, const std::string& epSquare = "")
        : ep(epSquare.empty() ? 127 : static_cast<int32_t>(SquareNamed(epSquare))) {
        FillMen(firstMen, first);
        FillMen(secondMen, second);
    }
    uint64_t IndexBy(TablebaseIndexFunction index, int32_t invert = 0) const { return index(first, second, ep, invert); }
};

// The board's eight symmetries: bit 0 mirrors the files, bit 1 the ranks, bit 2 the a1-h8 diagonal.
inline uint32_t Symmetric(int32_t which, uint32_t s) {
    uint32_t f = s & 7, r = s >> 3;
    if (which & 1) f = 7 - f;
    if (which & 2) r = 7 - r;
    if (which & 4) {
        const uint32_t t = f;
        f = r;
        r = t;
    }
    return 8 * r + f;
}
