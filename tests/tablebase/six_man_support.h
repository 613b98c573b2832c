// Six-man index tests: the tables by name, positions from text, and a legality test of their own.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tablebase/index/index.h"
#include "tablebase/index/six_man_counts.h"

namespace six_test {

struct SixTable {
    int32_t record;
    const char* name;
    TablebaseIndexFunction index[2];
    uint64_t count[2];
};

#define VANTOREL_SIX_TEST_ROW(record, Name, name) \
    {record, name, {Index##Name##Side1, Index##Name##Side2}, \
     {six_man::SixManPositionCount(record, name, 0), six_man::SixManPositionCount(record, name, 1)}},
inline constexpr SixTable kSixTables[] = {VANTOREL_TB_TABLES_6(VANTOREL_SIX_TEST_ROW)};
#undef VANTOREL_SIX_TEST_ROW

inline const SixTable& Table(const std::string& name) {
    for (const SixTable& t : kSixTables)
        if (name == t.name) return t;
    std::abort();
}

inline uint32_t Sq(const char* s) { return uint32_t(8 * (s[1] - '1') + (s[0] - 'a')); }

using Men = std::array<uint32_t, 16>;

// "Kg3 Qb6 Rd5": the king to slot 15, each other man to the next free slot of its kind.
inline Men ParseMen(const std::string& text) {
    Men men{};
    int used[6] = {};
    for (size_t i = 0; i < text.size(); i += 4) {
        const char k = text[i];
        const uint32_t square = Sq(&text[i + 1]);
        if (k == 'K') {
            men[15] = square;
        } else {
            const int kind = std::string("PNBRQ").find(k) + 1;
            men[3 * (kind - 1) + used[kind]++] = square;
        }
    }
    return men;
}

// ---- Legality, with the first-named side as white (its pawns move up) ----

inline bool Step(uint32_t from, int df, int dr, uint32_t& to) {
    const int f = int(from & 7) + df, r = int(from >> 3) + dr;
    if (f < 0 || f > 7 || r < 0 || r > 7) return false;
    to = uint32_t(8 * r + f);
    return true;
}

// kind 1..5 (pawn..queen), 6 king; up: a pawn that moves toward rank 8.
inline bool Attacks(int kind, bool up, uint32_t from, uint32_t target, uint64_t occupied) {
    static const int kKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    static const int kLines[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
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
            const int firstLine = kind == 4 ? 4 : 0, lastLine = kind == 3 ? 4 : 8;
            for (int l = firstLine; l < lastLine; ++l) {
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
};

// Legal with the side given to move: men on distinct squares, pawns on ranks 2-7, kings apart,
// the side not to move not in check; with an en-passant square, the pawn that moved two squares
// stands behind it with the two squares it crossed empty, beside a pawn of the side to move.
inline bool Legal(const six_man::SixMen& m, int side, const Position& p) {
    uint64_t occupied = 0;
    int men = 0;
    auto place = [&](uint32_t s) {
        occupied |= uint64_t{1} << s;
        ++men;
    };
    const six_man::SideMen first = six_man::MenOf(m.first, m.firstCount), second = six_man::MenOf(m.second, m.secondCount);
    place(p.first[15]);
    place(p.second[15]);
    for (int i = 0; i < first.count; ++i) place(p.first[first.slot[i]]);
    for (int i = 0; i < second.count; ++i) place(p.second[second.slot[i]]);
    if (__builtin_popcountll(occupied) != men) return false;
    for (int i = 0; i < first.count; ++i)
        if (first.kind[i] == 1 && (p.first[first.slot[i]] < 8 || p.first[first.slot[i]] > 55)) return false;
    for (int i = 0; i < second.count; ++i)
        if (second.kind[i] == 1 && (p.second[second.slot[i]] < 8 || p.second[second.slot[i]] > 55)) return false;
    if (Attacks(6, false, p.first[15], p.second[15], occupied)) return false;
    // The side not to move: its king must not be attacked by the side to move's men.
    const bool firstToMove = side == 0;
    const Men& movers = firstToMove ? p.first : p.second;
    const six_man::SideMen& moverMen = firstToMove ? first : second;
    const uint32_t target = (firstToMove ? p.second : p.first)[15];
    for (int i = 0; i < moverMen.count; ++i)
        if (Attacks(moverMen.kind[i], firstToMove, movers[moverMen.slot[i]], target, occupied)) return false;
    if (p.epSquare != 127) {
        const uint32_t e = uint32_t(p.epSquare);
        const int forward = firstToMove ? 8 : -8;  // the side to move's pawns' step
        if ((e >> 3) != (firstToMove ? 5u : 2u)) return false;
        const uint32_t moved = e - forward, from = e + forward;
        if ((occupied >> e) & 1 || (occupied >> from) & 1) return false;
        const Men& others = firstToMove ? p.second : p.first;
        const six_man::SideMen& otherMen = firstToMove ? second : first;
        bool found = false, capturer = false;
        for (int i = 0; i < otherMen.count; ++i) found |= otherMen.kind[i] == 1 && others[otherMen.slot[i]] == moved;
        for (int i = 0; i < moverMen.count; ++i) {
            const uint32_t s = movers[moverMen.slot[i]];
            capturer |= moverMen.kind[i] == 1 && (s >> 3) == (moved >> 3) && (s == moved + 1 || s + 1 == moved);
        }
        if (!found || !capturer) return false;
    }
    return true;
}

// The same position with the colours of the board exchanged: every square mirrored rank 1-8.
inline Position RankMirrored(const Position& p) {
    Position q = p;
    for (uint32_t& s : q.first) s ^= 56;
    for (uint32_t& s : q.second) s ^= 56;
    if (p.epSquare != 127) q.epSquare = p.epSquare ^ 56;
    return q;
}

}  // namespace six_test
