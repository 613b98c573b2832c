// Helpers shared by the move generators and the attack tests (board subsystem only).
#pragma once
#include "board/board.h"
#include "board/sides.h"

namespace movegen {

template <int Us>
inline bool IsEnemy(int32_t code) {
    return Us == 1 ? code <= -2 : code >= 2;
}

// Board code of side Us's man of the given kind (2 pawn .. 7 king).
template <int Us>
constexpr int8_t Code(int kind) {
    return static_cast<int8_t>(kind * Sign<Us>);
}

// Pawn steps in the orders the generators and tests use, by side. Side 2's are side 1's negated,
// not mirrored: side 2 looks toward the a-file first where a mirror would look toward the h-file.
constexpr int32_t kPawnCaptureSteps[3][2] = {{0, 0}, {11, 9}, {-11, -9}};   // captures, from the pawn
constexpr int32_t kPawnTargetSteps[3][2] = {{0, 0}, {9, 11}, {-9, -11}};    // threat test, from the pawn
constexpr int32_t kPawnSourceSteps[3][2] = {{0, 0}, {-9, -11}, {9, 11}};    // takers, from the target

// Rank tests: the rank a pawn promotes from, and the rank it may double-step from.
template <int Us>
inline bool OnPromotionRank(int32_t s) {
    return Us == 1 ? s >= 71 : s <= 28;
}
template <int Us>
inline bool OnDoubleStepRank(int32_t s) {
    return Us == 1 ? s <= 28 : s >= 71;
}

// Value a promotion adds to the victim's: the new piece less the pawn, queen first.
inline int32_t PromotionGain(uint8_t flags) {
    if (flags & kFlagPromoteQueen) return 875;
    if (flags & kFlagPromoteRook) return 400;
    if (flags & kFlagPromoteBishop) return 225;
    return 224;
}

// Exchange score with the mover still on from: a gain at least the mover's worth, or a target
// that Them does not defend, counts sixteen-fold; anything else is the plain difference.
template <int Us>
inline int32_t ExchangeScore(int32_t from, int32_t to, uint8_t flags) {
    int32_t v = pieceValue[board[to] < 0 ? -board[to] : board[to]];
    if (flags & kFlagPromotion) v += PromotionGain(flags);
    const int32_t a = pieceValue[board[from] < 0 ? -board[from] : board[from]];
    int16_t score;
    if (v >= a || SquareAttackedBy<Them<Us>>(to) == 0) {
        score = static_cast<int16_t>(16 * v - a);
    } else {
        score = static_cast<int16_t>(v - a);
    }
    return score;
}

inline void PushEntry(int32_t score, int32_t from, int32_t to, uint8_t flags, int32_t mover, int32_t victim) {
    MoveListEntry& e = moveList[moveListTop++];
    e.from = static_cast<int8_t>(from);
    e.to = static_cast<int8_t>(to);
    e.flags = flags;
    e.moverIndex = static_cast<int8_t>(mover);
    e.victimIndex = static_cast<int8_t>(victim);
    e.mark = 2;
    e.score = score;
}

// Kept out of line: the generators walk many rays per capture found, and one copy of the
// exchange score instead of one per ray keeps them small enough for the instruction cache.
template <int Us>
[[gnu::noinline]] void PushCapture(int32_t from, int32_t to, uint8_t flags, int32_t mover) {
    PushEntry(ExchangeScore<Us>(from, to, flags), from, to, flags, mover, -1);
}

inline void PushQuiet(int32_t from, int32_t to, uint8_t flags, int32_t mover) {
    PushEntry(historyTable[from][to], from, to, flags, mover, -2);
}

// Slot of a pawn found on the board; bounded by the list so a stray square cannot run past it.
template <int Us>
inline int32_t PawnSlot(int32_t s) {
    const int32_t* pawns = PawnList<Us>();
    const int32_t n = PawnListLength<Us>();
    for (int32_t i = 0; i < n; ++i) {
        if (pawns[i] == s) return i;
    }
    return 0;
}

// En-passant captures of the pawn that just double-stepped, the capturer on the lower file first.
template <int Us>
inline void GenerateEnPassant() {
    const int32_t e = enPassantByPly[historyPly - 1];
    if (e == 0) return;
    const int32_t c = e - PawnStep<Us>;
    constexpr int8_t pawn = Code<Us>(2);
    constexpr uint8_t flags = kFlagCapture | kFlagPawnMove | kFlagEnPassant;
    if (board[c - 1] == pawn) PushCapture<Us>(c - 1, c, flags, PawnSlot<Us>(c - 1));
    if (board[c + 1] == pawn) PushCapture<Us>(c + 1, c, flags, PawnSlot<Us>(c + 1));
}

}  // namespace movegen
