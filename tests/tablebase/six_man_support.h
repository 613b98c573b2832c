// Six-man index tests: the tables by name with their counts, and a legality test of their own.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tablebase/index/index.h"
#include "tablebase/index/six_man_counts.h"
#include "tablebase/index_support.h"

namespace six_test {

struct SixTable {
    int32_t record;
    const char* name;
    TablebaseIndexFunction index[2];
    uint64_t count[2];
};

#define VANTOREL_SIX_TEST_ROW(record, Name, name) \
    {record, name, {Index##Name##Side1, Index##Name##Side2}, {tbPositionCounts6[record][0], tbPositionCounts6[record][1]}},
inline constexpr SixTable kSixTables[] = {VANTOREL_TB_TABLES_6(VANTOREL_SIX_TEST_ROW)};
#undef VANTOREL_SIX_TEST_ROW

inline const SixTable& Table(const std::string& name) {
    for (const SixTable& t : kSixTables)
        if (name == t.name) return t;
    std::abort();
}

using Men = std::array<uint32_t, 16>;

inline Men ParseMen(const std::string& text) {
    Men men{};
    FillMen(text, men.data());
    return men;
}

// The four men besides the kings: the first-named side's, then the second's, in descending kind.
struct TableMen {
    int32_t count = 0;
    bool ofFirst[4];
    int32_t kind[4];
    uint32_t slot[4];
};

inline TableMen MenOfTable(const char* name) {
    const TableMaterial material = ParseTableName(name);
    TableMen men;
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t kind = 5; kind >= 1; --kind)
            for (int32_t k = 0; k < (side == 0 ? material.first : material.second)[kind]; ++k) {
                men.ofFirst[men.count] = side == 0;
                men.kind[men.count] = kind;
                men.slot[men.count++] = uint32_t(3 * (kind - 1) + k);
            }
    return men;
}

// ---- Legality, with the first-named side as white (its pawns move up) ----

inline bool Step(uint32_t from, int32_t df, int32_t dr, uint32_t& to) {
    const int32_t f = int32_t(from & 7) + df, r = int32_t(from >> 3) + dr;
    if (f < 0 || f > 7 || r < 0 || r > 7) return false;
    to = uint32_t(8 * r + f);
    return true;
}

// kind 1..5 (pawn..queen), 6 king; up: a pawn that moves toward rank 8.
inline bool Attacks(int32_t kind, bool up, uint32_t from, uint32_t target, uint64_t occupied) {
    static const int32_t kKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    static const int32_t kLines[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    uint32_t to;
    switch (kind) {
        case 1:
            return (Step(from, 1, up ? 1 : -1, to) && to == target) || (Step(from, -1, up ? 1 : -1, to) && to == target);
        case 2:
            for (const auto& d : kKnight)
                if (Step(from, d[0], d[1], to) && to == target) return true;
            return false;
        case 6:
            for (const auto& d : kLines)
                if (Step(from, d[0], d[1], to) && to == target) return true;
            return false;
        default: {
            const int32_t firstLine = kind == 4 ? 4 : 0, lastLine = kind == 3 ? 4 : 8;
            for (int32_t l = firstLine; l < lastLine; ++l) {
                uint32_t at = from;
                while (Step(at, kLines[l][0], kLines[l][1], at)) {
                    if (at == target) return true;
                    if ((occupied >> at) & 1) break;
                }
            }
            return false;
        }
    }
}

struct Position {
    Men first{}, second{};
    int32_t epSquare = 127;
    int32_t invert = 0;
};

inline uint32_t SquareOf(const Position& p, const TableMen& men, int32_t i) {
    return (men.ofFirst[i] ? p.first : p.second)[men.slot[i]];
}

// Legal with the side given to move (0: the first-named): men on distinct squares, pawns on
// ranks 2-7, kings apart, the side not to move not in check; with an en-passant square, the pawn
// that moved two squares stands behind it with the squares it crossed empty, beside a pawn of the
// side to move. Squares as on a board with the first-named side white.
inline bool Legal(const TableMen& men, int32_t side, const Position& p) {
    uint64_t occupied = (uint64_t{1} << p.first[15]) | (uint64_t{1} << p.second[15]);
    for (int32_t i = 0; i < men.count; ++i) {
        const uint32_t s = SquareOf(p, men, i);
        if ((occupied >> s) & 1) return false;
        if (men.kind[i] == 1 && (s < 8 || s > 55)) return false;
        occupied |= uint64_t{1} << s;
    }
    if (p.first[15] == p.second[15] || Attacks(6, false, p.first[15], p.second[15], 0)) return false;
    const bool firstToMove = side == 0;
    const uint32_t target = (firstToMove ? p.second : p.first)[15];
    for (int32_t i = 0; i < men.count; ++i)
        if (men.ofFirst[i] == firstToMove && Attacks(men.kind[i], firstToMove, SquareOf(p, men, i), target, occupied))
            return false;
    if (p.epSquare == 127) return true;
    const uint32_t e = uint32_t(p.epSquare);
    const int32_t forward = firstToMove ? 8 : -8;  // the side to move's pawns' step
    if ((e >> 3) != (firstToMove ? 5u : 2u)) return false;
    const uint32_t moved = e - forward, from = e + forward;
    if ((occupied >> e) & 1 || (occupied >> from) & 1) return false;
    bool found = false, capturer = false;
    for (int32_t i = 0; i < men.count; ++i) {
        if (men.kind[i] != 1) continue;
        const uint32_t s = SquareOf(p, men, i);
        found |= men.ofFirst[i] != firstToMove && s == moved;
        capturer |= men.ofFirst[i] == firstToMove && (s >> 3) == (moved >> 3) && (s == moved + 1 || s + 1 == moved);
    }
    return found && capturer;
}

}  // namespace six_test
