// Walks every placement of a six-man table side's four men around two fixed kings, with the
// legality test the position counts rest on, fast enough to cover whole king pairs.
#pragma once

#include <cstdint>
#include <functional>

#include "tablebase/six_man_support.h"

namespace six_test {

// The squares from which each kind attacks a target square, and what lies between.
struct AttackMap {
    bool attacks[7][2][64];  // [kind][pawn moves up][from]
    uint64_t between[64];

    explicit AttackMap(uint32_t target) {
        for (int kind = 1; kind <= 6; ++kind)
            for (int up = 0; up < 2; ++up)
                for (uint32_t s = 0; s < 64; ++s) attacks[kind][up][s] = s != target && Attacks(kind, up, s, target, 0);
        for (uint32_t s = 0; s < 64; ++s) {
            between[s] = 0;
            const int df = int(target & 7) - int(s & 7), dr = int(target >> 3) - int(s >> 3);
            if (s == target || (df != 0 && dr != 0 && df != dr && df != -dr)) continue;
            const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
            for (uint32_t at = s; Step(at, sf, sr, at) && at != target;) between[s] |= uint64_t{1} << at;
        }
    }
    bool Checks(int kind, bool up, uint32_t from, uint64_t occupied) const {
        return attacks[kind][up][from] && (kind < 3 || (between[from] & occupied) == 0);
    }
};

// One man of the walk: whose it is, its kind and slot.
struct WalkMan {
    bool ofFirst;
    int kind;
    uint32_t slot;
};

struct Walk {
    int side;          // 0: the first-named side to move
    uint32_t k1, k2;   // the first-named side's king and the second's
    WalkMan man[4];
    int count = 0;
    bool enPassant;    // both sides have pawns

    Walk(const char* name, int side, uint32_t k1, uint32_t k2) : side(side), k1(k1), k2(k2) {
        const TableMen men = MenOfTable(name);
        for (int i = 0; i < men.count; ++i) man[count++] = {men.ofFirst[i], men.kind[i], men.slot[i]};
        const TableMaterial material = ParseTableName(name);
        enPassant = material.first[1] > 0 && material.second[1] > 0;
    }
};

// Calls visit(position) for every legal position of the walk's side with its kings, each set of
// like men once; en-passant positions follow their ordinary position with epSquare set. The first
// man's square can be fixed to split the walk.
inline void WalkPositions(const Walk& w, int firstManSquare, const std::function<void(const Position&)>& visit) {
    const bool firstToMove = w.side == 0;
    const uint32_t target = firstToMove ? w.k2 : w.k1;
    static thread_local AttackMap* map = nullptr;
    static thread_local uint32_t mapTarget = 64;
    if (mapTarget != target) {
        delete map;
        map = new AttackMap(target);
        mapTarget = target;
    }
    if (Attacks(6, false, w.k1, w.k2, 0) || w.k1 == w.k2) return;
    Position p;
    p.first[15] = w.k1;
    p.second[15] = w.k2;
    uint32_t square[4];
    const uint64_t kings = (uint64_t{1} << w.k1) | (uint64_t{1} << w.k2);
    std::function<void(int, uint64_t)> place = [&](int i, uint64_t occupied) {
        if (i == w.count) {
            for (int j = 0; j < w.count; ++j)
                if (w.man[j].ofFirst == firstToMove && map->Checks(w.man[j].kind, firstToMove, square[j], occupied)) return;
            p.epSquare = 127;
            visit(p);
            if (!w.enPassant) return;
            // Every pawn of the side not to move that may just have moved two squares.
            const int forward = firstToMove ? 8 : -8;
            for (int j = 0; j < w.count; ++j) {
                if (w.man[j].ofFirst == firstToMove || w.man[j].kind != 1) continue;
                const uint32_t moved = square[j];
                if ((moved >> 3) != (firstToMove ? 4u : 3u)) continue;
                const uint32_t e = moved + forward, from = e + forward;
                if ((occupied >> e) & 1 || (occupied >> from) & 1) continue;
                bool capturer = false;
                for (int c = 0; c < w.count; ++c)
                    capturer |= w.man[c].ofFirst == firstToMove && w.man[c].kind == 1 &&
                                (square[c] >> 3) == (moved >> 3) && (square[c] == moved + 1 || square[c] + 1 == moved);
                if (!capturer) continue;
                p.epSquare = int32_t(e);
                visit(p);
            }
            return;
        }
        const WalkMan& m = w.man[i];
        uint32_t lo = m.kind == 1 ? 8 : 0, hi = m.kind == 1 ? 55 : 63;
        // Like men in ascending order, so each set is walked once.
        if (i > 0 && w.man[i - 1].ofFirst == m.ofFirst && w.man[i - 1].kind == m.kind && square[i - 1] + 1 > lo)
            lo = square[i - 1] + 1;
        if (i == 0 && firstManSquare >= 0) {
            if (uint32_t(firstManSquare) < lo || uint32_t(firstManSquare) > hi) return;
            lo = hi = uint32_t(firstManSquare);
        }
        for (uint32_t s = lo; s <= hi; ++s) {
            if ((occupied >> s) & 1) continue;
            square[i] = s;
            (m.ofFirst ? p.first : p.second)[m.slot] = s;
            place(i + 1, occupied | uint64_t{1} << s);
        }
    };
    place(0, kings);
}

}  // namespace six_test
