// Captures with promotions, quiet moves and castling, appended to the shared move list.
// Knight, slider and king orders are the same for both sides (upward first); only the pawn steps
// differ by side (the tables in movegen.h).
#include "board/attacks_impl.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/rays.h"
#include "board/sides.h"

MoveListEntry moveList[kMoveListSize];
int32_t moveListTop = 0;
int32_t historyTable[89][128];

using namespace movegen;

namespace {

// Captures on the enemy men of `targets`, taken in the mailbox order of the knight's and the
// king's steps: squares above the man highest first, then those below it lowest first for the
// knight (+21, +19, +12, +8, -21, -19, -12, -8) and highest first for the king (+11 .. -11).
template <int Us, bool BelowRising>
inline void StepCaptures(int32_t s, uint64_t targets, int32_t slot) {
    const uint64_t below = kSquareBit.bit[s] - 1;
    uint64_t up = targets & ~below;
    uint64_t down = targets & below;
    while (up != 0) {
        const int32_t b = 63 - __builtin_clzll(up);
        PushCapture<Us>(s, kRays.squareOfBit[b], kFlagCapture, slot);
        up ^= uint64_t{1} << b;
    }
    while (down != 0) {
        const int32_t b = BelowRising ? __builtin_ctzll(down) : 63 - __builtin_clzll(down);
        PushCapture<Us>(s, kRays.squareOfBit[b], kFlagCapture, slot);
        down ^= uint64_t{1} << b;
    }
}

// The first man along the ray, found on the occupied-square set; the border stops the ray first.
template <int Us, int D>
inline void SlideCapture(int32_t s, int32_t slot) {
    const int32_t b = FirstManBit<RayIndex(D)>(s);
    if (b < 0 || (sideSets[Them<Us>] >> b & 1) == 0) return;
    PushCapture<Us>(s, kRays.squareOfBit[b], kFlagCapture, slot);
}

// A queen takes along the bishop's rays and then the rook's, each in this order. Out of line, so
// that the queen shares the bishop's and the rook's code.
template <int Us>
[[gnu::noinline]] void DiagonalCaptures(int32_t s, int32_t slot) {
    SlideCapture<Us, 9>(s, slot);
    SlideCapture<Us, 11>(s, slot);
    SlideCapture<Us, -9>(s, slot);
    SlideCapture<Us, -11>(s, slot);
}

template <int Us>
[[gnu::noinline]] void StraightCaptures(int32_t s, int32_t slot) {
    SlideCapture<Us, 10>(s, slot);
    SlideCapture<Us, 1>(s, slot);
    SlideCapture<Us, -10>(s, slot);
    SlideCapture<Us, -1>(s, slot);
}

template <int Us>
inline void PromotionsTo(int32_t from, int32_t to, uint8_t base, int32_t slot) {
    const int32_t victim = (base & kFlagCapture) ? -1 : -2;
    for (const uint8_t promo : {kFlagPromoteQueen, kFlagPromoteRook, kFlagPromoteBishop, kFlagPromoteKnight}) {
        const uint8_t flags = base | promo;
        PushEntry(ExchangeScore<Us>(from, to, flags), from, to, flags, slot, victim);
    }
}

// Whether the pawn walk of the capture generator can push a move: a pawn with an enemy man on a
// square it takes on, or a pawn on the promotion rank. Mostly there is neither, and the walk is
// skipped in a few set operations.
template <int Us>
inline bool PawnsMayCapture(uint64_t enemies) {
    constexpr uint64_t kFileA = 0x0101010101010101u;
    constexpr uint64_t kFileH = kFileA << 7;
    constexpr uint64_t kPromotionRank = Us == 1 ? 0x00FF000000000000u : 0x000000000000FF00u;
    const uint64_t pawns = PawnSet<Us>();
    const uint64_t takes = Us == 1 ? (pawns & ~kFileA) << 7 | (pawns & ~kFileH) << 9
                                   : (pawns & ~kFileH) >> 7 | (pawns & ~kFileA) >> 9;
    return (takes & enemies) != 0 || (pawns & kPromotionRank) != 0;
}

template <int Us>
void Captures() {
    constexpr int Step = PawnStep<Us>;
    const uint64_t enemies = sideSets[Them<Us>];
    if (PawnsMayCapture<Us>(enemies)) ForEachMan(PawnList<Us>(), PawnListLength<Us>(), [&](int32_t s, int32_t i) {
        const int32_t first = s + kPawnCaptureSteps[Us][0], second = s + kPawnCaptureSteps[Us][1];
        if (!OnPromotionRank<Us>(s)) {
            if (IsEnemy<Us>(board[first])) PushCapture<Us>(s, first, kFlagCapture | kFlagPawnMove, i);
            if (IsEnemy<Us>(board[second])) PushCapture<Us>(s, second, kFlagCapture | kFlagPawnMove, i);
        } else {
            if (IsEnemy<Us>(board[first])) PromotionsTo<Us>(s, first, kFlagCapture | kFlagPawnMove, i);
            if (IsEnemy<Us>(board[second])) PromotionsTo<Us>(s, second, kFlagCapture | kFlagPawnMove, i);
            if (board[s + Step] == 0) PromotionsTo<Us>(s, s + Step, kFlagPawnMove, i);
        }
    });
    ForEachMan(KnightList<Us>(), KnightListLength<Us>(), [&](int32_t s, int32_t i) {
        const uint64_t targets = attacks::kReach.knight[s] & enemies;
        if (targets != 0) StepCaptures<Us, true>(s, targets, i);
    });
    // A slider with no enemy man on its lines takes nothing, whatever stands between.
    ForEachMan(BishopList<Us>(), BishopListLength<Us>(), [&](int32_t s, int32_t i) {
        if ((attacks::kReach.diagonal[s] & enemies) != 0) DiagonalCaptures<Us>(s, i);
    });
    ForEachMan(RookList<Us>(), RookListLength<Us>(), [&](int32_t s, int32_t i) {
        if ((attacks::kReach.straight[s] & enemies) != 0) StraightCaptures<Us>(s, i);
    });
    ForEachMan(QueenList<Us>(), QueenListLength<Us>(), [&](int32_t s, int32_t i) {
        if ((attacks::kReach.diagonal[s] & enemies) != 0) DiagonalCaptures<Us>(s, i);
        if ((attacks::kReach.straight[s] & enemies) != 0) StraightCaptures<Us>(s, i);
    });
    {
        const int32_t k = KingSquare<Us>();
        const uint64_t targets = attacks::kReach.king[k] & enemies;
        if (targets != 0) StepCaptures<Us, false>(k, targets, 0);
    }
    GenerateEnPassant<Us>();
}

inline void QuietAt(int32_t from, int32_t to, int32_t slot) {
    if (board[to] == 0) PushQuiet(from, to, 0, slot);
}

template <int D>
inline void SlideQuiet(int32_t s, int32_t slot) {
    for (int32_t t = s + D; board[t] == 0; t += D) PushQuiet(s, t, 0, slot);
}

// A queen moves along the bishop's rays and then the rook's; the bounds only spare squares off
// the array.
inline void DiagonalQuiets(int32_t s, int32_t slot) {
    if (s <= 78) {
        SlideQuiet<9>(s, slot);
        SlideQuiet<11>(s, slot);
    }
    if (s >= 21) {
        SlideQuiet<-9>(s, slot);
        SlideQuiet<-11>(s, slot);
    }
}

inline void StraightQuiets(int32_t s, int32_t slot) {
    SlideQuiet<10>(s, slot);
    SlideQuiet<1>(s, slot);
    SlideQuiet<-10>(s, slot);
    SlideQuiet<-1>(s, slot);
}

template <int Us>
void QuietMoves() {
    constexpr int Step = PawnStep<Us>;
    {
        const int32_t* pawns = PawnList<Us>();
        const int32_t n = PawnListLength<Us>();
        for (int32_t i = 0; i < n; ++i) {
            const int32_t s = pawns[i];
            if (s == 0 || OnPromotionRank<Us>(s)) continue;
            if (board[s + Step] != 0) continue;
            PushQuiet(s, s + Step, kFlagPawnMove, i);
            if (OnDoubleStepRank<Us>(s) && board[s + 2 * Step] == 0) PushQuiet(s, s + 2 * Step, kFlagPawnMove, i);
        }
    }
    ForEachMan(KnightList<Us>(), KnightListLength<Us>(), [&](int32_t s, int32_t i) {
        if (s <= 78) {
            QuietAt(s, s + 21, i);
            QuietAt(s, s + 19, i);
            QuietAt(s, s + 12, i);
            QuietAt(s, s + 8, i);
        }
        if (s >= 21) {
            QuietAt(s, s - 21, i);
            QuietAt(s, s - 19, i);
            QuietAt(s, s - 12, i);
            QuietAt(s, s - 8, i);
        }
    });
    ForEachMan(BishopList<Us>(), BishopListLength<Us>(), [](int32_t s, int32_t i) { DiagonalQuiets(s, i); });
    ForEachMan(RookList<Us>(), RookListLength<Us>(), [](int32_t s, int32_t i) { StraightQuiets(s, i); });
    ForEachMan(QueenList<Us>(), QueenListLength<Us>(), [](int32_t s, int32_t i) {
        DiagonalQuiets(s, i);
        StraightQuiets(s, i);
    });
    {
        const int32_t k = KingSquare<Us>();
        QuietAt(k, k + 11, 0);
        QuietAt(k, k + 10, 0);
        QuietAt(k, k + 9, 0);
        QuietAt(k, k + 1, 0);
        QuietAt(k, k - 1, 0);
        QuietAt(k, k - 9, 0);
        QuietAt(k, k - 10, 0);
        QuietAt(k, k - 11, 0);
    }
}

template <int Us>
void Castling() {
    // Back-rank squares of side Us sit at base + file (e1 = 15, e8 = 85).
    constexpr int32_t base = Us == 1 ? 10 : 80;
    constexpr int8_t rook = Code<Us>(5);
    if (KingSquare<Us>() != base + 5) return;
    // Only the crossed square is tested: callers are not in check, and the destination falls to
    // their legality test like any king move.
    if (board[base + 7] == 0 && KingSideCastleCount<Us>() == 0 && board[base + 8] == rook &&
        board[base + 6] == 0 && SquareAttackedBy<Them<Us>>(base + 6) == 0) {
        PushQuiet(base + 5, base + 7, kFlagCastling, 0);
    }
    if (board[base + 2] == 0 && QueenSideCastleCount<Us>() == 0 && board[base + 1] == rook &&
        board[base + 3] == 0 && board[base + 4] == 0 && SquareAttackedBy<Them<Us>>(base + 4) == 0) {
        PushQuiet(base + 5, base + 3, kFlagCastling, 0);
    }
}

}  // namespace

void AddScoredMoveSide1(int32_t from, int32_t to, uint8_t flags, int8_t moverIndex, int8_t victimIndex) {
    PushEntry(ExchangeScore<1>(from, to, flags), from, to, flags, moverIndex, victimIndex);
}
void AddScoredMoveSide2(int32_t from, int32_t to, uint8_t flags, int8_t moverIndex, int8_t victimIndex) {
    PushEntry(ExchangeScore<2>(from, to, flags), from, to, flags, moverIndex, victimIndex);
}
void GenerateCapturesSide1() { Captures<1>(); }
void GenerateCapturesSide2() { Captures<2>(); }
void GenerateQuietMovesSide1() { QuietMoves<1>(); }
void GenerateQuietMovesSide2() { QuietMoves<2>(); }
void GenerateCastlingSide1() { Castling<1>(); }
void GenerateCastlingSide2() { Castling<2>(); }
