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
            if (c.expected) {
                EXPECT_FALSE(Detect(3 - side)) << c.why << ": " << fen;
            }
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

namespace {

// Whether side 1 has a queen move that mates at once, found by generating and making every move.
bool HasMateInOne() {
    const auto moves = gentest::Collect([] {
        GenerateCapturesSide1();
        GenerateQuietMovesSide1();
    });
    for (const MoveListEntry& e : moves) {
        if (board[e.from] != 6) continue;
        MoveRecord r = board_test::RecordFor<1>(e.from, e.to, e.flags);
        MakeMoveSide1(r);
        bool mate = false;
        if (SquareAttackedBySide2(side1KingSquare) == 0) {
            const int32_t checker = SquareAttackedBySide1(side2KingSquare);
            if (checker != 0) {
                enPassantByPly[historyPly] = 0;
                historyPly += 1;
                const auto replies = gentest::Collect([&] {
                    GenerateCaptureEvasionsSide2(checker & 255);
                    GenerateQuietEvasionsSide2(checker);
                });
                mate = true;
                for (const MoveListEntry& x : replies) {
                    MoveRecord rr = board_test::RecordFor<2>(x.from, x.to, x.flags, 2);
                    MakeMoveSide2(rr);
                    if (SquareAttackedBySide1(side2KingSquare) == 0) mate = false;
                    UnmakeMoveSide2(rr);
                    if (!mate) break;
                }
                historyPly -= 1;
            }
        }
        UnmakeMoveSide1(r);
        if (mate) return true;
    }
    return false;
}

// Random positions around a black king on the edge: every reported mate is a real mate in one,
// and side 2's detector answers the same in the colour mirror.
TEST(QueenMate, EveryReportedMateIsRealOnRandomPositions) {
    InitSquareNames();
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    const char kinds[] = "PNBRpnbrqp";  // one white queen: the mirror lists it first too
    int32_t reported = 0;
    for (int32_t n = 0; n < 60000; ++n) {
        char grid[64];
        for (char& c : grid) c = '.';
        auto place = [&](char piece, int32_t index) {
            if (grid[index] != '.') return false;
            const int32_t rank = index / 8;
            if ((piece == 'P' || piece == 'p') && (rank == 0 || rank == 7)) return false;
            grid[index] = piece;
            return true;
        };
        // Black king on an edge square, mostly the 8th rank and the a- and h-files.
        const int32_t edge[] = {56, 57, 58, 59, 60, 61, 62, 63, 0, 8, 16, 24, 32, 40, 48, 7, 15, 23, 31, 39, 47, 55};
        place('k', edge[next() % 22]);
        while (!place('K', next() % 64)) {
        }
        while (!place('Q', next() % 64)) {
        }
        const int32_t extra = 1 + next() % 6;
        for (int32_t i = 0; i < extra; ++i) place(kinds[next() % 10], next() % 64);
        std::string fen;
        for (int32_t rank = 7; rank >= 0; --rank) {
            int32_t empty = 0;
            for (int32_t file = 0; file < 8; ++file) {
                const char c = grid[rank * 8 + file];
                if (c == '.') {
                    ++empty;
                    continue;
                }
                if (empty) fen += static_cast<char>('0' + empty);
                empty = 0;
                fen += c;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            if (rank) fen += '/';
        }
        gentest::SetNode(fen + " w - - 0 1");
        // White to move: black must not be in check, and the kings not in contact.
        if (SquareAttackedBySide1(side2KingSquare) != 0 || kingDelta[side1KingSquare][side2KingSquare] != 0) continue;
        const bool detected = DetectQueenMateSide1();
        if (detected) {
            ++reported;
            ASSERT_TRUE(HasMateInOne()) << fen;
        }
        gentest::SetNode(board_test::MirrorFen(fen + " w - - 0 1"));
        ASSERT_EQ(DetectQueenMateSide2(), detected) << "mirror of " << fen;
    }
    EXPECT_GT(reported, 500);
}

}  // namespace
