/*
 * Walks the legal move tree from known positions and compares the number of nodes at each depth
 * with stored totals. CheckCases sets up a position and its colour mirror, picks a depth from a
 * node limit, and runs one walk that fills the counts for all depths up to it. The position,
 * history and move list are globals that the walk changes and must restore, so they are compared
 * before and after. Two tests share the table and differ in the limit, and a third covers roots
 * without moves and a walk of depth 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position_setup.h"

namespace {

using board_test::MirrorFen;
using board_test::RunPerftWalk;
using board_test::SetFen;
using board_test::Snapshot;
using board_test::TakeSnapshot;

struct PerftCase {
    const char* name;
    const char* fen;
    // Index 0 is depth 1 here, whereas perftCounts holds depth 1 at index 1; RunPerftWalk shifts
    // its result to match.
    std::vector<uint64_t> counts;  // depths 1, 2, ...
};

// Counts confirmed with Stockfish's "go perft" at every depth, for each position and its mirror.
const PerftCase kCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
     {20, 400, 8902, 197281, 4865609, 119060324}},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
     {48, 2039, 97862, 4085603, 193690690}},
    {"rook endgame, en passant pins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
     {14, 191, 2812, 43238, 674624, 11030083}},
    {"promotions and checks", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
     {6, 264, 9467, 422333, 15833292}},
    {"capturing promotions", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
     {44, 1486, 62379, 2103487, 89941194}},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
     {46, 2079, 89890, 3894594, 164075551}},
    {"en passant would expose the king", "3k4/3p4/8/K1P4r/8/8/8/8 b - -", {18, 92, 1670, 10138, 185429, 1134888}},
    {"en passant pinned on a diagonal", "8/8/4k3/8/2p5/8/B2P2K1/8 w - -", {13, 102, 1266, 10276, 135655, 1015133}},
    {"en passant gives check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3", {15, 126, 1928, 13931, 206379, 1440467}},
    {"short castling gives check", "5k2/8/8/8/8/8/8/4K2R w K -", {15, 66, 1198, 6399, 120330, 661072}},
    {"long castling gives check", "3k4/8/8/8/8/8/8/R3K3 w Q -", {16, 71, 1286, 7418, 141077, 803711}},
    {"castling rights lost by captures", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq -", {26, 1141, 27826, 1274206}},
    {"castling through attacked squares", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq -", {44, 1494, 50509, 1720476}},
    {"promotion out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - -", {11, 133, 1442, 19174, 266199, 3821001}},
    {"discovered check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - -", {29, 165, 5160, 31961, 1004658}},
    {"promotion gives check", "4k3/1P6/8/8/8/8/K7/8 w - -", {9, 40, 472, 2661, 38983, 217342}},
    {"underpromotion gives check", "8/P1k5/K7/8/8/8/8/8 w - -", {6, 27, 273, 1329, 18135, 92683}},
    {"self stalemate", "K1k5/8/P7/8/8/8/8/8 w - -", {2, 6, 13, 63, 382, 2217}},
    {"stalemate and checkmate", "8/k1P5/8/1K6/8/8/8/8 w - -", {10, 25, 268, 926, 10857, 43261, 567584}},
    {"double check", "8/8/2k5/5q2/5n2/8/5K2/8 b - -", {37, 183, 6559, 23527}},
};

// Runs every case and its colour mirror to the deepest depth whose count stays within the limit,
// checking every depth of the one walk and that the walk leaves the position as it found it.
void CheckCases(uint64_t nodeLimit) {
    for (const PerftCase& c : kCases) {
        // Swapping colours and flipping the ranks leaves the tree the same size, so one list of
        // counts serves both runs, and each position is tried with either side to move.
        for (const std::string& fen : {std::string(c.fen), MirrorFen(c.fen)}) {
            // Ends as the number of leading counts within the limit. For the start position and
            // 250000, the counts 20, 400, 8902 and 197281 pass and 4865609 stops the loop, so
            // depth is 4. The limit applies to each count, not to their sum.
            size_t depth = 0;
            while (depth < c.counts.size() && c.counts[depth] <= nodeLimit) ++depth;
            // This must precede the assignments below, because SetFen sets historyPly and
            // moveListTop to 0 and writes the en-passant square to entry 0.
            SetFen(fen);
            // A root deeper in the game history: its own en-passant square is at entry historyPly.
            historyPly = 5;
            enPassantByPly[5] = enPassantByPly[0];
            // A start above 0 shows that the walk adds its moves on top of what the list already
            // holds and returns to that level, not to 0.
            moveListTop = 17;
            const Snapshot before = TakeSnapshot();
            const std::vector<uint64_t> counts = RunPerftWalk(static_cast<int32_t>(depth));
            const std::vector<uint64_t> expected(c.counts.begin(), c.counts.begin() + depth);
            EXPECT_EQ(counts, expected) << c.name << ": " << fen;
            EXPECT_TRUE(TakeSnapshot() == before) << c.name << ": " << fen;
            // The snapshot does not cover moveListTop or historyPly, so a walk that left either
            // one shifted would pass the comparison above.
            EXPECT_EQ(moveListTop, 17) << c.name;
            EXPECT_EQ(historyPly, 5) << c.name;
        }
    }
}

TEST(PerftTest, KnownCounts) { CheckCases(250000); }

// With this limit no count is cut off, so every listed depth runs, up to 193690690 nodes at the
// last depth of "kiwipete", and again for its mirror.
TEST(PerftTest, KnownCountsSlow) { CheckCases(UINT64_MAX); }

TEST(PerftTest, EdgeCases) {
    // Checkmated and stalemated sides have no move; depth 1 runs no child node.
    struct EdgeCase {
        const char* fen;
        int32_t depth;
        std::vector<uint64_t> counts;
    };
    // In the first position the queen on h4 mates White. In the second the king on h8 is not in
    // check but has no square to go to. Both must give 0 at depth 2 as well as at depth 1.
    const EdgeCase cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", 2, {0, 0}},
        {"7k/5Q2/6K1/8/8/8/8/8 b - -", 2, {0, 0}},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1, {20}},
    };
    for (const EdgeCase& c : cases) {
        SetFen(c.fen);
        EXPECT_EQ(RunPerftWalk(c.depth), c.counts) << c.fen;
        // The entry after the deepest one must read zero, so a count left by an earlier, deeper
        // walk may not remain there.
        EXPECT_EQ(perftCounts[c.depth + 1], 0u) << c.fen;
    }
}

}  // namespace
