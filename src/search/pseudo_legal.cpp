// Whether a move taken from the transposition table or the killers can be made in the current
// position. Such a move may belong to another position with the same key, or to another node of
// the same ply, so every condition the generators check is checked again here.
#include <cstdint>

#include "board/board.h"
#include "board/sides.h"
#include "search/search.h"

namespace {

inline bool OnBoard(int32_t square) { return square >= 11 && square <= 88 && board[square] != 1; }

// Exactly one promotion bit, or none.
inline bool PromotionBitsValid(uint8_t promotion) {
    return promotion == 0 || promotion == kFlagPromoteQueen || promotion == kFlagPromoteRook ||
           promotion == kFlagPromoteBishop || promotion == kFlagPromoteKnight;
}

inline bool PathIsClear(int32_t from, int32_t to, int32_t direction) {
    for (int32_t s = from + direction; s != to; s += direction) {
        if (board[s] != 0) return false;
    }
    return true;
}

template <int Us>
bool CastlingIsPossible(int32_t from, int32_t to, uint8_t flags) {
    constexpr int32_t base = Us == 1 ? 10 : 80;  // e1 = 15, e8 = 85
    constexpr int8_t rook = static_cast<int8_t>(5 * Sign<Us>);
    if (flags != kFlagCastling || from != base + 5 || KingSquare<Us>() != from) return false;
    // The generators castle only out of a position without check.
    if (SquareAttackedBy<Them<Us>>(from) != 0) return false;
    if (to == base + 7) {
        return KingSideCastleCount<Us>() == 0 && board[base + 8] == rook && board[base + 6] == 0 &&
               board[base + 7] == 0 && SquareAttackedBy<Them<Us>>(base + 6) == 0;
    }
    if (to == base + 3) {
        return QueenSideCastleCount<Us>() == 0 && board[base + 1] == rook && board[base + 2] == 0 &&
               board[base + 3] == 0 && board[base + 4] == 0 && SquareAttackedBy<Them<Us>>(base + 4) == 0;
    }
    return false;
}

template <int Us>
bool PawnMoveIsPossible(int32_t from, int32_t to, uint8_t flags) {
    constexpr int32_t step = PawnStep<Us>;
    if (!(flags & kFlagPawnMove) || (flags & kFlagCastling)) return false;
    const bool fromSeventh = Us == 1 ? from >= 71 : from <= 28;
    const bool fromSecond = Us == 1 ? from <= 28 : from >= 71;
    const uint8_t promotion = flags & kFlagPromotion;
    if (fromSeventh != (promotion != 0)) return false;

    if (flags & kFlagEnPassant) {
        // The to field holds the captured pawn, which stands beside the mover and in front of
        // the en-passant square.
        const int32_t e = enPassantByPly[historyPly - 1];
        if (flags != (kFlagCapture | kFlagPawnMove | kFlagEnPassant) || e == 0) return false;
        if (to != e - step || (from != to - 1 && from != to + 1)) return false;
        return board[to] == -2 * Sign<Us> && board[e] == 0;
    }
    if (flags & kFlagCapture) {
        const int32_t victim = -Sign<Us> * board[to];
        return (to - from == step + 1 || to - from == step - 1) && victim >= 2 && victim <= 6;
    }
    if (board[to] != 0) return false;
    if (to - from == step) return true;
    return to - from == 2 * step && fromSecond && board[from + step] == 0;
}

}  // namespace

template <int Us>
bool MoveIsPseudoLegal(int32_t from, int32_t to, uint8_t flags) {
    if (!OnBoard(from) || !OnBoard(to) || from == to) return false;
    const int32_t kind = Sign<Us> * board[from];
    if (kind < 2 || kind > 7) return false;
    if (!PromotionBitsValid(flags & kFlagPromotion)) return false;

    if (kind == 2) return PawnMoveIsPossible<Us>(from, to, flags);
    if (flags & (kFlagPawnMove | kFlagPromotion | kFlagEnPassant)) return false;
    if (flags & kFlagCastling) return kind == 7 && CastlingIsPossible<Us>(from, to, flags);

    const int32_t target = Sign<Us> * board[to];
    if (flags & kFlagCapture) {
        // Kings are never captured: a position where one could be is lost a ply earlier.
        if (target > -2 || target < -6) return false;
    } else if (board[to] != 0) {
        return false;
    }

    switch (kind) {
        case 3: return knightDelta[from][to] != 0;
        case 7: return kingDelta[from][to] != 0;
        case 4: return bishopDirection[from][to] != 0 && PathIsClear(from, to, bishopDirection[from][to]);
        case 5: return rookDirection[from][to] != 0 && PathIsClear(from, to, rookDirection[from][to]);
        case 6: return queenDirection[from][to] != 0 && PathIsClear(from, to, queenDirection[from][to]);
        default: return false;
    }
}

template bool MoveIsPseudoLegal<1>(int32_t, int32_t, uint8_t);
template bool MoveIsPseudoLegal<2>(int32_t, int32_t, uint8_t);

bool MoveIsPseudoLegalSide1(PackedMove move) {
    if (move <= 0) return false;
    return MoveIsPseudoLegal<1>(move & 0xFF, (move >> 8) & 0xFF, static_cast<uint8_t>((move >> 16) & 0xFF));
}

bool MoveIsPseudoLegalSide2(PackedMove move) {
    if (move <= 0) return false;
    return MoveIsPseudoLegal<2>(move & 0xFF, (move >> 8) & 0xFF, static_cast<uint8_t>((move >> 16) & 0xFF));
}
