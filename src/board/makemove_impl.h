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

template <int Us, int Kind>
inline int32_t* ListOf() {
    if constexpr (Kind == kPawn) return PawnList<Us>();
    else if constexpr (Kind == kKnight) return KnightList<Us>();
    else if constexpr (Kind == kBishop) return BishopList<Us>();
    else if constexpr (Kind == kRook) return RookList<Us>();
    else return QueenList<Us>();
}

template <int Us, int Kind>
inline int32_t& LengthOf() {
    if constexpr (Kind == kPawn) return PawnListLength<Us>();
    else if constexpr (Kind == kKnight) return KnightListLength<Us>();
    else if constexpr (Kind == kBishop) return BishopListLength<Us>();
    else if constexpr (Kind == kRook) return RookListLength<Us>();
    else return QueenListLength<Us>();
}

template <int Us, int Kind>
inline uint64_t* KeysOf() {
    if constexpr (Us == 1) {
        if constexpr (Kind == kPawn) return side1PawnKey;
        else if constexpr (Kind == kKnight) return side1KnightKey;
        else if constexpr (Kind == kBishop) return side1BishopKey;
        else if constexpr (Kind == kRook) return side1RookKey;
        else if constexpr (Kind == kQueen) return side1QueenKey;
        else return side1KingKey;
    } else {
        if constexpr (Kind == kPawn) return side2PawnKey;
        else if constexpr (Kind == kKnight) return side2KnightKey;
        else if constexpr (Kind == kBishop) return side2BishopKey;
        else if constexpr (Kind == kRook) return side2RookKey;
        else if constexpr (Kind == kQueen) return side2QueenKey;
        else return side2KingKey;
    }
}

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

// Bounded scan: a square missing from the list changes nothing.
inline void ReplaceInList(int32_t* list, int32_t length, int32_t from, int32_t to) {
    for (int32_t i = 0; i < length; ++i) {
        if (list[i] == from) {
            list[i] = to;
            return;
        }
    }
}

// Moves the castling rook of side Us from `rookFrom` to `rookTo` (board, list and, unless
// board-only, the key).
template <int Us, int Mode>
inline void MoveCastlingRook(int32_t rookFrom, int32_t rookTo) {
    board[rookTo] = static_cast<int8_t>(kRook * Sign<Us>);
    board[rookFrom] = 0;
    ReplaceInList(RookList<Us>(), RookListLength<Us>(), rookFrom, rookTo);
    if constexpr (Mode != kBoardOnly) hashKey += KeysOf<Us, kRook>()[rookTo] - KeysOf<Us, kRook>()[rookFrom];
}

template <int Us, int Mode, int Kind>
inline void MovePiece(const MoveRecord& r, int32_t f, int32_t t) {
    if constexpr (Mode != kBoardOnly) hashKey += KeysOf<Us, Kind>()[t] - KeysOf<Us, Kind>()[f];
    ListOf<Us, Kind>()[r.moverIndex] = t;
}

template <int Us, int Mode, int Kind>
inline void AppendPromoted(int32_t t) {
    int32_t& length = LengthOf<Us, Kind>();
    ListOf<Us, Kind>()[length] = t;
    ++length;
    board[t] = static_cast<int8_t>(Kind * Sign<Us>);
    if constexpr (Mode != kBoardOnly) {
        hashKey += KeysOf<Us, Kind>()[t];
        MaterialPieces<Us>() = static_cast<int16_t>(MaterialPieces<Us>() + pieceValue[Kind]);
    }
}

template <int Us, int Kind>
inline void PopPromoted() {
    int32_t& length = LengthOf<Us, Kind>();
    --length;
    ListOf<Us, Kind>()[length] = 0;
}

// The pawn has already been keyed onto t; a promotion takes it off the board's keys again.
template <int Us, int Mode>
inline void Promote(const MoveRecord& r, int32_t t) {
    if constexpr (Mode != kBoardOnly) {
        --PawnCount<Us>();
        hashKey -= KeysOf<Us, kPawn>()[t];
        pawnHashKey ^= KeysOf<Us, kPawn>()[t];
        MaterialPawns<Us>() = static_cast<int16_t>(MaterialPawns<Us>() - 100);
    }
    PawnList<Us>()[r.moverIndex] = 0;
    if (r.flags & kFlagPromoteQueen) AppendPromoted<Us, Mode, kQueen>(t);
    else if (r.flags & kFlagPromoteRook) AppendPromoted<Us, Mode, kRook>(t);
    else if (r.flags & kFlagPromoteBishop) AppendPromoted<Us, Mode, kBishop>(t);
    else AppendPromoted<Us, Mode, kKnight>(t);
}

template <int Us, int Mode, int Kind>
inline void RemoveVictim(const MoveRecord& r, int32_t t) {
    constexpr int Them = 3 - Us;
    ListOf<Them, Kind>()[r.victimIndex] = 0;
    if constexpr (Mode != kBoardOnly) {
        hashKey -= KeysOf<Them, Kind>()[t];
        if constexpr (Kind == kPawn) {
            pawnHashKey ^= KeysOf<Them, kPawn>()[t];
            --PawnCount<Them>();
            MaterialPawns<Them>() = static_cast<int16_t>(MaterialPawns<Them>() - 100);
        } else {
            MaterialPieces<Them>() = static_cast<int16_t>(MaterialPieces<Them>() - pieceValue[Kind]);
        }
    }
}

template <int Us, int Mode>
inline void Make(MoveRecord& r) {
    constexpr int Them = 3 - Us;
    constexpr int S = Sign<Us>;
    constexpr int32_t step = PawnStep<Us>;
    const int32_t f = r.from;
    const int32_t t = r.to;
    const int8_t captured = board[t];
    const int8_t p = board[f];
    r.capturedPiece = captured;
    board[t] = p;
    r.movedPiece = p;
    board[f] = 0;
    if constexpr (Mode != kBoardOnly) r.newEnPassantSquare = 0;

    const int kind = p * S;
    switch (kind) {
        case kPawn:
            if constexpr (Mode != kBoardOnly) {
                hashKey += KeysOf<Us, kPawn>()[t] - KeysOf<Us, kPawn>()[f];
                pawnHashKey ^= KeysOf<Us, kPawn>()[f] ^ KeysOf<Us, kPawn>()[t];
            }
            PawnList<Us>()[r.moverIndex] = t;
            if (r.flags & kFlagPromotion) {
                Promote<Us, Mode>(r, t);
            } else if constexpr (Mode != kBoardOnly) {
                // A double step offers en passant only when an enemy pawn can take at once.
                if (t - f == 2 * step && (board[t - 1] == -kPawn * S || board[t + 1] == -kPawn * S)) {
                    r.newEnPassantSquare = static_cast<uint8_t>(t - step);
                }
            }
            break;
        case kKnight: MovePiece<Us, Mode, kKnight>(r, f, t); break;
        case kBishop: MovePiece<Us, Mode, kBishop>(r, f, t); break;
        case kRook:
            MovePiece<Us, Mode, kRook>(r, f, t);
            if constexpr (Mode != kBoardOnly) {
                if (f == kKingSideCorner<Us>) SpendKingSideRight<Us>();
                else if (f == kQueenSideCorner<Us>) SpendQueenSideRight<Us>();
            }
            break;
        case kQueen: MovePiece<Us, Mode, kQueen>(r, f, t); break;
        case kKing:
            if constexpr (Mode != kBoardOnly) {
                hashKey += KeysOf<Us, kKing>()[t] - KeysOf<Us, kKing>()[f];
                SpendKingSideRight<Us>();
                SpendQueenSideRight<Us>();
            }
            KingSquare<Us>() = t;
            // Only the two real castling destinations move a rook; a stray castling flag moves the
            // king alone, so no rook is conjured or lost.
            if constexpr (Mode != kQuiescence) {
                if (r.flags & kFlagCastling) {
                    if (t == kKingSideCastleTo<Us>) {
                        MoveCastlingRook<Us, Mode>(kKingSideCorner<Us>, kKingSideRookTo<Us>);
                    } else if (t == kQueenSideCastleTo<Us>) {
                        MoveCastlingRook<Us, Mode>(kQueenSideCorner<Us>, kQueenSideRookTo<Us>);
                    }
                }
            }
            break;
        default: break;
    }

    if constexpr (Mode == kFull) recaptureSquare[r.ply] = 0;
    if (r.victimIndex < 0) return;

    if constexpr (Mode == kFull) --menCount;
    switch (-captured * S) {
        case kPawn:
            RemoveVictim<Us, Mode, kPawn>(r, t);
            if constexpr (Mode == kFull) {
                if (kind == kPawn) recaptureSquare[r.ply] = t;
            }
            break;
        case kKnight:
            RemoveVictim<Us, Mode, kKnight>(r, t);
            if constexpr (Mode == kFull) {
                if (kind == kKnight || kind == kBishop) recaptureSquare[r.ply] = t;
            }
            break;
        case kBishop:
            RemoveVictim<Us, Mode, kBishop>(r, t);
            if constexpr (Mode == kFull) {
                if (kind == kKnight || kind == kBishop) recaptureSquare[r.ply] = t;
            }
            break;
        case kRook:
            RemoveVictim<Us, Mode, kRook>(r, t);
            if constexpr (Mode == kFull) {
                if (kind == kRook) recaptureSquare[r.ply] = t;
            }
            // A rook taken on its corner spends that corner's right, whatever rook it is.
            if constexpr (Mode != kBoardOnly) {
                if (t == kKingSideCorner<Them>) SpendKingSideRight<Them>();
                else if (t == kQueenSideCorner<Them>) SpendQueenSideRight<Them>();
            }
            break;
        case kQueen:
            RemoveVictim<Us, Mode, kQueen>(r, t);
            if constexpr (Mode == kFull) {
                if (kind == kQueen) recaptureSquare[r.ply] = t;
            }
            break;
        default: break;
    }

    // En passant: t holds the captured pawn; the capturing pawn steps on beyond it.
    if (r.flags & kFlagEnPassant) {
        if constexpr (Mode != kBoardOnly) {
            hashKey += KeysOf<Us, kPawn>()[t + step] - KeysOf<Us, kPawn>()[t];
            pawnHashKey ^= KeysOf<Us, kPawn>()[t] ^ KeysOf<Us, kPawn>()[t + step];
        }
        board[t + step] = static_cast<int8_t>(kPawn * S);
        board[t] = 0;
        PawnList<Us>()[r.moverIndex] = t + step;
    }
}

template <int Us, int Mode>
inline void Unmake(const MoveRecord& r) {
    constexpr int Them = 3 - Us;
    constexpr int S = Sign<Us>;
    const int32_t f = r.from;
    const int32_t t = r.to;
    board[f] = r.movedPiece;
    board[t] = r.capturedPiece;

    const int kind = r.movedPiece * S;
    switch (kind) {
        case kPawn:
            PawnList<Us>()[r.moverIndex] = f;
            if (r.flags & kFlagPromotion) {
                if constexpr (Mode != kBoardOnly) {
                    ++PawnCount<Us>();
                    if constexpr (Us == 1) {
                        side1MaterialPieces = r.savedSide1MaterialPieces;
                        side1MaterialPawns = r.savedSide1MaterialPawns;
                    } else {
                        side2MaterialPieces = r.savedSide2MaterialPieces;
                        side2MaterialPawns = r.savedSide2MaterialPawns;
                    }
                }
                if (r.flags & kFlagPromoteQueen) PopPromoted<Us, kQueen>();
                else if (r.flags & kFlagPromoteRook) PopPromoted<Us, kRook>();
                else if (r.flags & kFlagPromoteBishop) PopPromoted<Us, kBishop>();
                else PopPromoted<Us, kKnight>();
            }
            break;
        case kKnight: KnightList<Us>()[r.moverIndex] = f; break;
        case kBishop: BishopList<Us>()[r.moverIndex] = f; break;
        case kRook:
            RookList<Us>()[r.moverIndex] = f;
            if constexpr (Mode != kBoardOnly) {
                if (f == kKingSideCorner<Us>) --KingSideCastleCount<Us>();
                else if (f == kQueenSideCorner<Us>) --QueenSideCastleCount<Us>();
            }
            break;
        case kQueen: QueenList<Us>()[r.moverIndex] = f; break;
        case kKing:
            KingSquare<Us>() = f;
            if constexpr (Mode != kBoardOnly) {
                --KingSideCastleCount<Us>();
                --QueenSideCastleCount<Us>();
            }
            if constexpr (Mode != kQuiescence) {
                if (r.flags & kFlagCastling) {
                    if (t == kKingSideCastleTo<Us>) {
                        MoveCastlingRook<Us, kBoardOnly>(kKingSideRookTo<Us>, kKingSideCorner<Us>);
                    } else if (t == kQueenSideCastleTo<Us>) {
                        MoveCastlingRook<Us, kBoardOnly>(kQueenSideRookTo<Us>, kQueenSideCorner<Us>);
                    }
                }
            }
            break;
        default: break;
    }

    if (r.victimIndex >= 0) {
        if constexpr (Mode == kFull) ++menCount;
        switch (-r.capturedPiece * S) {
            case kPawn:
                PawnList<Them>()[r.victimIndex] = t;
                if constexpr (Mode != kBoardOnly) ++PawnCount<Them>();
                break;
            case kKnight: KnightList<Them>()[r.victimIndex] = t; break;
            case kBishop: BishopList<Them>()[r.victimIndex] = t; break;
            case kRook:
                RookList<Them>()[r.victimIndex] = t;
                if constexpr (Mode != kBoardOnly) {
                    if (t == kKingSideCorner<Them>) --KingSideCastleCount<Them>();
                    else if (t == kQueenSideCorner<Them>) --QueenSideCastleCount<Them>();
                }
                break;
            case kQueen: QueenList<Them>()[r.victimIndex] = t; break;
            default: break;
        }
        if constexpr (Mode != kBoardOnly) {
            if constexpr (Them == 1) {
                side1MaterialPieces = r.savedSide1MaterialPieces;
                side1MaterialPawns = r.savedSide1MaterialPawns;
            } else {
                side2MaterialPieces = r.savedSide2MaterialPieces;
                side2MaterialPawns = r.savedSide2MaterialPawns;
            }
        }
        if (r.flags & kFlagEnPassant) board[t + PawnStep<Us>] = 0;
    }

    if constexpr (Mode != kBoardOnly) {
        hashKey = r.savedHashKey;
        pawnHashKey = r.savedPawnHashKey;
    }
}

}  // namespace makemove
