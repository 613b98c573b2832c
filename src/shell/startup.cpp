// Engine start-up: the start position, the search defaults, the tables and their memory.
#include <cstring>

#include "board/board.h"
#include "eval/eval.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {
constexpr uint32_t kStartTtEntryCount = 1048576;  // 12 MB per table
}  // namespace

void InitEngine() {
    debugMode = false;

    InitBoardBorder(board);
    static const int8_t kBackRank[8] = {5, 3, 4, 6, 7, 4, 3, 5};
    for (int32_t file = 1; file <= 8; ++file) {
        board[10 + file] = kBackRank[file - 1];
        board[20 + file] = 2;
        board[70 + file] = -2;
        board[80 + file] = static_cast<int8_t>(-kBackRank[file - 1]);
    }
    std::memcpy(startPositionBoard, board, sizeof board);

    moveTimeLimit = 10;
    depthLimit = 69;
    maxSearchDepth = 69;

    sideToMove = 1;
    moveHistory[0] = kHistoryMarker;
    enPassantByPly[0] = 0;
    side1KingSideCastleCount = side1QueenSideCastleCount = 0;
    side2KingSideCastleCount = side2QueenSideCastleCount = 0;

    searchMode = kSearchModeStartUp;
    nodeLimit = 10000;

    for (PackedMove& entry : pvTable) entry = -1;

    // The table builders read the border of the board set above.
    InitAttackTables();
    InitSquareRuleTable();
    InitZobristKeys();

    ttAge = 0;
    ttEntryCount = kStartTtEntryCount;
    ttIndexMask = kStartTtEntryCount - 1;
    // Left uncleared: the new-game clear below clears both tables.
    if (!AllocateTranspositionTables(kStartTtEntryCount)) {
        // The tables work on at the largest halved size that fitted.
        SendLine("info string Transposition table memory could not be allocated!");
    }

    // A smaller table after a failed allocation is cleared all the same.
    AllocatePawnHash();
    ClearPawnHash();

    tbCacheSize = 0;
    tbLargestClass = 0;

    InitHistoryBonus();

    ClearForNewGame();
    pendingInfoLine.clear();
}
