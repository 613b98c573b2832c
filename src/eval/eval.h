// Evaluation: pawn structure through the pawn table, the static positional evaluation, the
// stand-pat value of quiescence nodes, material draws, pawn races and the evaluation test commands.
//
// All scores are 16-bit centipawns. Side-2 accumulators are positive when good for side 2; the
// positional score is from side 1's view and leaves material out.
#pragma once
#include <cstdint>

// ---- Pawn table ----
struct PawnHashEntry {
    uint32_t checkWord;  // high 32 bits of the pawn key of the stored structure
    int16_t side1PawnScoreOpening;
    int16_t side1PawnScoreEndgame;
    int16_t side2PawnScoreOpening;
    int16_t side2PawnScoreEndgame;
    uint8_t side1PassedPawnCount;
    uint8_t side1LowestPassedSquare;   // 99 when there is none
    uint8_t side2PassedPawnCount;
    uint8_t side2HighestPassedSquare;  // 0 when there is none
    uint8_t side1PawnlessFiles;        // fileBit of every file without a side-1 pawn
    uint8_t side2PawnlessFiles;
};

extern PawnHashEntry* pawnHashTable;  // nullptr while not allocated
extern uint32_t pawnHashEntryCount;
extern uint32_t pawnHashMask;

// Starts loading the entry of the current pawn structure, right after a make that may have
// changed it: the evaluation of the child reads it after the child's own probes.
inline void PrefetchPawnEntry() {
    if (pawnHashTable != nullptr) __builtin_prefetch(&pawnHashTable[static_cast<uint32_t>(pawnHashKey) & pawnHashMask]);
}

// Engine start-up: sets the count and mask and allocates the table (20 MB). On failure it sends
// "info string Pawn structure table memory could not be allocated!", returns false and keeps the
// largest halved table that fits; only when none fits is the table missing, and the evaluation
// then computes every structure afresh. The caller clears the table afterwards.
bool AllocatePawnHash();
// Puts every entry into the empty state; does nothing without a table.
void ClearPawnHash();
// "QUIT": frees the table.
void ReleasePawnHash();

// Current pawn values, as the last EvaluatePawnStructure left them.
extern int16_t side1PawnScoreOpening, side1PawnScoreEndgame;
extern int16_t side2PawnScoreOpening, side2PawnScoreEndgame;
extern uint8_t side1PassedPawnCount, side1LowestPassedSquare;
extern uint8_t side2PassedPawnCount, side2HighestPassedSquare;
extern uint8_t side1PawnlessFiles, side2PawnlessFiles;

// Pawns per file, files 1 to 8; entries 0 and 9 hold 0 so the neighbours of the a and h files
// read as empty.
extern uint8_t side1PawnsOnFile[10], side2PawnsOnFile[10];

void EvaluatePawnStructure();
void ComputePawnStructure();

// ---- Static evaluation ----
extern int16_t positionalScore;  // side 1's view, material excluded
extern uint8_t evalDebugPrint;   // non-zero: EvaluatePosition sends its 25-line breakdown

void EvaluatePosition();

// ---- Stand pat, material draws, pawn races ----
// The stand-pat value of a quiescence node that is not in check, from the side to move's view,
// with the node's window; it calls EvaluateStandPatSide1/2 for the rarer cases.
int16_t StandPatValueSide1(int16_t alpha, int16_t beta);
int16_t StandPatValueSide2(int16_t alpha, int16_t beta);
// Mode 3: side 1 has no pawns; mode 2: side 2 has no pawns; mode 1: only the opposite-coloured
// bishop halving (callers use it when side1MaterialPieces is 325).
int16_t EvaluateStandPatSide1(int16_t alpha, int16_t beta, int32_t mode, int16_t score);
int16_t EvaluateStandPatSide2(int16_t alpha, int16_t beta, int32_t mode, int16_t score);
bool IsMaterialDraw();
// +700 when side 1 queens first, -700 when side 2 does, else 0. epSquare is 0 for none.
int32_t EvaluatePawnKingRace(int32_t side1ToMove, int32_t side2ToMove, int32_t epSquare);

// ---- Evaluation test commands ----
void ShowStaticEvaluation();  // "-SE"
void RunEvalSymmetryTest();   // "-TS1"
void RunEvalMirrorTest();     // "-TS2"
