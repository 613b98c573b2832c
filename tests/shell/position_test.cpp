// The position command's effect on the game state, in process.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

class Position : public testing::Test {
protected:
    static void SetUpTestSuite() { InitEngine(); }
};

TEST_F(Position, StartposWithMovesRecordsTheGameHistory) {
    HandlePosition("position startpos moves e2e4 e7e5");
    EXPECT_EQ(historyPly, 2);
    EXPECT_EQ(sideToMove, 1);
    EXPECT_EQ(moveHistory[0], 0x00E00000);
    EXPECT_EQ(moveHistory[1], 25 | 45 << 8 | 0x40 << 16);
    EXPECT_EQ(moveHistory[2], 75 | 55 << 8 | 0x40 << 16);
    // No enemy pawn beside either double step: no en-passant square.
    EXPECT_EQ(enPassantByPly[1], 0);
    EXPECT_EQ(enPassantByPly[2], 0);
    EXPECT_EQ(keyHistory[2], static_cast<uint32_t>(hashKey));
    EXPECT_EQ(board[45], 2);
    EXPECT_EQ(board[55], -2);
}

TEST_F(Position, FenFields) {
    HandlePosition("position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(enPassantByPly[0], 35);
    EXPECT_EQ(sideToMove, 2);
    EXPECT_EQ(historyPly, 0);
    EXPECT_EQ(keyHistory[0], static_cast<uint32_t>(hashKey));

    HandlePosition("position fen r3k2r/8/8/8/8/8/8/R3K2R w Kq -");
    EXPECT_EQ(side1KingSideCastleCount, 0);
    EXPECT_EQ(side1QueenSideCastleCount, 1);
    EXPECT_EQ(side2KingSideCastleCount, 1);
    EXPECT_EQ(side2QueenSideCastleCount, 0);
    EXPECT_EQ(sideToMove, 1);
    EXPECT_EQ(enPassantByPly[0], 0);

    HandlePosition("position fen 8/8/8/8/8/8/8/K6k b - -");
    EXPECT_EQ(side1KingSquare, 11);
    EXPECT_EQ(side2KingSquare, 18);
    EXPECT_EQ(side1KingSideCastleCount + side1QueenSideCastleCount + side2KingSideCastleCount +
                  side2QueenSideCastleCount,
              4);
    EXPECT_EQ(sideToMove, 2);

    // Same as start-up: board, side, counters.
    HandlePosition("position startpos");
    EXPECT_EQ(std::memcmp(board, startPositionBoard, sizeof board), 0);
    EXPECT_EQ(sideToMove, 1);
    EXPECT_EQ(side1KingSideCastleCount | side2QueenSideCastleCount, 0);
}

TEST_F(Position, RefusedInputChangesNothing) {
    HandlePosition("position startpos moves e2e4 c7c5 e4e5 d7d5");
    int8_t boardBefore[100];
    std::memcpy(boardBefore, board, sizeof board);
    const int32_t plyBefore = historyPly;
    const uint8_t epBefore = enPassantByPly[historyPly];
    const uint64_t keyBefore = hashKey;
    EXPECT_EQ(epBefore, 64);  // d6, with the e5 pawn beside d5

    for (const char* line : {"position fen 8/8/8/8/8/8/8/8 w - -", "position fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - -",
                             "position fen", "position fen 4k3/8/8/8/8/8/8/P3K3 w - -"}) {
        HandlePosition(line);
        EXPECT_EQ(std::memcmp(board, boardBefore, sizeof board), 0) << line;
        EXPECT_EQ(historyPly, plyBefore) << line;
        EXPECT_EQ(enPassantByPly[historyPly], epBefore) << line;
        EXPECT_EQ(hashKey, keyBefore) << line;
        EXPECT_EQ(moveHistory[0], 0x00E00000) << line;
    }
    // A bad text ends the list where it stands: e5d6 (en passant) is played, the rest is not.
    HandlePosition("position startpos moves e2e4 c7c5 e4e5 d7d5 e5d6 e1e5 g8f6");
    EXPECT_EQ(historyPly, 5);
    EXPECT_EQ(board[64], 2);
    EXPECT_EQ(board[54], 0);
    EXPECT_EQ(moveHistory[5], 55 | 54 << 8 | 0x50 << 16);
    EXPECT_EQ(sideToMove, 2);
}

TEST_F(Position, OnlyANewPlacementStartsANewGame) {
    const char* fen = "position fen 4k3/8/8/8/8/8/4P3/4K3 w - -";
    HandlePosition(fen);
    side1TranspositionTable[3].checkWord = 77;
    ttClean = false;
    HandlePosition(fen);
    HandlePosition("position startpos");
    EXPECT_EQ(side1TranspositionTable[3].checkWord, 77u);
    HandlePosition("position fen 4k3/8/8/8/8/8/4P3/4K3 b - -");  // same placement, other side
    EXPECT_EQ(side1TranspositionTable[3].checkWord, 77u);
    HandlePosition("position fen 4k3/8/8/8/8/4P3/8/4K3 w - -");
    EXPECT_EQ(side1TranspositionTable[3].checkWord, 0u);
    EXPECT_EQ(lastFenPlacement, "4k3/8/8/8/8/4P3/8/4K3");
    // A refused placement is not remembered.
    HandlePosition("position fen 4k3/8/8/8/8/4P3/8/4K3K w - -");
    EXPECT_EQ(lastFenPlacement, "4k3/8/8/8/8/4P3/8/4K3");
}

// The evaluation self-tests leave random boards behind, on which the side to move may be able to
// take the other king: "GO" and "-PERFT" refuse such a board instead of capturing a king.
TEST_F(Position, GoAndPerftRefuseABoardWhereAKingCanBeTaken) {
    HandlePosition("position startpos");
    struct Board {
        int8_t men[3][2];  // code, square
        uint8_t side;
    };
    const Board boards[] = {
        {{{7, 11}, {-7, 22}, {6, 33}}, 1},  // kings side by side, and a queen
        {{{7, 11}, {-7, 22}, {6, 33}}, 2},
        {{{7, 15}, {-7, 85}, {5, 45}}, 1},  // a rook on the black king's file
    };
    for (const Board& b : boards) {
        InitBoardBorder(board);
        for (const auto& man : b.men) board[man[1]] = man[0];
        sideToMove = b.side;
        int8_t before[100];
        std::memcpy(before, board, sizeof board);
        testing::internal::CaptureStdout();
        for (const char* line : {"-perft 2", "go depth 2"}) {
            ASSERT_TRUE(TryQueueLine(line));
            ProcessCommand();
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out,
                  "info string The side not to move is in check: no perft\n"
                  "info string The side not to move is in check: no search\n"
                  "bestmove nothing\n");
        EXPECT_EQ(std::memcmp(board, before, sizeof board), 0);
    }
    // Only the side to move in check (the queen on the long diagonal): counted as usual.
    InitBoardBorder(board);
    board[11] = 7;
    board[88] = -7;
    board[33] = 6;
    sideToMove = 2;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(TryQueueLine("-perft 1"));
    ProcessCommand();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "2\n");
}

}  // namespace
