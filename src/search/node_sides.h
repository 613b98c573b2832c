// Per-side calls of the root and main searches, folded to the named Side1/Side2 functions.
#pragma once
#include "board/attacks_impl.h"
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

// Whether side Us's move just made left its own king attacked (`checker`: the node's check code).
template <int Us>
inline bool LeavesKingAttacked(int32_t from, uint8_t flags, int8_t movedPiece, int32_t checker) {
    return attacks::KingAttackedAfterMove<Us>(from, flags, movedPiece, checker);
}
