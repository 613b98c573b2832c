// Queen mate-in-one detectors: the patterns, the cases they leave alone, the position untouched,
// and each case again in its colour mirror for the other detector.
#include <gtest/gtest.h>

#include <string>

#include "board/gen_support.h"
#include "board/position_setup.h"
#include "search/search.h"

namespace {

struct MateCase {
    const char* why;
    const char* fen;  // white to move; the mirror gives the same answer for black
    bool expected;
};

const MateCase kCases[] = {
    {"queen to g7, defended by a bishop", "6k1/8/5B2/8/8/8/6Q1/K7 w - - 0 1", true},
    {"men on f8 and h8 do not matter", "5rkr/8/5B2/8/8/8/6Q1/K7 w - - 0 1", true},
    {"a man on g7 is captured", "6k1/6n1/5B2/8/8/8/6Q1/K7 w - - 0 1", true},
    {"g7 undefended", "6k1/8/8/8/8/8/6Q1/K7 w - - 0 1", false},
    {"g7 attacked by a black bishop", "6kb/8/5B2/8/8/8/6Q1/K7 w - - 0 1", false},
    {"line to g7 blocked", "6k1/8/5B2/8/8/6P1/6Q1/K7 w - - 0 1", false},
    {"queen pinned to its king", "6k1/8/7P/8/K2Q3r/8/8/8 w - - 0 1", false},
    {"same queen unpinned", "6k1/8/7P/8/K2Q4/8/8/8 w - - 0 1", true},
    {"only f8, h7 open", "6k1/8/8/8/1B6/8/8/K4Q2 w - - 0 1", false},
    {"only f8, h7 closed by a black pawn", "6k1/7p/8/8/1B6/8/8/K4Q2 w - - 0 1", true},
    {"only f8, h7 closed by a white man is still open", "6k1/7P/8/8/1B6/8/8/K4Q2 w - - 0 1", false},
    {"corner king, queen to h7", "7k/8/8/8/8/8/2B5/K6Q w - - 0 1", true},
    {"f7 when h7 and h8 are closed", "6kr/7p/8/4N3/8/8/8/K4Q2 w - - 0 1", true},
    {"f7 not tried with h8 open", "6k1/7p/8/4N3/8/8/8/K4Q2 w - - 0 1", false},
    {"king a1, queen to b1 defended by the king", "1Q6/8/8/8/8/8/2K5/k7 w - - 0 1", true},
    {"king a4, queen to b4 defended", "8/8/8/8/k7/8/1R6/4Q1K1 w - - 0 1", true},
    {"king h5, queen to g5 defended", "3Q4/8/8/7k/8/8/6R1/K7 w - - 0 1", true},
    {"king h5, g5 attacked by a black knight", "3Q4/8/8/7k/4n3/8/6R1/K7 w - - 0 1", false},
    {"king on e1 is never reported", "8/8/8/8/8/4K3/7Q/4k3 w - - 0 1", false},
    {"king not on an edge", "8/8/8/8/4k3/8/4QK2/8 w - - 0 1", false},
    {"no queen", "6k1/8/5B2/8/8/8/6R1/K7 w - - 0 1", false},
};

bool Detect(int side) { return side == 1 ? DetectQueenMateSide1() : DetectQueenMateSide2(); }

TEST(QueenMate, PatternsBothColoursPositionUntouched) {
    InitSquareNames();
    for (const MateCase& c : kCases) {
        for (const std::string& fen : {std::string(c.fen), board_test::MirrorFen(c.fen)}) {
            const int side = gentest::SetNode(fen);
            const board_test::Snapshot before = board_test::TakeSnapshot();
            EXPECT_EQ(Detect(side), c.expected) << c.why << ": " << fen;
            EXPECT_TRUE(board_test::TakeSnapshot() == before) << c.why << ": " << fen;
            // The other side's detector looks at the other king.
            if (c.expected) EXPECT_FALSE(Detect(3 - side)) << c.why << ": " << fen;
        }
    }
}

TEST(QueenMate, OnlyTheFirstQueenSlotCounts) {
    gentest::SetNode("6k1/8/5B2/8/8/8/6Q1/K7 w - - 0 1");
    ASSERT_TRUE(DetectQueenMateSide1());
    side1QueenList[1] = side1QueenList[0];
    side1QueenList[0] = 0;  // the first queen captured, a second one listed after it
    side1QueenListLength = 2;
    EXPECT_FALSE(DetectQueenMateSide1());
}

}  // namespace
