// The attack test, written once for both sides. Included by its named instances and by callers
// whose innermost loops inline it (perft and search legality tests).
#pragma once
#include <array>

#include "board/board.h"
#include "board/movegen.h"
#include "board/sides.h"

namespace attacks {

// The attack test's geometry by square difference: 1 KB that stays in the first-level cache, where
// the from-to tables spread one look-up per candidate over 64 KB. Entries are indexed by attacker
// minus target (+ 99) and hold the step from the attacker toward the target, so a candidate costs
// one indexed load off a row fixed per call. Between two squares of the board a difference names
// at most one line direction and at most one knight or king step; a difference that matches
// without a real line (a wrap around the board's edge) makes the walk cross the border and stop,
// so every answer equals the from-to tables' one. Square 0 (a vacated slot) is tested apart,
// since its differences would match.
struct DeltaGeometry {
    int8_t knight[199];
    int8_t king[199];
    int8_t bishop[199];
    int8_t rook[199];
    int8_t queen[199];
};

constexpr DeltaGeometry BuildDeltaGeometry() {
    DeltaGeometry g{};
    for (int dr = -7; dr <= 7; ++dr) {
        for (int df = -7; df <= 7; ++df) {
            if (dr == 0 && df == 0) continue;
            const int d = 10 * dr + df + 99;  // the attacker dr ranks and df files from the target
            const int ar = dr < 0 ? -dr : dr, af = df < 0 ? -df : df;
            const int step = -(10 * (dr > 0 ? 1 : dr < 0 ? -1 : 0) + (df > 0 ? 1 : df < 0 ? -1 : 0));
            if ((ar == 1 && af == 2) || (ar == 2 && af == 1)) g.knight[d] = 1;
            if (ar <= 1 && af <= 1) g.king[d] = 1;
            if (ar == af) g.bishop[d] = static_cast<int8_t>(step);
            if (ar == 0 || af == 0) g.rook[d] = static_cast<int8_t>(step);
            g.queen[d] = g.bishop[d] != 0 ? g.bishop[d] : g.rook[d];
        }
    }
    return g;
}

inline constexpr DeltaGeometry kDelta = BuildDeltaGeometry();

// By target square, the squares from which a knight, a diagonal slider or a straight slider would
// be in line with it by the difference tables (blockers aside): a list with no man there cannot
// hold the attacker, and its walk is skipped. The difference of two board squares names one rank
// and file offset, so on the board these are exactly the squares a knight, king or slider reaches.
struct ReachSets {
    uint64_t knight[100];
    uint64_t king[100];
    uint64_t diagonal[100];
    uint64_t straight[100];
};

constexpr ReachSets BuildReachSets() {
    ReachSets r{};
    // Every target, the border too, so the sets agree with the walks wherever they are asked.
    for (int s = 0; s < 100; ++s) {
        for (int from = 11; from <= 88; ++from) {
            const uint64_t bit = kSquareBit.bit[from];
            if (bit == 0) continue;
            const int d = from - s + 99;
            if (kDelta.knight[d] != 0) r.knight[s] |= bit;
            if (kDelta.king[d] != 0) r.king[s] |= bit;
            if (kDelta.bishop[d] != 0) r.diagonal[s] |= bit;
            if (kDelta.rook[d] != 0) r.straight[s] |= bit;
        }
    }
    return r;
}

inline constexpr ReachSets kReach = BuildReachSets();

// First attacker on a slider list, in slot order; row[from] is the step from `from` toward s.
inline int32_t SliderAttacker(const int32_t* list, int32_t length, const int8_t* table, int32_t s) {
    const int8_t* row = table + 99 - s;
    for (const int32_t *p = list, *end = list + length; p != end; ++p) {
        const int32_t from = *p;
        const int32_t d = row[from];
        if (d == 0 || from == 0) continue;
        int32_t t = from + d;
        while (t != s && board[t] == 0) t += d;
        if (t == s) return from + 256;
    }
    return 0;
}

template <int Us>
inline int32_t SquareAttacked(int32_t s) {
    constexpr int Sg = Sign<Us>;
    using movegen::kPawnSourceSteps;
    if (board[s + kPawnSourceSteps[Us][0]] == Sg * 2) return s + kPawnSourceSteps[Us][0];
    if (board[s + kPawnSourceSteps[Us][1]] == Sg * 2) return s + kPawnSourceSteps[Us][1];

    if ((pieceSets[Us][3] & kReach.knight[s]) != 0) {
        const int8_t* knightRow = kDelta.knight + 99 - s;
        const int32_t* knights = KnightList<Us>();
        for (const int32_t *p = knights, *end = knights + KnightListLength<Us>(); p != end; ++p) {
            if (knightRow[*p] != 0 && *p != 0) return *p;
        }
    }
    const uint64_t diagonal = kReach.diagonal[s];
    const uint64_t straight = kReach.straight[s];
    if ((pieceSets[Us][4] & diagonal) != 0) {
        const int32_t code = SliderAttacker(BishopList<Us>(), BishopListLength<Us>(), kDelta.bishop, s);
        if (code != 0) return code;
    }
    if ((pieceSets[Us][5] & straight) != 0) {
        const int32_t code = SliderAttacker(RookList<Us>(), RookListLength<Us>(), kDelta.rook, s);
        if (code != 0) return code;
    }
    if ((pieceSets[Us][6] & (diagonal | straight)) != 0) {
        const int32_t code = SliderAttacker(QueenList<Us>(), QueenListLength<Us>(), kDelta.queen, s);
        if (code != 0) return code;
    }
    const int32_t king = KingSquare<Us>();
    if (kDelta.king[99 - s + king] != 0 && king != 0) return king;
    return 0;
}

// Whether side Us's king is attacked after a move of another man, made while the king was not in
// check and not an en-passant capture: then only a line through the vacated from-square can have
// opened, and the first man along it from the king decides.
template <int Us>
inline bool LineOpenedToKing(int32_t from) {
    const int32_t king = KingSquare<Us>();
    const int32_t d = kDelta.queen[king - from + 99];
    if (d == 0) return false;
    int32_t s = king + d;
    while (board[s] == 0) s += d;
    const int32_t v = board[s] * Sign<Us>;
    if (v == -6) return true;
    return v == (kDelta.rook[king - from + 99] != 0 ? -5 : -4);
}

// The same question before the move, from `from` to `to`: the move exposes the king only when the
// man stands first on a line from the king with an enemy slider of that line right behind it,
// and `to` is off that line.
template <int Us>
inline bool MoveLeavesPinLine(int32_t from, int32_t to) {
    const int32_t king = KingSquare<Us>();
    const int32_t d = kDelta.queen[king - from + 99];
    if (d == 0) return false;
    int32_t s = king + d;
    while (board[s] == 0) s += d;
    if (s != from) return false;
    s += d;
    while (board[s] == 0) s += d;
    const int32_t v = board[s] * Sign<Us>;
    if (v != -6 && v != (kDelta.rook[king - from + 99] != 0 ? -5 : -4)) return false;
    return queenDirection[king][to] != d;
}

// Legality after side Us's move: the line walk where it is exact, the full attack test otherwise.
template <int Us>
inline bool KingAttackedAfterMove(int32_t from, uint8_t flags, int8_t movedPiece, int32_t checker) {
    if (checker != 0 || movedPiece == 7 * Sign<Us> || (flags & kFlagEnPassant)) {
        return SquareAttacked<Them<Us>>(KingSquare<Us>()) != 0;
    }
    return LineOpenedToKing<Us>(from);
}

// By the kind of side Us's man (2 pawn .. 7 king), the row of differences (man's square minus the
// king's, + 99) from which it could give check directly: its own geometry for the pieces, the two
// capture steps for a pawn, none for a king. Read by index instead of a switch on the kind, whose
// jump the processor cannot predict.
inline constexpr int8_t kNoDirectCheck[199] = {};
template <int Us>
inline constexpr auto kPawnDirectCheck = [] {
    std::array<int8_t, 199> t{};
    t[99 - PawnStep<Us> - 1] = 1;
    t[99 - PawnStep<Us> + 1] = 1;
    return t;
}();
template <int Us>
inline constexpr const int8_t* kDirectCheckRows[8] = {
    kNoDirectCheck, kNoDirectCheck, kPawnDirectCheck<Us>.data(), kDelta.knight,
    kDelta.bishop,  kDelta.rook,    kDelta.queen,                kNoDirectCheck};

// After a move of side Us that is neither castling, en passant nor a promotion: whether the enemy
// king can be attacked now. Before the move it was not, so only the moved man from `to` or a line
// through the vacated `from` can attack it; false means the full test would report no attacker,
// and true leaves the answer (and which attacker it names) to the full test.
template <int Us>
inline bool MoveMayGiveCheck(int32_t from, int32_t to, uint8_t flags, int8_t movedPiece) {
    if (flags & (kFlagCastling | kFlagEnPassant | kFlagPromotion)) return true;
    const int32_t king = KingSquare<Them<Us>>();
    const bool direct = kDirectCheckRows<Us>[movedPiece * Sign<Us>][to - king + 99] != 0;
    return direct || LineOpenedToKing<Them<Us>>(from);
}

// The checker code of the full test for the enemy king after a move of side Us.
template <int Us>
inline int32_t CheckerAfterMove(int32_t from, int32_t to, uint8_t flags, int8_t movedPiece) {
    return MoveMayGiveCheck<Us>(from, to, flags, movedPiece) ? SquareAttackedBy<Us>(KingSquare<Them<Us>>()) : 0;
}

}  // namespace attacks
