// Make and unmake: full, quiescence and board-only pairs, written once for both sides, and the
// piece-list slot lookups.
#include "board/makemove_impl.h"

using namespace makemove;

// Fixes side and mode at compile time for callers outside the templates. Each make must be undone
// by the unmake of the same side and mode, with the same record, latest move first. Quiescence
// leaves out menCount, recaptureSquare and the castling rook; board-only moves that rook but
// leaves keys, material and castling counts alone.
void MakeMoveSide1(MoveRecord& r) { Make<1, kFull>(r); }
void UnmakeMoveSide1(MoveRecord& r) { Unmake<1, kFull>(r); }
void MakeMoveSide2(MoveRecord& r) { Make<2, kFull>(r); }
void UnmakeMoveSide2(MoveRecord& r) { Unmake<2, kFull>(r); }
void MakeQuiescenceMoveSide1(MoveRecord& r) { Make<1, kQuiescence>(r); }
void UnmakeQuiescenceMoveSide1(MoveRecord& r) { Unmake<1, kQuiescence>(r); }
void MakeQuiescenceMoveSide2(MoveRecord& r) { Make<2, kQuiescence>(r); }
void UnmakeQuiescenceMoveSide2(MoveRecord& r) { Unmake<2, kQuiescence>(r); }
void MakeBoardMoveSide1(MoveRecord& r) { Make<1, kBoardOnly>(r); }
void UnmakeBoardMoveSide1(MoveRecord& r) { Unmake<1, kBoardOnly>(r); }
void MakeBoardMoveSide2(MoveRecord& r) { Make<2, kBoardOnly>(r); }
void UnmakeBoardMoveSide2(MoveRecord& r) { Unmake<2, kBoardOnly>(r); }

// A result of 0 can be a find in slot 0 or no find at all, so it cannot serve as a failure test.
int32_t FindPawnIndexSide1(int32_t square) { return FindSlot(side1PawnList, side1PawnListLength, square); }
int32_t FindPawnIndexSide2(int32_t square) { return FindSlot(side2PawnList, side2PawnListLength, square); }
int32_t FindRookIndexSide1(int32_t square) { return FindSlot(side1RookList, side1RookListLength, square); }
int32_t FindRookIndexSide2(int32_t square) { return FindSlot(side2RookList, side2RookListLength, square); }
// Picks the list from the code on board, so it must run before the move is made; a king also gives
// 0.
int32_t FindPieceIndexSide1(int32_t square) { return FindPieceSlot<1>(square); }
int32_t FindPieceIndexSide2(int32_t square) { return FindPieceSlot<2>(square); }
