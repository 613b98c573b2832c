// Check evasions: a superset of the legal replies to a check, filtered by the caller's legality test.
// Knight, slider and king orders are the same for both sides (upward first); only the pawn steps
// differ by side (the tables in movegen.h).
#include "board/board.h"
#include "board/movegen.h"
#include "board/sides.h"

using namespace movegen;

namespace {

// Capture of the checker on q by a slider on from, when the line between them is empty.
template <int Us>
inline void SliderTakes(const int32_t* list, int32_t length, const int8_t (*direction)[256], int32_t q) {
    for (int32_t i = 0; i < length; ++i) {
        const int32_t from = list[i];
        const int32_t d = direction[from][q];
        if (d == 0) continue;
        int32_t t = from + d;
        while (t != q && board[t] == 0) t += d;
        if (t == q) PushCapture<Us>(from, q, kFlagCapture, i);
    }
}

template <int Us>
inline void PawnTakes(int32_t from, int32_t q) {
    const int32_t slot = PawnSlot<Us>(from);
    constexpr uint8_t base = kFlagCapture | kFlagPawnMove;
    if (!OnPromotionRank<Us>(from)) {
        PushCapture<Us>(from, q, base, slot);
        return;
    }
    for (const uint8_t promo : {kFlagPromoteQueen, kFlagPromoteRook, kFlagPromoteBishop, kFlagPromoteKnight}) {
        PushCapture<Us>(from, q, base | promo, slot);
    }
}

template <int Us>
inline void KingTakes(int32_t k, int32_t to) {
    if (IsEnemy<Us>(board[to])) PushCapture<Us>(k, to, kFlagCapture, 0);
}

template <int Us>
void CaptureEvasions(int32_t q) {
    constexpr int8_t pawn = Code<Us>(2);
    if (board[q + kPawnSourceSteps[Us][0]] == pawn) PawnTakes<Us>(q + kPawnSourceSteps[Us][0], q);
    if (board[q + kPawnSourceSteps[Us][1]] == pawn) PawnTakes<Us>(q + kPawnSourceSteps[Us][1], q);

    const int32_t* knights = KnightList<Us>();
    const int32_t knightCount = KnightListLength<Us>();
    for (int32_t i = 0; i < knightCount; ++i) {
        if (knightDelta[knights[i]][q] != 0) PushCapture<Us>(knights[i], q, kFlagCapture, i);
    }
    SliderTakes<Us>(BishopList<Us>(), BishopListLength<Us>(), bishopDirection, q);
    SliderTakes<Us>(RookList<Us>(), RookListLength<Us>(), rookDirection, q);
    SliderTakes<Us>(QueenList<Us>(), QueenListLength<Us>(), queenDirection, q);

    // Any adjacent enemy man, checker or not: taking it may also leave the check.
    const int32_t k = KingSquare<Us>();
    KingTakes<Us>(k, k + 11);
    KingTakes<Us>(k, k + 10);
    KingTakes<Us>(k, k + 9);
    KingTakes<Us>(k, k + 1);
    KingTakes<Us>(k, k - 1);
    KingTakes<Us>(k, k - 9);
    KingTakes<Us>(k, k - 10);
    KingTakes<Us>(k, k - 11);

    GenerateEnPassant<Us>();
}

// First square on the check line along step D from s, over empty squares only.
template <int D>
inline void SlideBlock(int32_t s, int32_t slot, int32_t k, int32_t d) {
    for (int32_t t = s + D; board[t] == 0; t += D) {
        if (queenDirection[k][t] == d) {
            PushQuiet(s, t, 0, slot);
            return;
        }
    }
}

// A queen blocks along the bishop's rays and then the rook's, as it moves.
inline void DiagonalBlocks(int32_t s, int32_t slot, int32_t k, int32_t d) {
    if (s <= 78) {
        SlideBlock<9>(s, slot, k, d);
        SlideBlock<11>(s, slot, k, d);
    }
    if (s >= 21) {
        SlideBlock<-9>(s, slot, k, d);
        SlideBlock<-11>(s, slot, k, d);
    }
}

inline void StraightBlocks(int32_t s, int32_t slot, int32_t k, int32_t d) {
    SlideBlock<10>(s, slot, k, d);
    SlideBlock<1>(s, slot, k, d);
    SlideBlock<-10>(s, slot, k, d);
    SlideBlock<-1>(s, slot, k, d);
}

inline void KnightBlock(int32_t s, int32_t t, int32_t slot, int32_t k, int32_t d) {
    if (board[t] == 0 && queenDirection[k][t] == d) PushQuiet(s, t, 0, slot);
}

inline void KingStep(int32_t k, int32_t t) {
    if (board[t] == 0) PushQuiet(k, t, 0, 0);
}

template <int Us>
void QuietEvasions(int32_t code) {
    constexpr int Step = PawnStep<Us>;
    const int32_t k = KingSquare<Us>();
    // Only a slider's check can be blocked; the line is the ray from the king through the checker.
    if (code >= 256) {
        const int32_t d = queenDirection[k][code & 255];
        {
            const int32_t* pawns = PawnList<Us>();
            const int32_t n = PawnListLength<Us>();
            for (int32_t i = 0; i < n; ++i) {
                const int32_t s = pawns[i];
                if (s == 0 || board[s + Step] != 0) continue;
                if (queenDirection[k][s + Step] == d) {
                    if (OnPromotionRank<Us>(s)) {
                        for (const uint8_t promo :
                             {kFlagPromoteQueen, kFlagPromoteRook, kFlagPromoteBishop, kFlagPromoteKnight}) {
                            PushQuiet(s, s + Step, kFlagPawnMove | promo, i);
                        }
                    } else {
                        PushQuiet(s, s + Step, kFlagPawnMove, i);
                    }
                }
                if (OnDoubleStepRank<Us>(s) && board[s + 2 * Step] == 0 && queenDirection[k][s + 2 * Step] == d) {
                    PushQuiet(s, s + 2 * Step, kFlagPawnMove, i);
                }
            }
        }
        ForEachMan(KnightList<Us>(), KnightListLength<Us>(), [&](int32_t s, int32_t i) {
            if (s <= 78) {
                KnightBlock(s, s + 21, i, k, d);
                KnightBlock(s, s + 19, i, k, d);
                KnightBlock(s, s + 12, i, k, d);
                KnightBlock(s, s + 8, i, k, d);
            }
            if (s >= 21) {
                KnightBlock(s, s - 21, i, k, d);
                KnightBlock(s, s - 19, i, k, d);
                KnightBlock(s, s - 12, i, k, d);
                KnightBlock(s, s - 8, i, k, d);
            }
        });
        ForEachMan(BishopList<Us>(), BishopListLength<Us>(), [&](int32_t s, int32_t i) { DiagonalBlocks(s, i, k, d); });
        ForEachMan(RookList<Us>(), RookListLength<Us>(), [&](int32_t s, int32_t i) { StraightBlocks(s, i, k, d); });
        ForEachMan(QueenList<Us>(), QueenListLength<Us>(), [&](int32_t s, int32_t i) {
            DiagonalBlocks(s, i, k, d);
            StraightBlocks(s, i, k, d);
        });
    }
    KingStep(k, k + 11);
    KingStep(k, k + 10);
    KingStep(k, k + 9);
    KingStep(k, k + 1);
    KingStep(k, k - 1);
    KingStep(k, k - 9);
    KingStep(k, k - 10);
    KingStep(k, k - 11);
}

}  // namespace

void GenerateCaptureEvasionsSide1(int32_t checkerSquare) { CaptureEvasions<1>(checkerSquare); }
void GenerateCaptureEvasionsSide2(int32_t checkerSquare) { CaptureEvasions<2>(checkerSquare); }
void GenerateQuietEvasionsSide1(int32_t attackerCode) { QuietEvasions<1>(attackerCode); }
void GenerateQuietEvasionsSide2(int32_t attackerCode) { QuietEvasions<2>(attackerCode); }
