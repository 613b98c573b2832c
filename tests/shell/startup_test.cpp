// Engine start-up, the go words and the option globals, in process.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "eval/eval.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

// Start-up runs once for the whole suite, so the tests share one set of engine globals and each
// sees what earlier ones left. The tests that change options therefore end by putting the start
// values back: Hash goes back to 32, for example, which gives the 1048576 entries
// TableSizesAndClearState expects. GoWords does not restore searchMode or the limits, so the
// checks of defaults here rely on running before it.
class Startup : public testing::Test {
protected:
    static void SetUpTestSuite() { InitEngine(); }
};

TEST_F(Startup, StartPositionAndDefaults) {
    // Piece codes of the back rank for files 1 to 8. The other side uses the same codes negated.
    static const int8_t kRank1[8] = {5, 3, 4, 6, 7, 4, 3, 5};
    // The board is 10 by 10 with a one-square border holding 1. Square 84 is rank 8, file 4, so it
    // expects -kRank1[3] = -6. The border is tested first, which keeps file - 1 within 0..7 for
    // the lookups.
    for (int32_t square = 0; square < 100; ++square) {
        const int32_t rank = square / 10, file = square % 10;
        int8_t expected = 0;
        if (rank == 0 || rank == 9 || file == 0 || file == 9) expected = 1;
        else if (rank == 1) expected = kRank1[file - 1];
        else if (rank == 2) expected = 2;
        else if (rank == 7) expected = -2;
        else if (rank == 8) expected = static_cast<int8_t>(-kRank1[file - 1]);
        EXPECT_EQ(board[square], expected) << "square " << square;
    }
    EXPECT_EQ(std::memcmp(board, startPositionBoard, sizeof board), 0);
    EXPECT_EQ(sideToMove, 1);
    EXPECT_EQ(moveHistory[0], 0x00E00000);
    EXPECT_EQ(enPassantByPly[0], 0);
    // The OR is 0 only when all four counts are 0, so one check covers them.
    EXPECT_EQ(side1KingSideCastleCount | side1QueenSideCastleCount | side2KingSideCastleCount |
                  side2QueenSideCastleCount,
              0);
    EXPECT_FALSE(debugMode);
    EXPECT_EQ(searchMode, 2);
    EXPECT_EQ(moveTimeLimit, 10);
    EXPECT_EQ(depthLimit, 69);
    EXPECT_EQ(maxSearchDepth, 69);
    EXPECT_EQ(nodeLimit, 10000);
    EXPECT_EQ(tbCacheSize, 0u);
    EXPECT_EQ(tbLargestClass, 0);
    EXPECT_TRUE(pendingInfoLine.empty());
    // ASSERT stops at the first wrong entry instead of reporting a failure for each one.
    for (PackedMove entry : pvTable) ASSERT_EQ(entry, -1);
    EXPECT_EQ(historyBonus[0], 0u);
    EXPECT_EQ(historyBonus[79], 79u * 79u);
}

TEST_F(Startup, TableSizesAndClearState) {
    EXPECT_EQ(ttEntryCount, 1048576u);
    // The entry count is a power of two, so count - 1 has all its low bits set and can mask an
    // index into range.
    EXPECT_EQ(ttIndexMask, 0xFFFFFu);
    ASSERT_NE(side1TranspositionTable, nullptr);
    ASSERT_NE(side2TranspositionTable, nullptr);
    EXPECT_EQ(ttAge, 0);
    // Samples 257 entries spread over each table instead of reading all 1048576.
    for (uint32_t i = 0; i < ttEntryCount; i += 4093) {
        ASSERT_EQ(side1TranspositionTable[i].checkWord, 0u);
        ASSERT_EQ(side1TranspositionTable[i].depth, -99);
        ASSERT_EQ(side2TranspositionTable[i].checkWord, 0u);
        ASSERT_EQ(side2TranspositionTable[i].depth, -99);
    }
    EXPECT_EQ(pawnHashEntryCount, 1048576u);
    EXPECT_EQ(pawnHashMask, 0xFFFFFu);
    ASSERT_NE(pawnHashTable, nullptr);
    EXPECT_EQ(pawnHashTable[12345].checkWord, 0u);
    // Square 99 is a border corner of the 10 by 10 board, so it cannot be mistaken for the square
    // of a real pawn.
    EXPECT_EQ(pawnHashTable[12345].side1LowestPassedSquare, 99);
    EXPECT_EQ(historyTable[0][5], -1);
    EXPECT_EQ(historyTable[12][28], 0);
}

TEST_F(Startup, OptionBuiltInValues) {
    EXPECT_EQ(contempt, 0);
    EXPECT_TRUE(nalimovPath.empty());
    EXPECT_TRUE(useIid);
    EXPECT_EQ(iidReduction, 2);
    EXPECT_TRUE(useNullMove);
    // The stored reduction is one more than the option's number: setting 3 stores 4.
    EXPECT_EQ(nullMoveReduction, 4);
    EXPECT_EQ(nullMoveVerificationReduction, 5);
    EXPECT_TRUE(useEgtb);
    EXPECT_EQ(egtbPieceLimit, 6);
    EXPECT_TRUE(useTranspositionTable);
    EXPECT_TRUE(useTranspositionTableInQuiescence);
}

TEST_F(Startup, HashOptionSizesBothTablesAndClearsThem) {
    struct Case {
        const char* value;
        uint32_t entries;
    };
    // One megabyte gives 32768 entries, and counts are powers of two: 100 gives 128 * 32768 =
    // 4194304. Values below 1 count as 1. The last case restores the start size.
    const Case cases[] = {{"1", 32768}, {"2", 65536}, {"100", 4194304}, {"0", 32768}, {"-3", 32768},
                          {"32", 1048576}};
    for (const Case& c : cases) {
        // Marks an entry so that a table left uncleared shows up. The step from "0" to "-3" keeps
        // 32768 entries, so clearing must happen even when the size stays the same.
        side1TranspositionTable[0].checkWord = 77;
        SetOption("HASH", c.value);
        EXPECT_EQ(ttEntryCount, c.entries) << c.value;
        EXPECT_EQ(ttIndexMask, c.entries - 1) << c.value;
        EXPECT_EQ(side1TranspositionTable[0].checkWord, 0u) << c.value;
        // The last index shows that the second table, too, was allocated and cleared over its full
        // new length.
        EXPECT_EQ(side2TranspositionTable[c.entries - 1].depth, -99) << c.value;
    }
}

TEST_F(Startup, OptionsStoreTheirValuesWithinSafeBounds) {
    struct Case {
        const char* name;
        const char* value;
        int32_t* global;
        int32_t stored;
    };
    // Null Move Reduction stores value + 1, held within 1..99: -1 would give 0 and becomes 1, and
    // 2147483647 ends at 99 instead of overflowing. The repeated names finish on the start values,
    // as later tests share these globals.
    const Case cases[] = {
        {"IID REDUCTION", "9", &iidReduction, 9},
        {"IID REDUCTION", "0", &iidReduction, 1},
        {"IID REDUCTION", "-5", &iidReduction, 1},
        {"IID REDUCTION", "2", &iidReduction, 2},
        {"NULL MOVE REDUCTION", "3", &nullMoveReduction, 4},
        {"NULL MOVE REDUCTION", "0", &nullMoveReduction, 1},
        {"NULL MOVE REDUCTION", "-1", &nullMoveReduction, 1},
        {"NULL MOVE REDUCTION", "2147483647", &nullMoveReduction, 99},
        {"NULL MOVE REDUCTION", "3", &nullMoveReduction, 4},
        {"NULL MOVE VERIFICATION REDUCTION", "0", &nullMoveVerificationReduction, 1},
        {"NULL MOVE VERIFICATION REDUCTION", "5", &nullMoveVerificationReduction, 5},
        {"EGTB PIECE LIMIT", "2", &egtbPieceLimit, 2},
        {"EGTB PIECE LIMIT", "6", &egtbPieceLimit, 6},
    };
    for (const Case& c : cases) {
        SetOption(c.name, c.value);
        EXPECT_EQ(*c.global, c.stored) << c.name << " " << c.value;
    }
    // Only the low 16 bits are kept: 70000 - 65536 = 4464, and -65536 leaves 0.
    SetOption("CONTEMPT", "70000");
    EXPECT_EQ(contempt, 4464);
    SetOption("CONTEMPT", "-65536");
    EXPECT_EQ(contempt, 0);
    SetOption("CONTEMPT", "0");
    SetOption("USE NULL MOVE", "FALSE");
    EXPECT_FALSE(useNullMove);
    SetOption("USE NULL MOVE", "TRUE");
    EXPECT_TRUE(useNullMove);
    SetOption("USE IID", "TRUE ");  // trailing blank: not exactly TRUE
    EXPECT_FALSE(useIid);
    SetOption("USE IID", "TRUE");
    SetOption("NALIMOVPATH", std::string(300, 'D'));
    EXPECT_EQ(nalimovPath, std::string(255, 'D'));
    EXPECT_EQ(tbLargestClass, 0);
    SetOption("NALIMOVPATH", "");
}

TEST_F(Startup, NalimovCacheIsSizedIn64Bits) {
    SetOption("NALIMOVCACHE", "2");
    EXPECT_EQ(tbCacheSize, 2u * 1048576u);
    EXPECT_NE(tbCacheBuffer, nullptr);
    SetOption("NALIMOVCACHE", "0");
    EXPECT_EQ(tbCacheSize, 0u);
    EXPECT_EQ(tbCacheBuffer, nullptr);
    SetOption("NALIMOVCACHE", "-1");
    EXPECT_EQ(tbCacheSize, 0u);
    // 4096 MB is 2^32 bytes: in 32 bits it would wrap to 0 and look like success.
    SetOption("NALIMOVCACHE", "4096");
    EXPECT_NE(tbCacheSize, 0u);
    EXPECT_NE(tbCacheBuffer, nullptr);
    SetOption("NALIMOVCACHE", "0");
    EXPECT_EQ(tbCacheSize, 0u);
}

// The words of a GO line, without the search that follows them.
void ParseGo(const std::string& line) {
    // ParseGoWords takes no arguments and works on these globals, so both the words and their
    // count must be set before the call. Word 0 is "go" itself.
    commandWords = SplitWords(line);
    commandWordCount = static_cast<int32_t>(commandWords.size());
    ParseGoWords();
}

// The steps form one sequence: each parse starts from the mode and limits the previous one left,
// so moving a step changes what the later ones expect.
TEST(GoWords, ModesAndLimits) {
    searchMode = 2;
    depthLimit = 69;
    maxSearchDepth = 69;
    // Words apply from left to right and the last one wins. Here depth 5 replaces the limit set by
    // infinite, while in the reverse order infinite replaces 4 with 70, one more than
    // maxSearchDepth.
    ParseGo("go infinite depth 5");
    EXPECT_EQ(searchMode, 6);
    EXPECT_EQ(depthLimit, 5);
    ParseGo("go depth 4 infinite");
    EXPECT_EQ(depthLimit, 70);

    ParseGo("go wtime 60000 btime 50000");
    EXPECT_EQ(searchMode, 0);
    EXPECT_EQ(side1TimeLeft, 60000);
    EXPECT_EQ(side2TimeLeft, 50000);
    EXPECT_EQ(minTimeStopDepth, 4);
    EXPECT_EQ(side1Increment, 0);
    EXPECT_EQ(movesToGo, 0);

    // No limit words: the previous mode and limits again, the per-go values reset.
    ParseGo("go winc 100 binc 200 movestogo 30 ponder");
    EXPECT_TRUE(pondering);
    EXPECT_EQ(side1Increment, 100);
    EXPECT_EQ(side2Increment, 200);
    EXPECT_EQ(movesToGo, 30);
    ParseGo("go");
    EXPECT_EQ(searchMode, 0);
    EXPECT_EQ(side1TimeLeft, 60000);
    EXPECT_EQ(side1Increment, 0);
    EXPECT_EQ(movesToGo, 0);
    EXPECT_EQ(minTimeStopDepth, 0);
    EXPECT_FALSE(pondering);

    // The first unknown word ends the parsing.
    ParseGo("go movetime 500");
    // Parsing stops at searchmoves, so depth 3 is not read and the mode and 500 ms of the line
    // before remain.
    ParseGo("go searchmoves e2e4 depth 3");
    EXPECT_EQ(searchMode, 4);
    EXPECT_EQ(moveTimeLimit, 500);

    // The 3 must be passed over together with mate. Taken as a word of its own it would end the
    // parsing, and depth 4 would be lost.
    ParseGo("go mate 3 depth 4");
    EXPECT_EQ(searchMode, 6);
    EXPECT_EQ(depthLimit, 4);

    ParseGo("go movetime 100 wtime 900");
    EXPECT_EQ(searchMode, 0);
    EXPECT_EQ(side1TimeLeft, 900);

    // Keywords match in any letter case, and a number too large for 32 bits is held at the maximum
    // instead of wrapping.
    ParseGo("go NODES 99999999999");
    EXPECT_EQ(searchMode, 7);
    EXPECT_EQ(nodeLimit, 2147483647);
    ParseGo("go nodes -5");
    EXPECT_EQ(nodeLimit, -5);
    // A value word at the end of the line reads the empty word.
    ParseGo("go movetime");
    EXPECT_EQ(searchMode, 4);
    EXPECT_EQ(moveTimeLimit, 0);
    EXPECT_FALSE(stopRequested);
}

}  // namespace
