// "-SE", "-TS1", "-TS2": the static evaluation with its breakdown, on the current position and on
// random colour-symmetric and mirrored positions.
#include <string>

#include "board/board.h"
#include "eval/eval.h"
#include "eval/eval_tables.h"
#include "platform/platform.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kTestPositions = 100000;

inline bool IsBorderSquare(int32_t s) { return fileOf[s] == 0; }

void SendValue(const char* name, int32_t value) {
    SendLine(std::string("info string ") + name + " = " + IntToString(value));
}

// Counts, material words and castling state of the test position, its four material lines and
// the evaluation with its breakdown.
void PrepareAndEvaluate() {
    ClearTranspositionTables();
    ClearPawnHash();
    // The test position's pawn key is not computed: with the table just emptied this key misses.
    pawnHashKey = ~0ull;
    side1PawnsOnFile[0] = side1PawnsOnFile[9] = 0;
    side2PawnsOnFile[0] = side2PawnsOnFile[9] = 0;
    RebuildPieceLists();

    SetMaterialFromLists();
    side1KingSideCastleCount = side1QueenSideCastleCount = 1;
    side2KingSideCastleCount = side2QueenSideCastleCount = 1;

    SendValue("side1MaterialPieces", side1MaterialPieces);
    SendValue("side2MaterialPieces", side2MaterialPieces);
    SendValue("side1MaterialPawns", side1MaterialPawns);
    SendValue("side2MaterialPawns", side2MaterialPawns);

    evalDebugPrint = 1;
    EvaluatePosition();
    evalDebugPrint = 0;
}

void SendRaceLines() {
    SendValue("pkr1", EvaluatePawnKingRace(1, 0, 0));
    SendValue("pkr2", EvaluatePawnKingRace(0, 1, 0));
}

// Pawns stand on ranks 2 to 7 only.
inline bool PawnSquare(int32_t s) { return s >= 21 && s <= 78 && !IsBorderSquare(s); }

// A man of side 1 on s and its colour mirror of side 2 on the mirror square.
void PlaceSymmetric(int8_t code, int32_t s) {
    board[s] = code;
    board[ColourMirror(s)] = static_cast<int8_t>(-code);
}

// The random boards have no double step behind them: an en-passant square left from the game
// would let a pawn take a pawn that is not there.
void ForgetEnPassantSquare() { enPassantByPly[historyPly] = 0; }

// Tries of piece placement shared by both tests: code, number of tries.
constexpr int8_t kPieceTries[4][2] = {{3, 2}, {4, 2}, {5, 2}, {6, 1}};

int32_t PickRandomSquare() {
    const int32_t r = RandomValue15();
    return static_cast<int32_t>(r / 32767.0 * 78.0 + 11.0);
}

}  // namespace

void ShowStaticEvaluation() {
    PrepareAndEvaluate();
    const int16_t total = static_cast<int16_t>(positionalScore + side1MaterialPieces + side1MaterialPawns -
                                               side2MaterialPieces - side2MaterialPawns);
    SendValue("Static Evaluation", total);
}

void RunEvalSymmetryTest() {
    ForgetEnPassantSquare();
    for (int32_t n = 0; n < kTestPositions; ++n) {
        InitBoardBorder(board);
        for (int32_t i = 0; i < 8; ++i) {
            const int32_t s = PickRandomSquare();
            if (PawnSquare(s)) PlaceSymmetric(2, s);
        }
        for (const auto& piece : kPieceTries) {
            for (int32_t i = 0; i < piece[1]; ++i) {
                const int32_t s = PickRandomSquare();
                if (!IsBorderSquare(s)) PlaceSymmetric(piece[0], s);
            }
        }
        int32_t king;
        do {
            king = PickRandomSquare();
        } while (IsBorderSquare(king));
        PlaceSymmetric(7, king);
        RebuildPieceLists();
        PrepareAndEvaluate();
    }
}

void RunEvalMirrorTest() {
    ForgetEnPassantSquare();
    for (int32_t n = 0; n < kTestPositions; ++n) {
        InitBoardBorder(board);
        for (int8_t pawn : {int8_t{2}, int8_t{-2}}) {
            for (int32_t i = 0; i < 8; ++i) {
                const int32_t s = PickRandomSquare();
                if (PawnSquare(s)) board[s] = pawn;
            }
        }
        for (const auto& piece : kPieceTries) {
            for (int32_t i = 0; i < piece[1]; ++i) {
                const int32_t s = PickRandomSquare();
                if (!IsBorderSquare(s)) board[s] = piece[0];
            }
        }
        int32_t king1;
        do {
            king1 = PickRandomSquare();
        } while (IsBorderSquare(king1));
        board[king1] = 7;
        int32_t king2;
        do {
            king2 = PickRandomSquare();
        } while (IsBorderSquare(king2) || king2 == king1);
        board[king2] = -7;

        WriteBoard();
        RebuildPieceLists();
        PrepareAndEvaluate();
        SendRaceLines();

        for (int32_t rank = 1; rank <= 4; ++rank) {
            for (int32_t file = 1; file <= 8; ++file) {
                const int32_t low = 10 * rank + file;
                const int32_t high = ColourMirror(low);
                const int8_t code = board[low];
                board[low] = static_cast<int8_t>(-board[high]);
                board[high] = static_cast<int8_t>(-code);
            }
        }
        WriteBoard();
        RebuildPieceLists();
        PrepareAndEvaluate();
        SendRaceLines();
    }
}
