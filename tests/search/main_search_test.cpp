// Main-search nodes, the draw rules and the root ordering, called directly on set-up positions.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

// The engine's start-up once, then a position and the go handler's preparation through a
// one-ply search, so that material words, keys and the tables are as a search leaves them.
void SetPositionCommand(const std::string& command) {
    static bool started = false;
    if (!started) {
        InitEngine();
        if (side1TranspositionTable == nullptr) {
            AllocateTranspositionTables(1 << 16);
            ForceClearTranspositionTables();
        }
        started = true;
    }
    HandlePosition(command);
    searchMode = kSearchModeDepth;
    depthLimit = 1;
    testing::internal::CaptureStdout();
    RunSearch();
    testing::internal::GetCapturedStdout();
    pvRowIndex = 0;
    moveListTop = 0;
    abortSearch = false;
}

void SetPosition(const std::string& fen) { SetPositionCommand("position fen " + fen); }

int32_t CheckerOfSideToMove() {
    return sideToMove == 1 ? SquareAttackedBySide2(side1KingSquare) : SquareAttackedBySide1(side2KingSquare);
}

int16_t SearchSideToMove(int16_t alpha, int16_t beta, int32_t depth, int32_t ply) {
    checkerBySearchPly[ply] = CheckerOfSideToMove();
    return sideToMove == 1 ? SearchSide1(alpha, beta, depth, ply, 0, 1) : SearchSide2(alpha, beta, depth, ply, 0, 1);
}

TEST(MainSearch, NodeBeyondThePlyLimitReturnsBetaWithoutANode) {
    SetPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    const uint64_t nodes = nodeCount;
    pvTable[pvRowIndex + 81] = 1234;
    EXPECT_EQ(SearchSideToMove(-50, 50, 3, 78), 50);
    EXPECT_EQ(nodeCount, nodes);
    EXPECT_EQ(pvTable[pvRowIndex + 81], -1);
    EXPECT_EQ(moveListTop, 0);
}

// Mated at ply p scores p - 10000; stalemated scores the draw value of the side to move.
TEST(MainSearch, MateAndStalemateValues) {
    struct Case {
        std::string fen;
        int32_t ply;
        int16_t draw;
        int16_t expected;
    };
    const std::vector<Case> cases = {
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 5, 0, 5 - 10000},
        {"6k1/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", 4, 0, 4 - 10000},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3, 37, -37},
        {"8/8/8/8/8/6k1/5q2/7K w - - 0 1", 6, 37, 37},
    };
    for (const auto& c : cases) {
        SetPosition(c.fen);
        drawScore = c.draw;
        const int32_t rowBefore = pvRowIndex;
        const int32_t historyBefore = historyPly;
        EXPECT_EQ(SearchSideToMove(-20000, 20000, 2, c.ply), c.expected) << c.fen;
        EXPECT_EQ(pvRowIndex, rowBefore);
        EXPECT_EQ(historyPly, historyBefore);
        EXPECT_EQ(moveListTop, 0);
    }
}

TEST(MainSearch, MateDistanceBoundsEndTheNodeAtOnce) {
    SetPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    const uint64_t nodes = nodeCount;
    // Nothing can score above 9999 - ply, so an alpha there is already the answer.
    EXPECT_EQ(SearchSideToMove(9999 - 6, 20000, 4, 6), 9999 - 6);
    // Nor below ply - 9998 when not in check.
    EXPECT_EQ(SearchSideToMove(-20000, 6 - 9998, 4, 6), 6 - 9998);
    EXPECT_EQ(nodeCount, nodes);
}

TEST(MainSearch, SearchFindsTheWinningCapture) {
    // The queen takes the undefended rook.
    SetPosition("4k3/8/8/3r4/8/8/3Q4/4K3 w - - 0 1");
    drawScore = 0;
    const int16_t score = SearchSideToMove(-20000, 20000, 3, 2);
    EXPECT_GT(score, 800);
    EXPECT_EQ(pvTable[pvRowIndex] & 0xFFFF, 24 | 54 << 8);  // d2 takes d5
}

// The table entry the node at the current position and `ply` 2 probes (side 1 to move).
TtEntry& EntryOfSide1Node() {
    const uint64_t key = hashKey + zobristKeys[940 + enPassantByPly[historyPly]];
    return side1TranspositionTable[static_cast<uint32_t>(key) & ttIndexMask];
}

// A matching entry ends the node only as its depth and bound allow; a deep entry whose bound does
// not cut is invalidated, one with both bound bits is left alone. With the abort raised, a node
// that goes on returns its untouched best after its first child and stores nothing, so both the
// result and the entry show what the probe did.
TEST(MainSearch, TableEntryEndsTheNodeOnlyWhenItsBoundAllows) {
    struct Case {
        uint8_t bound;
        int8_t depth;
        int16_t score;
        uint8_t allow;
        int16_t expected;  // -20000: the node went on to its moves
        int8_t depthAfter;
    };
    const std::vector<Case> cases = {
        {boundExact, 3, 20, 1, 20, 3},           {boundExact, 2, 20, 1, -20000, 2},
        {boundExact, 3, 20, 0, -20000, 3},       {boundUpper, 3, -60, 1, -60, 3},
        {boundUpper, 3, 0, 1, -20000, -99},      {boundLower, 5, 70, 1, 70, 5},
        {boundLower, 3, 0, 1, -20000, -99},      {boundMask, 3, 0, 1, -20000, 3},
        {boundExact, 3, 9990, 1, 9990 - 2, 3},   {boundUpper, 4, -9990, 1, -9990 + 2, 4},
    };
    SetPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    useTranspositionTable = true;
    for (const auto& c : cases) {
        TtEntry& entry = EntryOfSide1Node();
        const uint64_t key = hashKey + zobristKeys[940 + enPassantByPly[historyPly]];
        entry.checkWord = static_cast<uint32_t>(key >> 32);
        entry.move = -1;
        entry.score = c.score;
        entry.flags = static_cast<uint8_t>(ttAge + c.bound);
        entry.depth = c.depth;
        side1TtTags[static_cast<uint32_t>(key) & ttIndexMask] = TtTag(entry.checkWord, entry.depth);
        checkerBySearchPly[2] = 0;
        abortSearch = true;
        const int16_t result = SearchSide1(-50, 50, 3, 2, 0, c.allow);
        abortSearch = false;
        EXPECT_EQ(result, c.expected) << int(c.bound) << " " << int(c.depth) << " " << c.score;
        EXPECT_EQ(entry.depth, c.depthAfter) << int(c.bound) << " " << int(c.depth) << " " << c.score;
        EXPECT_EQ(moveListTop, 0);
    }
    ForceClearTranspositionTables();
}

// A table move is made only when it is possible in the node's position; otherwise the node goes
// on without it. The abort stops the node after the first move it makes, whose game-history slot
// then tells which move that was.
TEST(MainSearch, TableMoveIsMadeOnlyWhenPossible) {
    struct Case {
        PackedMove move;
        bool made;
    };
    const std::vector<Case> cases = {
        {12 | 33 << 8, true},                         // b1c3
        {36 | 55 << 8 | kFlagCapture << 16, true},    // f3xe5
        {36 | 55 << 8, false},                        // f3e5 onto the pawn without taking it
        {16 | 38 << 8, false},                        // f1h3 through the pawn on g2
        {24 | 54 << 8 | kFlagPawnMove << 16, false},  // d2d5, three squares
        {15 | 17 << 8 | kFlagCastling << 16, false},  // e1g1 with the bishop on f1
    };
    SetPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    useTranspositionTable = true;
    for (const auto& c : cases) {
        TtEntry& entry = EntryOfSide1Node();
        const uint64_t key = hashKey + zobristKeys[940 + enPassantByPly[historyPly]];
        entry.checkWord = static_cast<uint32_t>(key >> 32);
        entry.move = c.move;
        entry.score = 0;
        entry.flags = static_cast<uint8_t>(ttAge + boundExact);
        entry.depth = 1;  // too shallow to end the node
        side1TtTags[static_cast<uint32_t>(key) & ttIndexMask] = TtTag(entry.checkWord, entry.depth);
        checkerBySearchPly[2] = 0;
        moveHistory[historyPly + 1] = 0;
        abortSearch = true;
        SearchSide1(-50, 50, 3, 2, 0, 1);
        abortSearch = false;
        EXPECT_EQ(moveHistory[historyPly + 1] == c.move, c.made) << std::hex << c.move;
    }
    ForceClearTranspositionTables();
}

// A probe trusts a tag mismatch as a miss, and a store a clear deep bit, so after a search that
// stored, replaced and invalidated entries of both tables, and after a clear, every tag holds its
// check word's low seven bits and is marked deep wherever its entry is.
TEST(MainSearch, EveryTagFollowsItsCheckWord) {
    SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    useTranspositionTable = true;
    useTranspositionTableInQuiescence = true;
    SearchSideToMove(-20000, 20000, 4, 2);
    const auto tagsFollow = [] {
        uint32_t used = 0;
        for (uint32_t i = 0; i < ttEntryCount; ++i) {
            for (const auto& [tags, table] : {std::pair{side1TtTags, side1TranspositionTable},
                                              std::pair{side2TtTags, side2TranspositionTable}}) {
                const uint8_t deep = table[i].depth >= 2 ? ttDeepTag : 0;
                if (((tags[i] ^ table[i].checkWord) & ttCheckTag) != 0 || (tags[i] & deep) != deep) return -1;
            }
            used += (side1TranspositionTable[i].checkWord != 0) + (side2TranspositionTable[i].checkWord != 0);
        }
        return static_cast<int32_t>(used);
    };
    EXPECT_GT(tagsFollow(), 1000);
    ForceClearTranspositionTables();
    EXPECT_EQ(tagsFollow(), 0);
}

// In check with a single legal evasion (the rook interposes on d1), the node stores the
// single-reply hint with its result.
TEST(MainSearch, SingleEvasionIsStoredWithItsHint) {
    SetPosition("6k1/8/8/8/8/8/3R2PP/1r5K w - - 0 1");
    ForceClearTranspositionTables();
    ttClean = false;
    useTranspositionTable = true;
    drawScore = 0;
    const TtEntry& entry = EntryOfSide1Node();
    SearchSideToMove(-20000, 20000, 2, 2);
    EXPECT_EQ(entry.flags & hintSingleReply, hintSingleReply);
    EXPECT_EQ(entry.depth, 2);
    EXPECT_EQ(entry.move & 0xFFFF, 24 | 14 << 8);  // d2d1
}

// At the last ply, a move that cannot bring the material balance plus 326 above alpha is not
// searched, yet it counts as legal and its balance becomes the node's best. Here every move
// leaves the balance at -400 (pawn against rook), none captures or checks.
TEST(MainSearch, FutileMovesAtTheLastPlyScoreTheirMaterial) {
    struct Case {
        int16_t alpha;
        bool pruned;
    };
    const bool savedUseTable = useTranspositionTable;
    useTranspositionTable = false;  // each case searched, not answered by the previous one's store
    for (const Case c : {Case{0, true}, Case{-74, true}, Case{-75, false}}) {
        SetPosition("4k3/8/8/8/8/8/P6r/K7 w - - 0 1");
        drawScore = 0;
        const uint64_t quiescenceNodes = quiescenceNodeCount;
        const int16_t result = SearchSideToMove(c.alpha, static_cast<int16_t>(c.alpha + 50), 1, 2);
        if (c.pruned) {
            EXPECT_EQ(result, -400 + 326) << c.alpha;
            EXPECT_EQ(quiescenceNodeCount, quiescenceNodes) << c.alpha;
        } else {
            EXPECT_GT(quiescenceNodeCount, quiescenceNodes) << c.alpha;
        }
    }
    useTranspositionTable = savedUseTable;
}

// Positions of the game count for repetitions; one earlier occurrence is a draw.
TEST(DrawRules, RepetitionOfAGamePosition) {
    SetPositionCommand("position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3");
    EXPECT_TRUE(IsDrawAfterMove<1>(0));
    SetPositionCommand("position startpos moves g1f3 g8f6 f3g1");
    EXPECT_FALSE(IsDrawAfterMove<1>(0));
    // An irreversible move ends the look back; the positions after it still count.
    SetPositionCommand("position startpos moves g1f3 g8f6 f3g1 f6g8 e2e4 b8c6 g1f3 c6b8 f3g1 b8c6");
    EXPECT_TRUE(IsDrawAfterMove<2>(0));
    SetPositionCommand("position startpos moves g1f3 g8f6 f3g1 f6g8 e2e4");
    EXPECT_FALSE(IsDrawAfterMove<1>(kFlagPawnMove));
    // Bare kings are a draw by material whatever the history.
    SetPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(IsDrawAfterMove<1>(kFlagPawnMove));
}

TEST(DrawRules, HundredReversiblePliesWithoutRepetition) {
    SetPosition("r3k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    const uint64_t savedKey = hashKey;
    hashKey = 0xABCDEF00ull;
    for (int32_t plies : {99, 100, 101}) {
        moveHistory[0] = kHistoryMarker;
        for (int32_t h = 1; h <= plies; ++h) {
            moveHistory[h] = 11 | 12 << 8;  // a reversible rook move
            keyHistory[h] = 1000 + static_cast<uint32_t>(h);
        }
        historyPly = plies;
        EXPECT_EQ(IsDrawAfterMove<1>(0), plies >= 100) << plies;
        moveHistory[plies - 30] = 11 | 12 << 8 | kFlagCapture << 16;
        EXPECT_FALSE(IsDrawAfterMove<1>(0)) << plies;
    }
    hashKey = savedKey;
    historyPly = 0;
}

// The root order between iterations: highest key first, equal keys in their previous order.
TEST(RootOrder, SortByKeyKeepsEqualKeysInOrder) {
    const std::vector<float> keys = {1.0f, 5.0f, 5.0f, -3.0f, 7.5f, 1.0f};
    rootMoveCount = static_cast<int32_t>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        rootMoveList[i] = MoveListEntry{};
        rootMoveList[i].from = static_cast<int8_t>(i + 11);
        rootMoveKeys[i] = keys[i];
    }
    SortRootMoves();
    const std::vector<int> order = {15, 12, 13, 11, 16, 14};
    const std::vector<float> sortedKeys = {7.5f, 5.0f, 5.0f, 1.0f, 1.0f, -3.0f};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(rootMoveList[i].from, order[i]) << i;
        EXPECT_EQ(rootMoveKeys[i], sortedKeys[i]) << i;
    }
}

}  // namespace
