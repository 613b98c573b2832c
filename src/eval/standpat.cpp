// Stand-pat value of quiescence nodes, material draws and unstoppable pawn races.
#include "board/sides.h"
#include "eval/eval.h"
#include "eval/eval_tables.h"

namespace {

constexpr int32_t kLazyMargin = 190;
constexpr int32_t kTempo = 1;
constexpr int32_t kRaceWin = 700;
constexpr int32_t kLoneMinor = 50;

// The en-passant square of the node being evaluated; the searches have advanced historyPly for it.
inline int32_t CurrentEnPassantSquare() { return historyPly >= 1 ? enPassantByPly[historyPly - 1] : 0; }

// Square of the first occupied slot of a side's bishop list (0 when there is none).
template <int Us>
int32_t FirstBishopSquare() {
    const int32_t* list = BishopList<Us>();
    const int32_t length = BishopListLength<Us>();
    for (int32_t i = 0; i < length; ++i) {
        if (list[i] != 0) return list[i];
    }
    return 0;
}

// The fewest moves a side-Us pawn needs to queen with nothing able to stop it; 99 without one.
// Only while the enemy has no pieces; its king must be outside the pawn's square.
template <int Us>
int32_t FastestRunner(int32_t usToMove, int32_t themToMove, int32_t epSquare) {
    int32_t best = 99;
    if (MaterialPieces<Them<Us>>() != 0) return best;
    constexpr int8_t kEnemyPawn = static_cast<int8_t>(-2 * Sign<Us>);
    const int32_t enemyKing = TableIndex<Us>(KingSquare<Them<Us>>());
    const int32_t* list = PawnList<Us>();
    const int32_t length = PawnListLength<Us>();
    for (int32_t i = 0; i < length; ++i) {
        const int32_t s = list[i];
        if (s == 0) continue;
        const int32_t n = 8 - RelativeRank<Us>(rankOf[s]) - usToMove;
        if (n >= best) continue;
        const int32_t rule = squareRule[enemyKing][TableIndex<Us>(s)];
        if (!((usToMove == 1 && rule > 0) || (themToMove == 1 && rule > 1))) continue;
        // A pawn that has just advanced two squares can still be taken en passant.
        if (s == epSquare + PawnStep<Us>) continue;
        bool clear = true;
        for (int32_t t = s + PawnStep<Us>; rankOf[t] >= 1 && rankOf[t] <= 8; t += PawnStep<Us>) {
            if (board[t] != 0 || board[t - 1] == kEnemyPawn || board[t + 1] == kEnemyPawn) {
                clear = false;
                break;
            }
        }
        if (clear) best = n;
    }
    return best;
}

// Race term from Us's view.
template <int Us>
int32_t RaceFor(int32_t epSquare) {
    const int32_t race = Us == 1 ? EvaluatePawnKingRace(1, 0, epSquare) : EvaluatePawnKingRace(0, 1, epSquare);
    return Sign<Us> * race;
}

// A lone minor piece ahead of a side without pawns, against at most two pawns, is worth 50 only.
// Block for the case that side NoPawns has no pawns, from Us's view.
template <int Us, int NoPawns>
int32_t LoneMinorCorrection(int32_t score) {
    constexpr int Other = 3 - NoPawns;
    const int32_t d = MaterialPieces<NoPawns>() - MaterialPieces<Other>();
    if ((d == 325 || d == 324) && PawnCount<Other>() <= 2) {
        // The side without pawns is the one ahead by the minor piece.
        const int32_t correction = 100 * PawnCount<Other>() - d + kLoneMinor;
        return score + (NoPawns == Us ? correction : -correction);
    }
    return score;
}

// One bishop each on squares of different colour: the score is halved (truncated toward zero).
int16_t HalveOppositeBishops(int32_t score) {
    if (side1MaterialPieces == 325 && side2MaterialPieces == 325 &&
        lightSquare[FirstBishopSquare<1>()] != lightSquare[FirstBishopSquare<2>()]) {
        score /= 2;
    }
    return static_cast<int16_t>(score);
}

template <int Us>
int16_t EvaluateStandPat(int16_t alpha, int16_t beta, int32_t mode, int16_t scoreIn) {
    int32_t score = scoreIn;
    if (mode == 1) return HalveOppositeBishops(score);
    if (mode == 2) score = LoneMinorCorrection<Us, 2>(score);
    if (mode == 3) {
        score = LoneMinorCorrection<Us, 1>(score);
        if (side2PawnCount == 0) score = LoneMinorCorrection<Us, 2>(score);
    }
    score = static_cast<int16_t>(score + RaceFor<Us>(CurrentEnPassantSquare()));
    if (score - kLazyMargin >= beta) return static_cast<int16_t>(score - kLazyMargin);
    if (score + kLazyMargin <= alpha) return static_cast<int16_t>(score + kLazyMargin);
    EvaluatePosition();
    score = static_cast<int16_t>(score + Sign<Us> * positionalScore + kTempo);
    if (MaterialPieces<Us>() != 325) return static_cast<int16_t>(score);
    return HalveOppositeBishops(score);
}

template <int Us>
int16_t StandPatValue(int16_t alpha, int16_t beta) {
    int16_t m = static_cast<int16_t>(MaterialPawns<Us>() - MaterialPawns<Them<Us>>() - MaterialPieces<Them<Us>>() +
                                     MaterialPieces<Us>());
    if (side1PawnCount == 0) return EvaluateStandPat<Us>(alpha, beta, 3, m);
    if (side2PawnCount == 0) return EvaluateStandPat<Us>(alpha, beta, 2, m);
    m = static_cast<int16_t>(m + RaceFor<Us>(CurrentEnPassantSquare()));
    if (m - kLazyMargin >= beta) return static_cast<int16_t>(m - kLazyMargin);
    if (m + kLazyMargin <= alpha) return static_cast<int16_t>(m + kLazyMargin);
    EvaluatePosition();
    int16_t value = static_cast<int16_t>(m + Sign<Us> * positionalScore + kTempo);
    // Both twins test side 1's material here; the halving needs both sides at one bishop.
    if (side1MaterialPieces == 325) value = EvaluateStandPat<Us>(0, 0, 1, value);
    return value;
}

// A bare king in the corner of a rook's-pawn's promotion square holds the draw when the pawns
// are all on that file and the only piece, if any, is a bishop of the other colour. Us is the
// side with the pawns. Corner squares and the bishop's wrong colour are given from side 1's view
// (promotion on rank 8) and mirrored for side 2.
template <int Us>
bool WrongBishopRookPawnDraw() {
    constexpr int8_t kPawn = static_cast<int8_t>(2 * Sign<Us>);
    const int32_t enemyKing = KingSquare<Them<Us>>();
    const int16_t pieces = MaterialPieces<Us>();
    const int32_t bishop = pieces == 325 ? FirstBishopSquare<Us>() : 0;
    for (int32_t fileSide = 0; fileSide < 2; ++fileSide) {
        const int32_t corner[4] = {fileSide == 0 ? 81 : 88, fileSide == 0 ? 82 : 87, fileSide == 0 ? 71 : 78,
                                   fileSide == 0 ? 72 : 77};
        bool inCorner = false;
        for (int32_t square : corner) inCorner |= enemyKing == OwnSquare<Us>(square);
        if (!inCorner) continue;
        // The promotion square a8 is light, h8 dark; for side 2 a1 is dark, h1 light.
        const bool promotionLight = (fileSide == 0) == (Us == 1);
        const bool wrongBishop = pieces == 325 && (promotionLight ? lightSquare[bishop] == 0 : darkSquare[bishop] == 0);
        if (pieces != 0 && !wrongBishop) return false;
        const int32_t file = fileSide == 0 ? 1 : 8;
        int32_t found = 0;
        for (int32_t rank = 2; rank <= 7; ++rank) {
            if (board[10 * rank + file] == kPawn) ++found;
        }
        return found >= PawnCount<Us>();
    }
    return false;
}

// Two bishops of one side on squares of one colour.
template <int Us>
bool BishopsOnOneColour() {
    const int32_t* list = BishopList<Us>();
    const int32_t length = BishopListLength<Us>();
    int32_t colour = -1;
    for (int32_t i = 0; i < length; ++i) {
        if (list[i] == 0) continue;
        if (colour < 0) {
            colour = lightSquare[list[i]];
        } else if (lightSquare[list[i]] != colour) {
            return false;
        }
    }
    return true;
}

// Bare king against a lone minor piece or two bishops on one colour.
template <int Us>
bool MinorPiecesCannotMate() {
    const int16_t pieces = MaterialPieces<Us>();
    return pieces <= 325 || (pieces == 650 && BishopsOnOneColour<Us>());
}

}  // namespace

int16_t StandPatValueSide1(int16_t alpha, int16_t beta) { return StandPatValue<1>(alpha, beta); }
int16_t StandPatValueSide2(int16_t alpha, int16_t beta) { return StandPatValue<2>(alpha, beta); }

int16_t EvaluateStandPatSide1(int16_t alpha, int16_t beta, int32_t mode, int16_t score) {
    return EvaluateStandPat<1>(alpha, beta, mode, score);
}
int16_t EvaluateStandPatSide2(int16_t alpha, int16_t beta, int32_t mode, int16_t score) {
    return EvaluateStandPat<2>(alpha, beta, mode, score);
}

bool IsMaterialDraw() {
    if (side1PawnCount + side2PawnCount == 0) {
        if (side1MaterialPieces == 0) return MinorPiecesCannotMate<2>();
        if (side2MaterialPieces == 0) return MinorPiecesCannotMate<1>();
        return side1MaterialPieces == 325 && side2MaterialPieces == 325 &&
               lightSquare[FirstBishopSquare<1>()] == lightSquare[FirstBishopSquare<2>()];
    }
    if (side1PawnCount == 0 && side1MaterialPieces == 0 && side2PawnCount > 0) return WrongBishopRookPawnDraw<2>();
    if (side2PawnCount == 0 && side2MaterialPieces == 0 && side1PawnCount > 0) return WrongBishopRookPawnDraw<1>();
    return false;
}

int32_t EvaluatePawnKingRace(int32_t side1ToMove, int32_t side2ToMove, int32_t epSquare) {
    const int32_t best1 = FastestRunner<1>(side1ToMove, side2ToMove, epSquare);
    const int32_t best2 = FastestRunner<2>(side2ToMove, side1ToMove, epSquare);
    if (best1 < best2) return kRaceWin;
    if (best2 < best1) return -kRaceWin;
    return 0;
}
