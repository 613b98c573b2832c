// Make and unmake bodies, written once for both sides and the three pairs. Included by the
// make/unmake instances and by perft, whose node loop inlines them.
#pragma once
#include "board/board.h"
#include "board/sides.h"

namespace makemove {

constexpr int kPawn = 2;
constexpr int kKnight = 3;
constexpr int kBishop = 4;
constexpr int kRook = 5;
constexpr int kQueen = 6;
constexpr int kKing = 7;

// What each pair keeps up to date.
enum MakeMode { kFull, kQuiescence, kBoardOnly };
constexpr uint32_t kPartsKept[3] = {kCheckAll, kCheckAll & ~kCheckMenCount, kCheckListsAndSets};

// Lists and key tables by absolute piece code, so that knights, bishops, rooks and queens share
// one branch-free path; the pawn and the king have paths of their own.
template <int Us>
constexpr int32_t* kLists[8] = {nullptr, nullptr,
                                Us == 1 ? side1PawnList : side2PawnList,
                                Us == 1 ? side1KnightList : side2KnightList,
                                Us == 1 ? side1BishopList : side2BishopList,
                                Us == 1 ? side1RookList : side2RookList,
                                Us == 1 ? side1QueenList : side2QueenList,
                                nullptr};
template <int Us>
constexpr int32_t* kListLengths[8] = {nullptr, nullptr,
                                      Us == 1 ? &side1PawnListLength : &side2PawnListLength,
                                      Us == 1 ? &side1KnightListLength : &side2KnightListLength,
                                      Us == 1 ? &side1BishopListLength : &side2BishopListLength,
                                      Us == 1 ? &side1RookListLength : &side2RookListLength,
                                      Us == 1 ? &side1QueenListLength : &side2QueenListLength,
                                      nullptr};
template <int Us>
constexpr uint64_t* kKeys[8] = {nullptr, nullptr,
                                Us == 1 ? side1PawnKey : side2PawnKey,
                                Us == 1 ? side1KnightKey : side2KnightKey,
                                Us == 1 ? side1BishopKey : side2BishopKey,
                                Us == 1 ? side1RookKey : side2RookKey,
                                Us == 1 ? side1QueenKey : side2QueenKey,
                                Us == 1 ? side1KingKey : side2KingKey};

// Even exchanges: pawn takes pawn, knight or bishop takes knight or bishop, rook takes rook,
// queen takes queen. Equal non-zero classes mark a recapture square.
constexpr uint8_t kExchangeClass[8] = {0, 0, 1, 2, 2, 3, 4, 0};

inline bool IsPiece(int kind) { return kind >= kKnight && kind <= kQueen; }

template <int Us> inline uint64_t KingSideCastleKey() { return Us == 1 ? side1KingSideCastleKey : side2KingSideCastleKey; }
template <int Us> inline uint64_t QueenSideCastleKey() { return Us == 1 ? side1QueenSideCastleKey : side2QueenSideCastleKey; }

// Corners, castling destinations and the castling rook's squares of each side.
template <int Us> constexpr int32_t kBackRank = Us == 1 ? 10 : 80;
template <int Us> constexpr int32_t kKingSideCorner = kBackRank<Us> + 8;   // h1 / h8
template <int Us> constexpr int32_t kQueenSideCorner = kBackRank<Us> + 1;  // a1 / a8
template <int Us> constexpr int32_t kKingSideCastleTo = kBackRank<Us> + 7;   // g1 / g8
template <int Us> constexpr int32_t kQueenSideCastleTo = kBackRank<Us> + 3;  // c1 / c8
template <int Us> constexpr int32_t kKingSideRookTo = kBackRank<Us> + 6;     // f1 / f8
template <int Us> constexpr int32_t kQueenSideRookTo = kBackRank<Us> + 4;    // d1 / d8

template <int Us> inline void SpendKingSideRight() {
    if (KingSideCastleCount<Us>() == 0) hashKey -= KingSideCastleKey<Us>();
    ++KingSideCastleCount<Us>();
}
template <int Us> inline void SpendQueenSideRight() {
    if (QueenSideCastleCount<Us>() == 0) hashKey -= QueenSideCastleKey<Us>();
    ++QueenSideCastleCount<Us>();
}

// A rook leaving or taken on a corner spends that corner's right, whatever rook it is.
template <int Us> inline void SpendCornerRight(int32_t square) {
    if (square == kKingSideCorner<Us>) SpendKingSideRight<Us>();
    else if (square == kQueenSideCorner<Us>) SpendQueenSideRight<Us>();
}
template <int Us> inline void RestoreCornerRight(int32_t square) {
    if (square == kKingSideCorner<Us>) --KingSideCastleCount<Us>();
    else if (square == kQueenSideCorner<Us>) --QueenSideCastleCount<Us>();
}

// Bounded scan: a square missing from the list changes nothing.
inline void ReplaceInList(int32_t* list, int32_t length, int32_t from, int32_t to) {
    for (int32_t i = 0; i < length; ++i) {
        if (list[i] == from) {
            list[i] = to;
            return;
        }
    }
}

// Moves the castling rook of side Us from `rookFrom` to `rookTo` (board, list and, when asked,
// the key).
template <int Us, bool WithKey>
inline void MoveCastlingRook(int32_t rookFrom, int32_t rookTo) {
    board[rookTo] = static_cast<int8_t>(kRook * Sign<Us>);
    board[rookFrom] = 0;
    MoveOnSet(rookFrom, rookTo);
    sideSets[Us] ^= kSquareBit.bit[rookFrom] ^ kSquareBit.bit[rookTo];
    ReplaceInList(RookList<Us>(), RookListLength<Us>(), rookFrom, rookTo);
    pieceSets[Us][kRook] ^= kSquareBit.bit[rookFrom] ^ kSquareBit.bit[rookTo];
    if constexpr (WithKey) hashKey += kKeys<Us>[kRook][rookTo] - kKeys<Us>[kRook][rookFrom];
}

// The new piece of a promotion: queen, rook, bishop or knight by the first flag set in that order.
inline int PromotedKind(uint8_t flags) {
    if (flags & kFlagPromoteQueen) return kQueen;
    if (flags & kFlagPromoteRook) return kRook;
    if (flags & kFlagPromoteBishop) return kBishop;
    return kKnight;
}

// The pawn has already been keyed onto t; a promotion takes it off the board's keys again and
// appends the new piece to its list.
template <int Us, int Mode>
inline void Promote(const MoveRecord& r, int32_t t) {
    if constexpr (Mode != kBoardOnly) {
        --PawnCount<Us>();
        hashKey -= kKeys<Us>[kPawn][t];
        pawnHashKey ^= kKeys<Us>[kPawn][t];
        MaterialPawns<Us>() = static_cast<int16_t>(MaterialPawns<Us>() - 100);
    }
    PawnList<Us>()[r.moverIndex] = 0;
    const int kind = PromotedKind(r.flags);
    int32_t& length = *kListLengths<Us>[kind];
    kLists<Us>[kind][length] = t;
    ++length;
    pieceSets[Us][kind] ^= kSquareBit.bit[t];
    board[t] = static_cast<int8_t>(kind * Sign<Us>);
    if constexpr (Mode != kBoardOnly) {
        hashKey += kKeys<Us>[kind][t];
        MaterialPieces<Us>() = static_cast<int16_t>(MaterialPieces<Us>() + pieceValue[kind]);
    }
}

// Forced inline: the perft and search node loops call these once per move.
template <int Us, int Mode>
[[gnu::always_inline]] inline void Make(MoveRecord& r) {
    constexpr int Them = 3 - Us;
    constexpr int S = Sign<Us>;
    constexpr int32_t step = PawnStep<Us>;
    constexpr bool keyed = Mode != kBoardOnly;
    const int32_t f = r.from;
    const int32_t t = r.to;
    const int8_t captured = board[t];
    const int8_t p = board[f];
    r.capturedPiece = captured;
    board[t] = p;
    r.movedPiece = p;
    board[f] = 0;
    MoveOnSet(f, t);
    sideSets[Us] ^= kSquareBit.bit[f] ^ kSquareBit.bit[t];
    if constexpr (keyed) r.newEnPassantSquare = 0;

    const int kind = p * S;
    if (IsPiece(kind)) {
        if constexpr (keyed) hashKey += kKeys<Us>[kind][t] - kKeys<Us>[kind][f];
        kLists<Us>[kind][r.moverIndex] = t;
        pieceSets[Us][kind] ^= kSquareBit.bit[f] ^ kSquareBit.bit[t];
        if constexpr (keyed) {
            if (kind == kRook) SpendCornerRight<Us>(f);
        }
    } else if (kind == kPawn) {
        if constexpr (keyed) {
            hashKey += kKeys<Us>[kPawn][t] - kKeys<Us>[kPawn][f];
            pawnHashKey ^= kKeys<Us>[kPawn][f] ^ kKeys<Us>[kPawn][t];
        }
        PawnList<Us>()[r.moverIndex] = t;
        if (r.flags & kFlagPromotion) {
            Promote<Us, Mode>(r, t);
        } else if constexpr (keyed) {
            // A double step offers en passant only when an enemy pawn can take at once.
            if (t - f == 2 * step && (board[t - 1] == -kPawn * S || board[t + 1] == -kPawn * S)) {
                r.newEnPassantSquare = static_cast<uint8_t>(t - step);
            }
        }
    } else if (kind == kKing) {
        if constexpr (keyed) {
            hashKey += kKeys<Us>[kKing][t] - kKeys<Us>[kKing][f];
            SpendKingSideRight<Us>();
            SpendQueenSideRight<Us>();
        }
        KingSquare<Us>() = t;
        // Only the two real castling destinations move a rook; a stray castling flag moves the
        // king alone, so no rook is conjured or lost.
        if constexpr (Mode != kQuiescence) {
            if (r.flags & kFlagCastling) {
                if (t == kKingSideCastleTo<Us>) {
                    MoveCastlingRook<Us, keyed>(kKingSideCorner<Us>, kKingSideRookTo<Us>);
                } else if (t == kQueenSideCastleTo<Us>) {
                    MoveCastlingRook<Us, keyed>(kQueenSideCorner<Us>, kQueenSideRookTo<Us>);
                }
            }
        }
    }

    if constexpr (Mode == kFull) recaptureSquare[r.ply] = 0;
    if (r.victimIndex < 0) return;

    if constexpr (Mode == kFull) --menCount;
    sideSets[Them] &= ~kSquareBit.bit[t];
    const int victim = -captured * S;
    if (IsPiece(victim)) {
        kLists<Them>[victim][r.victimIndex] = 0;
        pieceSets[Them][victim] ^= kSquareBit.bit[t];
        if constexpr (keyed) {
            hashKey -= kKeys<Them>[victim][t];
            MaterialPieces<Them>() = static_cast<int16_t>(MaterialPieces<Them>() - pieceValue[victim]);
            if (victim == kRook) SpendCornerRight<Them>(t);
        }
    } else if (victim == kPawn) {
        PawnList<Them>()[r.victimIndex] = 0;
        if constexpr (keyed) {
            hashKey -= kKeys<Them>[kPawn][t];
            pawnHashKey ^= kKeys<Them>[kPawn][t];
            --PawnCount<Them>();
            MaterialPawns<Them>() = static_cast<int16_t>(MaterialPawns<Them>() - 100);
        }
    }
    if constexpr (Mode == kFull) {
        if (kExchangeClass[victim & 7] == kExchangeClass[kind & 7] && kExchangeClass[victim & 7] != 0) {
            recaptureSquare[r.ply] = t;
        }
    }

    // En passant: t holds the captured pawn; the capturing pawn steps on beyond it.
    if (r.flags & kFlagEnPassant) {
        if constexpr (keyed) {
            hashKey += kKeys<Us>[kPawn][t + step] - kKeys<Us>[kPawn][t];
            pawnHashKey ^= kKeys<Us>[kPawn][t] ^ kKeys<Us>[kPawn][t + step];
        }
        board[t + step] = static_cast<int8_t>(kPawn * S);
        board[t] = 0;
        MoveOnSet(t, t + step);
        sideSets[Us] ^= kSquareBit.bit[t] ^ kSquareBit.bit[t + step];
        PawnList<Us>()[r.moverIndex] = t + step;
    }
}

template <int Us, int Mode>
[[gnu::always_inline]] inline void Unmake(const MoveRecord& r) {
    constexpr int Them = 3 - Us;
    constexpr int S = Sign<Us>;
    constexpr bool keyed = Mode != kBoardOnly;
    const int32_t f = r.from;
    const int32_t t = r.to;
    board[f] = r.movedPiece;
    board[t] = r.capturedPiece;
    PlaceOnSet(f, r.movedPiece);
    PlaceOnSet(t, r.capturedPiece);
    sideSets[Us] ^= kSquareBit.bit[f] ^ kSquareBit.bit[t];

    const int kind = r.movedPiece * S;
    if (IsPiece(kind)) {
        kLists<Us>[kind][r.moverIndex] = f;
        pieceSets[Us][kind] ^= kSquareBit.bit[f] ^ kSquareBit.bit[t];
        if constexpr (keyed) {
            if (kind == kRook) RestoreCornerRight<Us>(f);
        }
    } else if (kind == kPawn) {
        PawnList<Us>()[r.moverIndex] = f;
        if (r.flags & kFlagPromotion) {
            if constexpr (keyed) {
                ++PawnCount<Us>();
                if constexpr (Us == 1) {
                    side1MaterialPieces = r.savedSide1MaterialPieces;
                    side1MaterialPawns = r.savedSide1MaterialPawns;
                } else {
                    side2MaterialPieces = r.savedSide2MaterialPieces;
                    side2MaterialPawns = r.savedSide2MaterialPawns;
                }
            }
            const int promoted = PromotedKind(r.flags);
            int32_t& length = *kListLengths<Us>[promoted];
            --length;
            kLists<Us>[promoted][length] = 0;
            pieceSets[Us][promoted] ^= kSquareBit.bit[t];
        }
    } else if (kind == kKing) {
        KingSquare<Us>() = f;
        if constexpr (keyed) {
            --KingSideCastleCount<Us>();
            --QueenSideCastleCount<Us>();
        }
        if constexpr (Mode != kQuiescence) {
            if (r.flags & kFlagCastling) {
                if (t == kKingSideCastleTo<Us>) {
                    MoveCastlingRook<Us, false>(kKingSideRookTo<Us>, kKingSideCorner<Us>);
                } else if (t == kQueenSideCastleTo<Us>) {
                    MoveCastlingRook<Us, false>(kQueenSideRookTo<Us>, kQueenSideCorner<Us>);
                }
            }
        }
    }

    if (r.victimIndex >= 0) {
        if constexpr (Mode == kFull) ++menCount;
        sideSets[Them] |= kSquareBit.bit[t];
        const int victim = -r.capturedPiece * S;
        if (IsPiece(victim)) {
            kLists<Them>[victim][r.victimIndex] = t;
            pieceSets[Them][victim] ^= kSquareBit.bit[t];
            if constexpr (keyed) {
                if (victim == kRook) RestoreCornerRight<Them>(t);
            }
        } else if (victim == kPawn) {
            PawnList<Them>()[r.victimIndex] = t;
            if constexpr (keyed) ++PawnCount<Them>();
        }
        if constexpr (keyed) {
            if constexpr (Them == 1) {
                side1MaterialPieces = r.savedSide1MaterialPieces;
                side1MaterialPawns = r.savedSide1MaterialPawns;
            } else {
                side2MaterialPieces = r.savedSide2MaterialPieces;
                side2MaterialPawns = r.savedSide2MaterialPawns;
            }
        }
        if (r.flags & kFlagEnPassant) {
            board[t + PawnStep<Us>] = 0;
            PlaceOnSet(t + PawnStep<Us>, 0);
            sideSets[Us] ^= kSquareBit.bit[t] ^ kSquareBit.bit[t + PawnStep<Us>];
        }
    }

    if constexpr (keyed) {
        hashKey = r.savedHashKey;
        pawnHashKey = r.savedPawnHashKey;
    }
    AssertPositionInStep(kPartsKept[Mode], "after an unmake");
}

// Scans stop at the list's high-water mark; a square not found gives slot 0, which every list
// has, so a caller's write through it stays inside the list.
inline int32_t FindSlot(const int32_t* list, int32_t length, int32_t square) {
    for (int32_t i = 0; i < length; ++i) {
        if (list[i] == square) return i;
    }
    return 0;
}

template <int Us>
inline int32_t FindPieceSlot(int32_t square) {
    const int kind = board[square] * Sign<Us>;
    if (kind < kPawn || kind > kQueen) return 0;
    return FindSlot(kLists<Us>[kind], *kListLengths<Us>[kind], square);
}

}  // namespace makemove
