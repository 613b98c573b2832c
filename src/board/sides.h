// Per-side access for code written once as a template on the side to move (Us = 1 or 2).
// Everything here folds to the named side-1 or side-2 global at compile time.
#pragma once
#include "board/board.h"

template <int Us>
constexpr int Them = 3 - Us;

// +1 for side 1, -1 for side 2: multiply a side-1 piece code or pawn step by it.
template <int Us>
constexpr int Sign = Us == 1 ? 1 : -1;

// Pawn step toward promotion.
template <int Us>
constexpr int PawnStep = Us == 1 ? 10 : -10;

template <int Us> inline int32_t* PawnList() { return Us == 1 ? side1PawnList : side2PawnList; }
template <int Us> inline int32_t* KnightList() { return Us == 1 ? side1KnightList : side2KnightList; }
template <int Us> inline int32_t* BishopList() { return Us == 1 ? side1BishopList : side2BishopList; }
template <int Us> inline int32_t* RookList() { return Us == 1 ? side1RookList : side2RookList; }
template <int Us> inline int32_t* QueenList() { return Us == 1 ? side1QueenList : side2QueenList; }
template <int Us> inline int32_t& PawnListLength() { return Us == 1 ? side1PawnListLength : side2PawnListLength; }
template <int Us> inline int32_t& KnightListLength() { return Us == 1 ? side1KnightListLength : side2KnightListLength; }
template <int Us> inline int32_t& BishopListLength() { return Us == 1 ? side1BishopListLength : side2BishopListLength; }
template <int Us> inline int32_t& RookListLength() { return Us == 1 ? side1RookListLength : side2RookListLength; }
template <int Us> inline int32_t& QueenListLength() { return Us == 1 ? side1QueenListLength : side2QueenListLength; }
template <int Us> inline int32_t& KingSquare() { return Us == 1 ? side1KingSquare : side2KingSquare; }
// Side Us's pawns as a set: its men less its pieces and its king.
template <int Us> inline uint64_t PawnSet() {
    return sideSets[Us] & ~(pieceSets[Us][3] | pieceSets[Us][4] | pieceSets[Us][5] | pieceSets[Us][6] |
                            kSquareBit.bit[KingSquare<Us>()]);
}
template <int Us> inline int32_t& PawnCount() { return Us == 1 ? side1PawnCount : side2PawnCount; }
template <int Us> inline int16_t& MaterialPieces() { return Us == 1 ? side1MaterialPieces : side2MaterialPieces; }
template <int Us> inline int16_t& MaterialPawns() { return Us == 1 ? side1MaterialPawns : side2MaterialPawns; }
template <int Us> inline int32_t& KingSideCastleCount() { return Us == 1 ? side1KingSideCastleCount : side2KingSideCastleCount; }
template <int Us> inline int32_t& QueenSideCastleCount() { return Us == 1 ? side1QueenSideCastleCount : side2QueenSideCastleCount; }

// Attack test by side Us (the suffix of the named twins names the attacker).
template <int Us> inline int32_t SquareAttackedBy(int32_t s) {
    if constexpr (Us == 1) return SquareAttackedBySide1(s); else return SquareAttackedBySide2(s);
}
template <int Us> inline int32_t FindPieceIndex(int32_t s) {
    if constexpr (Us == 1) return FindPieceIndexSide1(s); else return FindPieceIndexSide2(s);
}
template <int Us> inline void MakeMove(MoveRecord& r) {
    if constexpr (Us == 1) MakeMoveSide1(r); else MakeMoveSide2(r);
}
template <int Us> inline void UnmakeMove(MoveRecord& r) {
    if constexpr (Us == 1) UnmakeMoveSide1(r); else UnmakeMoveSide2(r);
}
template <int Us> inline void MakeQuiescenceMove(MoveRecord& r) {
    if constexpr (Us == 1) MakeQuiescenceMoveSide1(r); else MakeQuiescenceMoveSide2(r);
}
template <int Us> inline void UnmakeQuiescenceMove(MoveRecord& r) {
    if constexpr (Us == 1) UnmakeQuiescenceMoveSide1(r); else UnmakeQuiescenceMoveSide2(r);
}
template <int Us> inline void MakeBoardMove(MoveRecord& r) {
    if constexpr (Us == 1) MakeBoardMoveSide1(r); else MakeBoardMoveSide2(r);
}
template <int Us> inline void UnmakeBoardMove(MoveRecord& r) {
    if constexpr (Us == 1) UnmakeBoardMoveSide1(r); else UnmakeBoardMoveSide2(r);
}
template <int Us> inline void GenerateCaptures() {
    if constexpr (Us == 1) GenerateCapturesSide1(); else GenerateCapturesSide2();
}
template <int Us> inline void GenerateQuietMoves() {
    if constexpr (Us == 1) GenerateQuietMovesSide1(); else GenerateQuietMovesSide2();
}
template <int Us> inline void GenerateCastling() {
    if constexpr (Us == 1) GenerateCastlingSide1(); else GenerateCastlingSide2();
}
template <int Us> inline void GenerateCaptureEvasions(int32_t q) {
    if constexpr (Us == 1) GenerateCaptureEvasionsSide1(q); else GenerateCaptureEvasionsSide2(q);
}
template <int Us> inline void GenerateQuietEvasions(int32_t c) {
    if constexpr (Us == 1) GenerateQuietEvasionsSide1(c); else GenerateQuietEvasionsSide2(c);
}
template <int Us> inline bool MoveCreatesThreat(const MoveRecord& r) {
    if constexpr (Us == 1) return MoveCreatesThreatSide1(r); else return MoveCreatesThreatSide2(r);
}
template <int Us> inline bool QueenContactIsSafe(int32_t t) {
    if constexpr (Us == 1) return QueenContactIsSafeSide1(t); else return QueenContactIsSafeSide2(t);
}

// The node fields of a move record: the keys and material words every unmake copies back.
inline void SaveNodeFields(MoveRecord& r, int32_t ply) {
    r.savedHashKey = hashKey;
    r.savedPawnHashKey = pawnHashKey;
    r.ply = ply;
    r.savedSide1MaterialPieces = side1MaterialPieces;
    r.savedSide1MaterialPawns = side1MaterialPawns;
    r.savedSide2MaterialPieces = side2MaterialPieces;
    r.savedSide2MaterialPawns = side2MaterialPawns;
}

// The move fields of a record from a generated entry of side Us; a victim slot left for lookup
// is found now, so a capture that is never tried costs none.
template <int Us> inline void LoadMoveFields(MoveRecord& r, const MoveListEntry& e) {
    r.from = e.from;
    r.to = e.to;
    r.flags = e.flags;
    r.moverIndex = e.moverIndex;
    r.victimIndex = e.victimIndex == -1 ? static_cast<int8_t>(FindPieceIndex<Them<Us>>(e.to)) : e.victimIndex;
}

// Every pseudo-legal move of side Us in the order the root and perft take them: captures,
// castling, quiet moves; in check (`checker` an attacker code, not 0) the two evasion stages.
template <int Us> inline void GenerateAllMoves(int32_t checker) {
    if (checker == 0) {
        GenerateCaptures<Us>();
        GenerateCastling<Us>();
        GenerateQuietMoves<Us>();
    } else {
        GenerateCaptureEvasions<Us>(checker & 255);
        GenerateQuietEvasions<Us>(checker);
    }
}

// Whether side Us, to move in the current position (not inside a node), has a legal move for
// which `match` (called with each generated entry) is true: pseudo-legal moves are made and kept
// only when they leave the own king unattacked.
template <int Us, class Match> bool HasLegalMove(Match match) {
    const int32_t first = moveListTop;
    historyPly += 1;  // the generators read the position's en-passant square at historyPly - 1
    GenerateAllMoves<Us>(SquareAttackedBy<Them<Us>>(KingSquare<Us>()));
    MoveRecord record{};
    SaveNodeFields(record, 1);
    const int32_t savedRecapture = recaptureSquare[1];
    bool found = false;
    for (int32_t i = first; i < moveListTop && !found; ++i) {
        if (!match(moveList[i])) continue;
        LoadMoveFields<Us>(record, moveList[i]);
        MakeMove<Us>(record);
        found = SquareAttackedBy<Them<Us>>(KingSquare<Us>()) == 0;
        UnmakeMove<Us>(record);
    }
    recaptureSquare[1] = savedRecapture;
    moveListTop = first;
    historyPly -= 1;
    return found;
}

// Calls visit(square, slot) for every man of a piece list, in slot order, skipping vacated slots.
template <class Visit> inline void ForEachMan(const int32_t* list, int32_t length, Visit visit) {
    for (int32_t i = 0; i < length; ++i) {
        if (list[i] != 0) visit(list[i], i);
    }
}
