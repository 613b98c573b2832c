// Placeholder bodies so the engine links while the evaluation is written.
#include "eval/eval.h"

// AllocatePawnHash reports success without allocating, so this stays null with a count of 0.
PawnHashEntry* pawnHashTable = nullptr;
uint32_t pawnHashEntryCount = 0;
uint32_t pawnHashMask = 0;
int16_t side1PawnScoreOpening, side1PawnScoreEndgame, side2PawnScoreOpening, side2PawnScoreEndgame;
uint8_t side1PassedPawnCount, side1LowestPassedSquare, side2PassedPawnCount, side2HighestPassedSquare;
uint8_t side1PawnlessFiles, side2PawnlessFiles;
// Slots 1 to 8 are the files; 0 and 9 pad the edges, so file - 1 and file + 1 stay inside the
// array.
uint8_t side1PawnsOnFile[10], side2PawnsOnFile[10];
int16_t positionalScore;
uint8_t evalDebugPrint;

bool AllocatePawnHash() { return true; }
void ClearPawnHash() {}
void ReleasePawnHash() {}
void EvaluatePawnStructure() {}
void ComputePawnStructure() {}
// Writes the score so that a caller reading positionalScore after the call finds a defined value.
void EvaluatePosition() { positionalScore = 0; }
int16_t StandPatValueSide1(int16_t, int16_t) { return 0; }
int16_t StandPatValueSide2(int16_t, int16_t) { return 0; }
int16_t EvaluateStandPatSide1(int16_t, int16_t, int32_t, int16_t score) { return score; }
int16_t EvaluateStandPatSide2(int16_t, int16_t, int32_t, int16_t score) { return score; }
bool IsMaterialDraw() { return false; }
int32_t EvaluatePawnKingRace(int32_t, int32_t, int32_t) { return 0; }
void ShowStaticEvaluation() {}
void RunEvalSymmetryTest() {}
void RunEvalMirrorTest() {}
// Square 11 is rank 1, file 1 in the 10 * rank + file numbering.
int32_t PickRandomSquare() { return 11; }
