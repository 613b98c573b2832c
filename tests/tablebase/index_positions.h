// Legal positions of the 3- to 5-man tables for the index tests, the 5-man walk and the benchmark:
// random ones, and a walk of every legal position of one table side, en-passant positions included,
// through its index function (the largest index + 1 must equal the side's position count, no legal
// position may be refused, and no two positions may share an index).
//
// Legal: distinct squares, kings not adjacent, pawns on ranks 2-7, the side not to move not in
// check; an en-passant square only behind a pawn of the side not to move that stands beside a pawn
// of the side to move, with that square and the one the pawn left empty.
//
// The walk takes only positions already in the frame are walked (the side to move's king in the triangle a1-d1-d4
// with the other king on or below the diagonal when it stands on it, or on files a-d with invert 0
// for pawn tables): every other position is mapped onto one of them before it is numbered, which
// the symmetry tests check. White holds the first-named men.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "tablebase/index_support.h"
#include "tablebase/index/index_core.h"

struct SideWalk {
    uint64_t positions = 0;    // ordinary legal positions
    uint64_t enPassant = 0;    // legal positions with an en-passant capture
    uint64_t largest = 0;      // largest index met
    uint64_t refused = 0;      // legal positions given kNoTablebaseIndex
    uint64_t beyond = 0;       // indexes at or above the position count
    uint64_t duplicates = 0;   // indexes met twice
    uint64_t count = 0;        // the side's position count
    bool Passed() const { return refused == 0 && beyond == 0 && duplicates == 0 && largest + 1 == count; }
};

namespace walk_detail {

struct Geometry {
    uint64_t knight[64], pawnAttacks[2][64], between[64][64];
    bool diagonal[64][64], straight[64][64];
    Geometry() {
        for (int32_t a = 0; a < 64; ++a) {
            const int32_t af = a & 7, ar = a >> 3;
            knight[a] = pawnAttacks[0][a] = pawnAttacks[1][a] = 0;
            for (int32_t b = 0; b < 64; ++b) {
                const int32_t df = (b & 7) - af, dr = (b >> 3) - ar;
                const int32_t adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
                if ((adf == 1 && adr == 2) || (adf == 2 && adr == 1)) knight[a] |= uint64_t{1} << b;
                if (adf == 1 && dr == 1) pawnAttacks[0][a] |= uint64_t{1} << b;
                if (adf == 1 && dr == -1) pawnAttacks[1][a] |= uint64_t{1} << b;
                diagonal[a][b] = a != b && adf == adr;
                straight[a][b] = a != b && (df == 0 || dr == 0);
                between[a][b] = 0;
                if (diagonal[a][b] || straight[a][b]) {
                    const int32_t sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
                    for (int32_t f = af + sf, r = ar + sr; f != (b & 7) || r != (b >> 3); f += sf, r += sr)
                        between[a][b] |= uint64_t{1} << (8 * r + f);
                }
            }
        }
    }
};

inline const Geometry& Lines() {
    static const Geometry geometry;
    return geometry;
}

struct Man {
    bool white;
    int32_t kind;  // 1 pawn .. 5 queen, 6 king
    uint32_t slot;
    bool likePrevious;  // same side and kind as the man before: squares ascend
};

}  // namespace walk_detail

// Whether one of the men of the side to move (white when moverWhite) attacks the other king.
inline bool GivesCheck(const TableMaterial& material, const uint32_t* mover, bool moverWhite, uint32_t king,
                       uint64_t occupied) {
    const walk_detail::Geometry& g = walk_detail::Lines();
    const uint8_t* men = moverWhite ? material.first : material.second;
    for (int32_t kind = 1; kind <= 5; ++kind) {
        for (int32_t k = 0; k < men[kind]; ++k) {
            const uint32_t s = mover[3 * (kind - 1) + k];
            if (kind == 1) {
                if ((g.pawnAttacks[moverWhite ? 0 : 1][s] >> king) & 1) return true;
            } else if (kind == 2) {
                if ((g.knight[s] >> king) & 1) return true;
            } else {
                const bool line = (kind != 4 && g.diagonal[s][king]) || (kind != 3 && g.straight[s][king]);
                if (line && (g.between[s][king] & occupied) == 0) return true;
            }
        }
    }
    return false;
}

// A random legal position of table side `side` (0: the first-named side, white, to move) into
// white and black; with enPassant (both sides having pawns) one with an en-passant capture, whose
// square is returned (127 otherwise).
inline int32_t RandomLegalPosition(const TableMaterial& material, int32_t side, bool enPassant, std::mt19937_64& rng,
                                   uint32_t* white, uint32_t* black) {
    const bool moverWhite = side == 0;
    uint32_t* mover = moverWhite ? white : black;
    uint32_t* other = moverWhite ? black : white;
    for (;;) {
        std::memset(white, 0, 16 * sizeof(uint32_t));
        std::memset(black, 0, 16 * sizeof(uint32_t));
        uint64_t occupied = 0, blocked = 0;
        const auto take = [&](uint32_t s) { occupied |= uint64_t{1} << s; };
        int32_t ep = 127;
        int32_t presetMover = 0, presetOther = 0;
        if (enPassant) {
            // The pawn that has just moved and the pawn beside it that takes.
            const uint32_t file = static_cast<uint32_t>(rng() % 8);
            const uint32_t moved = (moverWhite ? 32 : 24) + file;
            const bool right = file == 0 || (file != 7 && (rng() & 1));
            const uint32_t capturer = right ? moved + 1 : moved - 1;
            ep = static_cast<int32_t>(moverWhite ? moved + 8 : moved - 8);
            blocked = (uint64_t{1} << ep) | (uint64_t{1} << (moverWhite ? moved + 16 : moved - 16));
            mover[0] = capturer;
            other[0] = moved;
            take(capturer);
            take(moved);
            presetMover = presetOther = 1;
        }
        const auto place = [&](uint32_t* men, uint32_t slot, bool pawn) {
            for (;;) {
                const uint32_t s = pawn ? 8 + static_cast<uint32_t>(rng() % 48) : static_cast<uint32_t>(rng() % 64);
                if (((occupied | blocked) >> s) & 1) continue;
                men[slot] = s;
                take(s);
                return;
            }
        };
        place(mover, 15, false);
        place(other, 15, false);
        if (KingsTouch(mover[15], other[15])) continue;
        for (int32_t colour = 0; colour < 2; ++colour) {
            const bool isWhite = colour == 0;
            const uint8_t* men = isWhite ? material.first : material.second;
            uint32_t* squares = isWhite ? white : black;
            const int32_t preset = isWhite == moverWhite ? presetMover : presetOther;
            for (int32_t kind = 1; kind <= 5; ++kind)
                for (int32_t k = kind == 1 ? preset : 0; k < men[kind]; ++k)
                    place(squares, static_cast<uint32_t>(3 * (kind - 1) + k), kind == 1);
        }
        if (GivesCheck(material, mover, moverWhite, other[15], occupied)) continue;
        return ep;
    }
}

// Calls visit(white, black, epSquare) for every legal position of side `side` (0: the first-named
// side, white, to move) with the first-named side's king on k1 and the other on k2, each set of like
// men once; en-passant positions follow their ordinary position. With firstSquare 0..63 only the
// positions with the first man there (a share of the walk for one thread).
template <typename Visit>
void WalkAroundKings(const char* name, int32_t side, uint32_t k1, uint32_t k2, Visit visit, int32_t firstSquare = -1) {
    using walk_detail::Man;
    const TableMaterial material = ParseTableName(name);
    const bool moverWhite = side == 0;
    const bool bothPawns = material.first[1] > 0 && material.second[1] > 0;
    std::vector<Man> men;
    for (int32_t colour = 0; colour < 2; ++colour) {
        const uint8_t* m = colour == 0 ? material.first : material.second;
        for (int32_t kind = 5; kind >= 1; --kind)
            for (int32_t k = 0; k < m[kind]; ++k)
                men.push_back({colour == 0, kind, static_cast<uint32_t>(3 * (kind - 1) + k), k > 0});
    }
    if (k1 == k2 || KingsTouch(k1, k2)) return;
    uint32_t white[16] = {}, black[16] = {}, square[8] = {};
    white[15] = k1;
    black[15] = k2;
    const uint32_t* moverMen = moverWhite ? white : black;
    const uint32_t otherKing = moverWhite ? k2 : k1;

    const auto leaf = [&](uint64_t occupied) {
        if (GivesCheck(material, moverMen, moverWhite, otherKing, occupied)) return;
        visit(white, black, 127);
        if (!bothPawns) return;
        for (size_t i = 0; i < men.size(); ++i) {
            if (men[i].white == moverWhite || men[i].kind != 1) continue;
            const uint32_t p = square[i];
            if ((p >> 3) != (moverWhite ? 4u : 3u)) continue;
            const uint32_t ep = moverWhite ? p + 8 : p - 8, left = moverWhite ? p + 16 : p - 16;
            if (((occupied >> ep) & 1) || ((occupied >> left) & 1)) continue;
            bool capture = false;
            for (size_t j = 0; j < men.size(); ++j) {
                if (men[j].white != moverWhite || men[j].kind != 1) continue;
                capture |= (square[j] == p - 1 && (p & 7) != 0) || (square[j] == p + 1 && (p & 7) != 7);
            }
            if (capture) visit(white, black, static_cast<int32_t>(ep));
        }
    };
    const auto place = [&](auto& self, size_t i, uint64_t occupied) -> void {
        if (i == men.size()) {
            leaf(occupied);
            return;
        }
        const Man& man = men[i];
        uint32_t low = man.kind == 1 ? 8 : 0, high = man.kind == 1 ? 56 : 64;
        if (i == 0 && firstSquare >= 0) {
            low = std::max(low, static_cast<uint32_t>(firstSquare));
            high = std::min(high, static_cast<uint32_t>(firstSquare) + 1);
        }
        for (uint32_t s = man.likePrevious && i > 0 ? std::max(low, square[i - 1] + 1) : low; s < high; ++s) {
            if ((occupied >> s) & 1) continue;
            square[i] = s;
            (man.white ? white : black)[man.slot] = s;
            self(self, i + 1, occupied | (uint64_t{1} << s));
        }
    };
    place(place, 0, (uint64_t{1} << k1) | (uint64_t{1} << k2));
}

// Walks table side `side` (0: the first-named side to move) of the table; with mark the indexes are
// also kept in a bitmap to find duplicates.
inline SideWalk WalkTableSide(const IndexedTable& table, int32_t side, bool mark = true) {
    const bool moverWhite = side == 0;
    const TableMaterial material = ParseTableName(table.name);
    const bool pawns = material.first[1] + material.second[1] > 0;
    SideWalk walk;
    walk.count = tbPositionCounts3To5[table.record][side];
    std::vector<uint64_t> seen(mark ? walk.count / 64 + 1 : 0);
    const TablebaseIndexFunction function = table.side[side];
    const auto record = [&](const uint32_t* white, const uint32_t* black, int32_t ep) {
        const uint64_t index = function(white, black, ep, 0);
        ++(ep == 127 ? walk.positions : walk.enPassant);
        if (index == kNoTablebaseIndex) {
            ++walk.refused;
            return;
        }
        if (index >= walk.count) {
            ++walk.beyond;
            return;
        }
        walk.largest = std::max(walk.largest, index);
        if (mark) {
            uint64_t& word = seen[index >> 6];
            const uint64_t bit = uint64_t{1} << (index & 63);
            walk.duplicates += (word & bit) != 0;
            word |= bit;
        }
    };
    for (uint32_t k1 = 0; k1 < 64; ++k1) {
        if (pawns ? (k1 & 7) > 3 : !inTriangle[k1]) continue;
        for (uint32_t k2 = 0; k2 < 64; ++k2) {
            if (!pawns && !offDiagonal[k1] && !rankNotAboveFile[k2]) continue;
            if (moverWhite) WalkAroundKings(table.name, side, k1, k2, record);
            else WalkAroundKings(table.name, side, k2, k1, record);
        }
    }
    return walk;
}
