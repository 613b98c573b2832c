// Per-side calls of the root and main searches, folded to the named Side1/Side2 functions.
#pragma once
#include "board/sides.h"
#include "search/search.h"

template <int Us>
inline int16_t SearchNode(int16_t alpha, int16_t beta, int32_t depth, int32_t ply, int32_t nodeType,
                          uint8_t allowTtAndNull) {
    if constexpr (Us == 1) return SearchSide1(alpha, beta, depth, ply, nodeType, allowTtAndNull);
    else return SearchSide2(alpha, beta, depth, ply, nodeType, allowTtAndNull);
}
template <int Us>
inline int16_t QuiesceNode(int16_t alpha, int16_t beta, int32_t ply) {
    if constexpr (Us == 1) return QuiesceSide1(alpha, beta, ply);
    else return QuiesceSide2(alpha, beta, ply);
}
template <int Us>
inline bool QueenMateOnBoard() {
    if constexpr (Us == 1) return DetectQueenMateSide1();
    else return DetectQueenMateSide2();
}
template <int Us>
inline void StoreEntry(int8_t depth, int16_t score, uint8_t flags, int32_t ply) {
    if constexpr (Us == 1) StoreTtSide1(depth, score, flags, ply);
    else StoreTtSide2(depth, score, flags, ply);
}
template <int Us>
inline bool PseudoLegal(int32_t from, int32_t to, uint8_t flags) {
    return MoveIsPseudoLegal<Us>(from, to, flags);
}

// Whether side Us's move just made left its own king attacked. Out of check, a move of another man
// can expose the king only by leaving a line through the king's square (or, en passant, by the
// captured pawn leaving one), so every other such move is legal without the attack test.
template <int Us>
inline bool LeavesKingAttacked(int32_t from, uint8_t flags, int8_t movedPiece, int32_t checker) {
    const int32_t king = KingSquare<Us>();
    if (checker == 0 && movedPiece != 7 * Sign<Us> && !(flags & kFlagEnPassant) && queenDirection[king][from] == 0) {
        return false;
    }
    return SquareAttackedBy<Them<Us>>(king) != 0;
}
