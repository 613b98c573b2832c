// Position counts of the six-man table sides: one more than the largest index a legal position
// gets. Each family's count is its formula's total less the run of top indexes that hold no legal
// position (the shortfalls below); the totals come from the scheme's constant totals, so the
// catalogue can be constant data.
#pragma once

#include <array>
#include <cstdint>

#include "tablebase/index/six_man.h"

namespace six_man {

constexpr bool SameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Sides whose top indexes hold no legal position, by how many indexes they fall short.
struct Shortfall {
    const char* name;
    int32_t side;
    uint64_t indexes;
};

constexpr Shortfall kShortfalls[] = {
    // two men against two with pawns
    {"kppkpp", 0, 1},
    {"kppkpp", 1, 1},
    {"kbnkpp", 0, 1128},
    {"kbnknp", 0, 2832},
    {"kbnkbp", 0, 2832},
    {"krpkbn", 1, 2832},
    {"kqpkbn", 1, 2832},
    {"kqrknp", 0, 2832},
    {"kqrkbp", 0, 2832},
    {"kqrkrp", 0, 2832},
    {"kqrkqp", 0, 2832},
    {"krrkpp", 0, 131976},
    {"kqqkpp", 0, 129720},
    {"kqrkpp", 0, 138744},
    {"krpkpp", 0, 1232},
    {"kqpkpp", 0, 1232},
    {"krnkrp", 1, 54},
    {"krbkrp", 1, 54},
    {"kqnkrp", 1, 54},
    {"kqbkrp", 1, 54},
    {"kqrkrp", 1, 54},
    {"kqnkqp", 1, 54},
    {"kqbkqp", 1, 54},
    {"kqrkqp", 1, 54},
    {"krrkrp", 1, 54},
    {"kqqkrp", 1, 54},
    {"kqqkqp", 1, 54},
    // three men with a pawn against a piece
    {"kbnpkn", 0, 2773},
    {"kbnpkb", 0, 2773},
    {"kbnpkr", 0, 2773},
    {"kbnpkq", 0, 2773},
    {"kqrpkn", 0, 2773},
    {"kqrpkb", 0, 2773},
    {"kqrpkr", 0, 2773},
    {"kqrpkq", 0, 2773},
    {"kpppkr", 1, 34592},
    {"kpppkq", 1, 34592},
};

// Three pieces against one with the three to move: the shortfall in lone-piece radices (59
// indexes each), by the three men whatever the lone piece.
constexpr Shortfall kThreePieceShortfalls[] = {
    {"bnn", 0, 2}, {"bbn", 0, 2}, {"rnn", 0, 1}, {"rbb", 0, 1}, {"qnn", 0, 1},  {"qbb", 0, 1},
    {"qrr", 0, 2}, {"qqr", 0, 2}, {"rbn", 0, 2}, {"qbn", 0, 2}, {"qrn", 0, 60}, {"qrb", 0, 61},
};

template <int32_t N>
constexpr uint64_t ShortfallOf(const Shortfall (&rows)[N], const char* name, int32_t side) {
    for (const Shortfall& row : rows)
        if (row.side == side && SameText(row.name, name)) return row.indexes;
    return 0;
}

// Three men against a pawn: the counts as their table gives them, in record order from 346.
constexpr uint64_t kThreeAgainstPawnCounts[35][2] = {
    {1196695343, 1348100424},      // 346 kpppkp
    {4796630713, 5271860528},      // 347 knppkp
    {6156616111, 6835422612},      // 348 knnpkp
    {2531022144, 2939087360},      // 349 knnnkp
    {4969303175, 5271860528},      // 350 kbppkp
    {12979462304, 13670845224},    // 351 kbnpkp
    {8146120416, 8817262080},      // 352 kbnnkp
    {6609838740, 6835422612},      // 353 kbbpkp
    {8441899104, 8817262080},      // 354 kbbnkp
    {2816801280, 2939087360},      // 355 kbbbkp
    {4929998839, 5271860528},      // 356 krppkp
    {12875424829, 13670845224},    // 357 krnpkp
    {8079921360, 8817262080},      // 358 krnnkp
    {13340861520, 13670845224},    // 359 krbpkp
    {17036639904, 17634524160},    // 360 krbnkp
    {8677177872, 8817262080},      // 361 krbbkp
    {6504899238, 6835422612},      // 362 krrpkp
    {8306047872, 8817262080},      // 363 krrnkp
    {8607504960, 8817262080},      // 364 krrbkp
    {2749283520, 2939087360},      // 365 krrrkp
    {4677701571, 5271860528},      // 366 kqppkp
    {12219736849, 13670845224},    // 367 kqnpkp
    {7670559696, 8817262080},      // 368 kqnnkp
    {12658882024, 13670845224},    // 369 kqbpkp
    {16170070752, 17634524160},    // 370 kqbnkp
    {8234170512, 8817262080},      // 371 kqbbkp
    {12557225406, 13670845224},    // 372 kqrpkp
    {16038464256, 17634524160},    // 373 kqrnkp
    {16617170832, 17634524160},    // 374 kqrbkp
    {8101097520, 8817262080},      // 375 kqrrkp
    {5851888362, 6835422612},      // 376 kqqpkp
    {7476276864, 8817262080},      // 377 kqqnkp
    {7744392000, 8817262080},      // 378 kqqbkp
    {7680886080, 8817262080},      // 379 kqqrkp
    {2343300048, 2939087360},      // 380 kqqqkp
};

// The free radix of three free men, by their shape.
constexpr uint64_t ThreeFreeRadix(const FamilyLayout& L) {
    const ManRef* p = L.freePieces;
    switch (L.freePieceCount) {
        case 3:
            return p[0].kind != p[1].kind && p[1].kind != p[2].kind ? 215940 : p[0].kind == p[2].kind ? 35990 : 107970;
        case 2:
            return (p[0].kind == p[1].kind ? 1770 : 3540) * 48;
        case 1:
            return 59 * 1128;
        default:
            return 17296;
    }
}

// side 0: the first-named side to move; 1: the second-named. record is the catalogue's number.
constexpr uint64_t SixManPositionCount(int32_t record, const char* name, int32_t side) {
    const TableMaterial material = ParseTableName(name);
    const FamilyLayout L = MakeFamilyLayout(material, side + 1);
    const uint64_t restricted = RestrictedTotal(L);
    if (MenCount(material.first) == 2) {
        const uint64_t rp = RestrictedPawns(L), fp = L.freePawnCount;
        const bool freeLike = L.freePieceCount == 2 && L.freePieces[0].kind == L.freePieces[1].kind;
        const uint64_t pawnRadix = fp == 0 ? 1 : fp == 1 ? 48 - rp : (48 - rp) * (47 - rp) / 2;
        const uint64_t pieceRadix = fp == 2 ? 1 : fp == 1 ? 59 : freeLike ? 1770 : 3540;
        if (!L.pawns) {
            // Queen and rook, or bishop and knight, both on the last square they may use.
            const uint32_t a = L.restricted[0].type, b = L.restricted[1].type;
            const bool unequal = (a == kTypeQueen && b == kTypeRook) || (a == kTypeBishop && b == kTypeKnight);
            return (restricted - unequal) * pieceRadix;
        }
        uint64_t count = restricted * pawnRadix * pieceRadix;
        if (L.enPassant) {
            const uint64_t prefixes = rp == 2 ? kPawnKingPairs : schemeTotals.single[1][L.restricted[0].type];
            count += prefixes * (fp == 2 ? (rp == 2 ? 43 : 44) : 57) * (rp == 2 ? 44 : 1) * 14;
        }
        return count - ShortfallOf(kShortfalls, name, side);
    }
    if (material.second[kTypePawn] == 1) return kThreeAgainstPawnCounts[record - 346][side];
    if (!L.pawns) {
        if (side == 1) return restricted * ThreeFreeRadix(L);
        const char three[4] = {name[1], name[2], name[3], '\0'};
        return (restricted - ShortfallOf(kThreePieceShortfalls, three, 0)) * 59;
    }
    return (side == 0 ? restricted * 59 : restricted * ThreeFreeRadix(L)) - ShortfallOf(kShortfalls, name, side);
}

}  // namespace six_man

#define VANTOREL_SIX_MAN_NAME(record, Name, name) name,
inline constexpr const char* tbSixManNames[295] = {VANTOREL_TB_TABLES_6(VANTOREL_SIX_MAN_NAME)};
#undef VANTOREL_SIX_MAN_NAME

// tbPositionCounts6[record] = {positionCount[0], positionCount[1]} of catalogue records 146..440
// (the lower records hold zeros), for the catalogue.
inline constexpr std::array<std::array<uint64_t, 2>, 441> tbPositionCounts6 = [] {
    std::array<std::array<uint64_t, 2>, 441> counts{};
    for (int32_t record = 146; record <= 440; ++record)
        for (int32_t side = 0; side < 2; ++side)
            counts[record][side] = six_man::SixManPositionCount(record, tbSixManNames[record - 146], side);
    return counts;
}();
