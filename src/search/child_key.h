// The child's position key worked out before the move is made, so that the load of the child's
// table entry starts a whole make earlier. Only a hint for the prefetch: the node loop fetches
// again after the make, from the key the make produces.
#pragma once
#include <cstdint>

#include "board/makemove_impl.h"
#include "search/search.h"

// The key after side Us's move from `from` to `to` for the moves whose key change is only the
// mover's and the victim's squares; 0 for the rest (castling, en passant, promotions, double
// steps, king moves, and rook moves or captures on a corner, which may change the castling keys).
template <int Us>
inline uint64_t ChildKeyBeforeMake(int32_t from, int32_t to, uint8_t flags) {
    using namespace makemove;
    constexpr int Opp = 3 - Us;
    constexpr uint8_t kSpecial = kFlagPromotion | kFlagEnPassant | kFlagCastling;
    if (flags & kSpecial) return 0;
    const int kind = board[from] * Sign<Us>;
    if (kind < kPawn || kind == kKing) return 0;
    if (kind == kPawn && to - from == 2 * PawnStep<Us>) return 0;
    if (kind == kRook && (from == kKingSideCorner<Us> || from == kQueenSideCorner<Us>)) return 0;
    uint64_t key = hashKey + kKeys<Us>[kind][to] - kKeys<Us>[kind][from];
    const int victim = -board[to] * Sign<Us>;
    if (victim != 0) {
        if (victim < kPawn || victim == kKing) return 0;
        if (victim == kRook && (to == kKingSideCorner<Opp> || to == kQueenSideCorner<Opp>)) return 0;
        key -= kKeys<Opp>[victim][to];
    }
    return key;
}

// Starts the load of the entry that the child (side Us to move, no en-passant square) will probe.
template <int Us>
inline void PrefetchTtEntryForKey(uint64_t key) {
    PrefetchTtSlot<Us>(key + zobristKeys[940]);
}
