// Quiescence search on small fixtures: early exits, stand pat and its store, table cut-offs,
// delta pruning, late losing captures, mates, and colour symmetry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/gen_support.h"
#include "board/position_setup.h"
#include "board/sides.h"
#include "eval/eval.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

// The state a quiescence node at `ply` finds below a main-search node: the move that led here
// pushed at historyPly, the checker of the side to move, an empty table of this generation.
int SetQuiescenceNode(const std::string& fen, int32_t ply) {
    static const bool tables = [] {
        InitSquareNames();
        AllocatePawnHash();
        return AllocateTranspositionTables(1 << 12);
    }();
    EXPECT_TRUE(tables);
    board_test::SetFen(fen);  // historyPly 0 holds the FEN's en-passant square
    ClearPawnHash();
    ForceClearTranspositionTables();
    ttAge = 5;
    side1PawnsOnFile[0] = side1PawnsOnFile[9] = side2PawnsOnFile[0] = side2PawnsOnFile[9] = 0;
    useTranspositionTableInQuiescence = true;
    // The node tests the search's limits: none here, and no stop pending from an earlier test.
    activeSearchMode = kSearchModeDepth;
    abortSearch = false;
    drawScore = 0;
    quiescenceNesting = 0;
    quiescenceNodeCount = 0;
    selectiveDepth = 0;
    pvRowIndex = 81 * (ply - 2);
    for (PackedMove& m : pvTable) m = 7;  // stale entries the node must overwrite
    checkerBySearchPly[ply] = sideToMove == 1 ? SquareAttackedBySide2(side1KingSquare)
                                              : SquareAttackedBySide1(side2KingSquare);
    return sideToMove;
}

int16_t Q(int side, int16_t alpha, int16_t beta, int32_t ply) {
    return side == 1 ? QuiesceSide1(alpha, beta, ply) : QuiesceSide2(alpha, beta, ply);
}

int16_t StandPat(int side, int16_t alpha, int16_t beta) {
    return side == 1 ? StandPatValueSide1(alpha, beta) : StandPatValueSide2(alpha, beta);
}

TtEntry& EntryOfNode(int side) {
    historyPly += 1;  // the node's own view of the en-passant square
    const uint64_t key = SaltedKey();
    historyPly -= 1;
    TtEntry* table = side == 1 ? side1TranspositionTable : side2TranspositionTable;
    return table[static_cast<uint32_t>(key) & ttIndexMask];
}

uint32_t CheckWordOfNode() {
    historyPly += 1;
    const uint32_t word = static_cast<uint32_t>(SaltedKey() >> 32);
    historyPly -= 1;
    return word;
}

// Puts an entry of this node's position, with its tag, holding the given fields.
void PutEntryOfNode(int side, PackedMove move, int16_t score, uint8_t flags, int8_t depth) {
    TtEntry& e = EntryOfNode(side);
    e.move = move;
    e.score = score;
    e.flags = flags;
    e.depth = depth;
    e.checkWord = CheckWordOfNode();
    const uint32_t slot = static_cast<uint32_t>(&e - (side == 1 ? side1TranspositionTable : side2TranspositionTable));
    (side == 1 ? side1TtTags : side2TtTags)[slot] = TtTag(e.checkWord, depth);
}

struct Frame {
    int32_t pvRowIndex, nesting, moveListTop, historyPly;
    bool operator==(const Frame&) const = default;
};
Frame CurrentFrame() { return {pvRowIndex, quiescenceNesting, moveListTop, historyPly}; }

TEST(Quiescence, EarlyExitsCountNoNode) {
    const struct {
        const char* why;
        const char* fen;
        int32_t ply;
        int16_t alpha, beta, expected;
    } cases[] = {
        {"ply limit returns beta", "4k3/8/8/8/8/8/8/4K2Q w - - 0 1", 78, -50, 60, 60},
        {"no better score than mate next move", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 5, 9994, 9999, 9994},
        {"no worse score than mated later", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 6, -20000, -9993, -9992},
        {"queen mate on the board", "6k1/8/5B2/8/8/8/6Q1/K7 w - - 0 1", 9, -100, 100, 9990},
        // A bare king on h1 whose neighbours are attacked or off the board is stalemated.
        {"bare king stalemated", "k5r1/8/8/8/8/8/r7/7K w - - 0 1", 4, -100, 100, 37},
    };
    for (const auto& c : cases) {
        for (const std::string& fen : {std::string(c.fen), board_test::MirrorFen(c.fen)}) {
            const int side = SetQuiescenceNode(fen, c.ply);
            drawScore = side == 1 ? 37 : -37;  // the side to move's draw value is 37 either way
            const Frame before = CurrentFrame();
            EXPECT_EQ(Q(side, c.alpha, c.beta, c.ply), c.expected) << c.why << ": " << fen;
            EXPECT_EQ(quiescenceNodeCount, 0u) << c.why;
            EXPECT_EQ(pvTable[pvRowIndex + 81], -1) << c.why;
            EXPECT_TRUE(CurrentFrame() == before) << c.why;
        }
    }
}

TEST(Quiescence, MatedInCheckAndEvasionsWithoutStandPat) {
    // Back-rank mate: no evasion, ply - 10000, nothing stored.
    for (const std::string& fen : {std::string("k7/8/8/8/8/8/5PPP/3r2K1 w - - 0 1"),
                                   board_test::MirrorFen("k7/8/8/8/8/8/5PPP/3r2K1 w - - 0 1")}) {
        const int side = SetQuiescenceNode(fen, 7);
        const Frame before = CurrentFrame();
        EXPECT_EQ(Q(side, -20000, 20000, 7), 7 - 10000) << fen;
        EXPECT_EQ(EntryOfNode(side).checkWord, 0u);
        EXPECT_TRUE(CurrentFrame() == before);
    }
    // In check with a queen far ahead: the evasions are searched, and the result is no stand pat
    // (the only evasion loses the queen to the capture).
    const int side = SetQuiescenceNode("k7/8/8/8/8/8/1q6/K3Q3 w - - 0 1", 3);
    ASSERT_NE(checkerBySearchPly[3], 0);
    const int16_t standPat = StandPat(side, -20000, 20000);
    const int16_t score = Q(side, -20000, 20000, 3);
    EXPECT_GT(quiescenceNodeCount, 1u);
    EXPECT_NE(score, standPat);
    EXPECT_EQ(pvTable[pvRowIndex + 81], 11 | 22 << 8 | kFlagCapture << 16);  // a1xb2
}

TEST(Quiescence, StandPatCutStoresLowerBoundKeepingMove) {
    const char* fen = "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1";
    const int side = SetQuiescenceNode(fen, 4);
    const int16_t v = StandPat(side, -20000, 20000);
    // An entry of the same position from an older search, holding a move and a non-cutting bound.
    TtEntry& e = EntryOfNode(side);
    const PackedMove kept = 14 | 54 << 8 | kFlagCapture << 16;
    PutEntryOfNode(side, kept, static_cast<int16_t>(v + 500), static_cast<uint8_t>(4 + boundUpper), 6);
    EXPECT_EQ(Q(side, static_cast<int16_t>(v - 200), static_cast<int16_t>(v - 100), 4), v);
    EXPECT_EQ(e.move, kept);
    EXPECT_EQ(e.depth, 0);
    EXPECT_EQ(e.score, v);
    EXPECT_EQ(e.flags, 5 + boundLower);
    EXPECT_EQ(quiescenceNodeCount, 1u);
}

TEST(Quiescence, TableEntriesOfAnyDepthCutWhenTheirBoundAllows) {
    const char* fen = "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1";
    const struct {
        const char* why;
        uint8_t bound;
        int16_t stored;
        int8_t depth;
        bool probe;
        bool cuts;
    } cases[] = {
        {"exact, deep main-search entry", boundExact, 123, 12, true, true},
        {"upper at or below alpha", boundUpper, -300, 0, true, true},
        {"upper above alpha", boundUpper, 40, 3, true, false},
        {"lower at or above beta", boundLower, 400, 1, true, true},
        {"lower below beta", boundLower, 40, 1, true, false},
        {"probe switched off", boundExact, 123, 12, false, false},
    };
    for (const auto& c : cases) {
        int side = SetQuiescenceNode(fen, 4);
        const int16_t reference = Q(side, -250, 350, 4);
        side = SetQuiescenceNode(fen, 4);
        useTranspositionTableInQuiescence = c.probe;
        TtEntry& e = EntryOfNode(side);
        PutEntryOfNode(side, -1, c.stored, static_cast<uint8_t>(5 + c.bound), c.depth);
        const int16_t score = Q(side, -250, 350, 4);
        if (c.cuts) {
            EXPECT_EQ(score, c.stored) << c.why;
            EXPECT_EQ(quiescenceNodeCount, 1u) << c.why;
            EXPECT_EQ(e.depth, c.depth) << c.why;
        } else {
            EXPECT_EQ(score, reference) << c.why;
            // A probed entry that does not cut is invalidated, so this node's own store replaces it.
            if (c.probe) {
                EXPECT_EQ(e.depth, 0) << c.why;
            }
        }
    }
    // A stored mate score reads back relative to this node.
    const int side = SetQuiescenceNode(fen, 6);
    PutEntryOfNode(side, -1, 9995, static_cast<uint8_t>(5 + boundExact), 3);
    EXPECT_EQ(Q(side, -250, 350, 6), 9989);
}

TEST(Quiescence, WinsHangingMaterialAndRecordsTheMove) {
    const char* fen = "4k3/8/8/3r4/8/8/8/3QK3 w - - 0 1";
    for (const std::string& f : {std::string(fen), board_test::MirrorFen(fen)}) {
        const int side = SetQuiescenceNode(f, 2);
        const int16_t v = StandPat(side, -20000, 20000);
        const Frame before = CurrentFrame();
        const int16_t score = Q(side, -20000, 20000, 2);
        EXPECT_GT(score, v + 400) << f;
        const PackedMove capture = side == 1 ? (14 | 54 << 8 | kFlagCapture << 16) : (84 | 44 << 8 | kFlagCapture << 16);
        EXPECT_EQ(pvTable[pvRowIndex + 81], capture) << f;
        EXPECT_EQ(pvTable[pvRowIndex + 82], -1) << f;
        EXPECT_TRUE(CurrentFrame() == before);
        EXPECT_EQ(selectiveDepth, 3);  // the capture's reply node
        // The exact result is stored with the move.
        const TtEntry& e = EntryOfNode(side);
        EXPECT_EQ(e.move, capture);
        EXPECT_EQ(e.score, score);
        EXPECT_EQ(e.flags, 5 + boundExact);
    }
}

TEST(Quiescence, DeltaPruningSkipsHopelessCapturesButNotChecks) {
    const struct {
        const char* why;
        const char* fen;
        bool pruned;
    } cases[] = {
        {"pawn capture far below alpha", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", true},
        {"pawn capture giving check", "8/8/2k5/3p4/4P3/8/8/4K3 w - - 0 1", false},
        {"knight capture giving check", "8/8/8/3p1k2/8/4N3/8/4K3 w - - 0 1", false},
        {"capture uncovering a rook", "4k3/8/8/8/3p4/8/4N3/4R1K1 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        for (const std::string& fen : {std::string(c.fen), board_test::MirrorFen(c.fen)}) {
            const int side = SetQuiescenceNode(fen, 3);
            const int16_t alpha = static_cast<int16_t>(StandPat(side, -20000, 20000) + 1000);
            const int16_t beta = static_cast<int16_t>(alpha + 1);
            const int16_t v = StandPat(side, alpha, beta);  // the node's own, lazy stand pat
            ASSERT_LT(v + 250, alpha);
            const int16_t score = Q(side, alpha, beta, 3);
            if (c.pruned) {
                EXPECT_EQ(score, v + 100 + 150) << c.why << ": " << fen;  // set, not maximised
                EXPECT_EQ(quiescenceNodeCount, 1u) << c.why;
            } else {
                EXPECT_GT(quiescenceNodeCount, 1u) << c.why << ": " << fen;
            }
        }
    }
    // Outside a null window nothing is pruned.
    const int side = SetQuiescenceNode(cases[0].fen, 3);
    const int16_t v = StandPat(side, -20000, 20000);
    Q(side, static_cast<int16_t>(v + 1000), static_cast<int16_t>(v + 1002), 3);
    EXPECT_GT(quiescenceNodeCount, 1u);
}

TEST(Quiescence, LateLosingCapturesEndTheLoopFromTheThirdNesting) {
    // Nxd5 is scored 100 - 324 by the exchange rule: a loser once the nesting passes 2.
    const char* fen = "4k3/8/4p3/3p4/8/4N3/8/4K3 w - - 0 1";
    for (const int32_t outer : {0, 1, 2}) {
        const int side = SetQuiescenceNode(fen, 5);
        quiescenceNesting = outer;
        Q(side, -20000, 20000, 5);
        EXPECT_EQ(quiescenceNodeCount > 1u, outer < 2) << "nesting above the node " << outer;
        EXPECT_EQ(quiescenceNesting, outer);
    }
}

TEST(Quiescence, ColourMirrorsScoreTheSame) {
    const std::vector<std::string> fens = {
        "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq d3 0 3",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1",
    };
    const int16_t windows[][2] = {{-20000, 20000}, {-30, 30}, {100, 101}, {-400, -399}};
    for (const std::string& fen : fens) {
        for (const auto& w : windows) {
            const int side = SetQuiescenceNode(fen, 2);
            const int16_t score = Q(side, w[0], w[1], 2);
            const std::string mirror = board_test::MirrorFen(fen);
            const int mirrorSide = SetQuiescenceNode(mirror, 2);
            const int16_t mirrored = Q(mirrorSide, w[0], w[1], 2);
            // The colours generate equal captures in different orders, so fail-soft bounds and
            // node counts may differ; the side of the window and exact scores may not.
            if (score <= w[0]) {
                EXPECT_LE(mirrored, w[0]) << fen << " window " << w[0];
            } else if (score >= w[1]) {
                EXPECT_GE(mirrored, w[1]) << fen << " window " << w[0];
            } else {
                EXPECT_EQ(mirrored, score) << fen << " window " << w[0];
            }
        }
    }
}

TEST(Quiescence, CapturesThatExposeTheKingAreNotMade) {
    const char* fens[] = {
        "4r2k/8/8/8/3q4/8/4N3/4K3 w - - 0 1",  // the knight is pinned: Nxd4 is illegal
        "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",     // en passant would open the rank to the rook
    };
    for (const char* fen : fens) {
        for (const std::string& f : {std::string(fen), board_test::MirrorFen(fen)}) {
            const int side = SetQuiescenceNode(f, 2);
            const int16_t v = StandPat(side, -20000, 20000);
            EXPECT_EQ(Q(side, -20000, 20000, 2), v) << f;
            EXPECT_EQ(pvTable[pvRowIndex + 81], -1) << f;
            EXPECT_EQ(quiescenceNodeCount, 1u) << f;
        }
    }
}

}  // namespace
