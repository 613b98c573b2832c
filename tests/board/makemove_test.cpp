#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/attacks_impl.h"
#include "board/position_setup.h"

namespace {

using board_test::Drift;
using board_test::RecordFor;
using board_test::SetFen;
using board_test::Snapshot;
using board_test::TakeSnapshot;

std::string Describe(const MoveRecord& r) { return SquaresToMoveText(r.from, r.to, r.flags); }

struct WalkCounts {
    int64_t moves = 0;
    int64_t checkTestsSkipped = 0;  // legal moves the check filter answered without the full test
    int64_t checks = 0;
};

// Makes and unmakes every generated move with all three pairs, recursing through the legal ones.
// After each make the parts of the state its pair keeps agree with the board (the quiescence pair
// leaves the men count, the board-only pair also the keys and material); after each unmake the
// whole state is back. After each legal full make the check test the searches use names the
// attacker the full test names.
template <int Us>
void WalkAllMoves(int32_t depth, int32_t maxDepth, WalkCounts& counts) {
    constexpr int Them = 3 - Us;
    const int32_t first = moveListTop;
    historyPly += 1;
    MoveRecord r;
    SaveNodeFields(r, depth);
    GenerateAllMoves<Us>(checkerBySearchPly[depth]);
    const int32_t last = moveListTop;
    for (int32_t i = first; i < last && !::testing::Test::HasFailure(); ++i) {
        const MoveListEntry& e = moveList[i];
        LoadMoveFields<Us>(r, e);
        const Snapshot before = TakeSnapshot();
        const int32_t men = menCount;
        ++counts.moves;

        MakeBoardMove<Us>(r);
        EXPECT_EQ(Drift(kCheckListsAndSets), "") << "board-only " << Describe(r);
        UnmakeBoardMove<Us>(r);
        EXPECT_TRUE(TakeSnapshot() == before) << "board-only " << Describe(r);

        MakeQuiescenceMove<Us>(r);
        EXPECT_EQ(Drift(kCheckAll & ~kCheckMenCount), "") << "quiescence " << Describe(r);
        EXPECT_EQ(menCount, men) << "quiescence " << Describe(r);
        UnmakeQuiescenceMove<Us>(r);
        EXPECT_TRUE(TakeSnapshot() == before) << "quiescence " << Describe(r);

        MakeMove<Us>(r);
        EXPECT_EQ(Drift(), "") << Describe(r);
        if (SquareAttackedBy<Them>(KingSquare<Us>()) == 0) {
            const int32_t checker = SquareAttackedBy<Us>(KingSquare<Them>());
            EXPECT_EQ(attacks::CheckerAfterMove<Us>(r.from, r.to, r.flags, r.movedPiece), checker) << Describe(r);
            counts.checkTestsSkipped += !attacks::MoveMayGiveCheck<Us>(r.from, r.to, r.flags, r.movedPiece);
            counts.checks += checker != 0;
            if (depth < maxDepth) {
                enPassantByPly[historyPly] = r.newEnPassantSquare;
                checkerBySearchPly[depth + 1] = checker;
                WalkAllMoves<Them>(depth + 1, maxDepth, counts);
            }
        }
        UnmakeMove<Us>(r);
        EXPECT_TRUE(TakeSnapshot() == before) << Describe(r);
    }
    historyPly -= 1;
    moveListTop = first;
}

TEST(MakeMoveTest, EveryMoveRestoresTheState) {
    // Castling both ways, en passant, promotions with and without capture, rights lost to rook
    // captures, checks, pins and discovered checks, for both colours.
    const char* const positions[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/pppbbppp/2n2q1P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R b KQkq -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3",
        "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq -",
        "1r2k2r/P6P/8/3pP3/8/8/p6p/R3K2R w KQk d6",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        // Batteries and pinned men in front of both kings: discovered checks by every slider.
        "3k4/3n2pp/8/1B1R4/8/8/PP1r4/3K4 w - -",
        "r3k3/pp6/2N3B1/3P4/4R3/8/PP2n3/4K3 b - -",
    };
    for (const char* fen : positions) {
        SetFen(fen);
        checkerBySearchPly[1] = sideToMove == 1 ? SquareAttackedBySide2(side1KingSquare)
                                                : SquareAttackedBySide1(side2KingSquare);
        WalkCounts counts;
        if (sideToMove == 1) WalkAllMoves<1>(1, 3, counts);
        else WalkAllMoves<2>(1, 3, counts);
        EXPECT_GT(counts.moves, 1000) << fen;
        EXPECT_GT(counts.checkTestsSkipped, 0) << fen;
        EXPECT_GT(counts.checks, 0) << fen;
        ASSERT_FALSE(HasFailure()) << fen;
    }
}

// A make that forgets one part of the state: the part keeps its value from before the make.
struct ForgottenPart {
    const char* fen;
    const char* move;  // side 1's move, from and to square
    uint8_t flags;
    const char* part;  // the name the check gives
    void* word;
    size_t size;
};

const ForgottenPart kForgottenParts[] = {
    {"4k3/8/8/8/8/8/8/4K1N1 w - -", "g1f3", 0, "occupiedSet", &occupiedSet, sizeof occupiedSet},
    {"4k3/8/8/8/8/8/8/4K1N1 w - -", "g1f3", 0, "sideSets[1]", &sideSets[1], sizeof sideSets[1]},
    {"4k3/8/8/8/8/8/8/4K1N1 w - -", "g1f3", 0, "pieceSets[1][3]", &pieceSets[1][3], sizeof pieceSets[1][3]},
    {"4k3/8/8/8/8/8/8/4K1N1 w - -", "g1f3", 0, "side1KnightList", side1KnightList, sizeof side1KnightList},
    {"4k3/8/8/8/8/8/8/4K1N1 w - -", "g1f3", 0, "hashKey", &hashKey, sizeof hashKey},
    {"4k3/8/8/8/8/8/4P3/4K3 w - -", "e2e4", kFlagPawnMove, "pawnHashKey", &pawnHashKey, sizeof pawnHashKey},
    {"4k3/8/8/8/8/8/4P3/4K3 w - -", "e2e4", kFlagPawnMove, "side1PawnList", side1PawnList, sizeof side1PawnList},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4d5", kFlagPawnMove | kFlagCapture, "sideSets[2]", &sideSets[2],
     sizeof sideSets[2]},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4d5", kFlagPawnMove | kFlagCapture, "side2PawnList", side2PawnList,
     sizeof side2PawnList},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4d5", kFlagPawnMove | kFlagCapture, "side2PawnCount", &side2PawnCount,
     sizeof side2PawnCount},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4d5", kFlagPawnMove | kFlagCapture, "menCount", &menCount, sizeof menCount},
    {"4k3/8/8/8/8/5r2/8/4K1N1 w - -", "g1f3", kFlagCapture, "side2RookList", side2RookList, sizeof side2RookList},
    {"4k3/8/8/8/8/5r2/8/4K1N1 w - -", "g1f3", kFlagCapture, "pieceSets[2][5]", &pieceSets[2][5],
     sizeof pieceSets[2][5]},
    {"4k3/8/8/8/8/5r2/8/4K1N1 w - -", "g1f3", kFlagCapture, "side2MaterialPieces", &side2MaterialPieces,
     sizeof side2MaterialPieces},
    {"4k3/8/8/8/8/8/8/4K3 w - -", "e1d2", 0, "side1KingSquare", &side1KingSquare, sizeof side1KingSquare},
    {"4k3/8/8/8/8/8/8/4K2R w K -", "e1g1", kFlagCastling, "side1RookList", side1RookList, sizeof side1RookList},
    {"k7/4P3/8/8/8/8/8/K7 w - -", "e7e8", kFlagPawnMove | kFlagPromoteQueen, "side1QueenList",
     &side1QueenListLength, sizeof side1QueenListLength},
    {"k7/4P3/8/8/8/8/8/K7 w - -", "e7e8", kFlagPawnMove | kFlagPromoteQueen, "side1MaterialPieces",
     &side1MaterialPieces, sizeof side1MaterialPieces},
};

MoveRecord RecordOf(const ForgottenPart& c) {
    return RecordFor<1>(board_test::SquareOf(c.move[0], c.move[1]), board_test::SquareOf(c.move[2], c.move[3]),
                        c.flags);
}

TEST(PositionDrift, APartAMakeForgetsIsNamed) {
    for (const ForgottenPart& c : kForgottenParts) {
        SCOPED_TRACE(std::string(c.move) + " " + c.part);
        SetFen(c.fen);
        ASSERT_EQ(Drift(), "");
        unsigned char before[128], made[128];
        ASSERT_LE(c.size, sizeof before);
        std::memcpy(before, c.word, c.size);
        MoveRecord r = RecordOf(c);
        MakeMoveSide1(r);
        ASSERT_EQ(Drift(), "");
        std::memcpy(made, c.word, c.size);
        ASSERT_NE(std::memcmp(before, made, c.size), 0) << "the make does not change the part";
        std::memcpy(c.word, before, c.size);
        EXPECT_EQ(Drift(), c.part);
        // Mended before the unmake, which the sanitizer builds check.
        std::memcpy(c.word, made, c.size);
        UnmakeMoveSide1(r);
        EXPECT_EQ(Drift(), "");
    }
}

TEST(PositionDrift, TheSanitizerBuildsStopAtTheUnmakeAfterIt) {
#if VANTOREL_SANITIZE_BUILD
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The side's set: the unmake flips its two squares back, so the forgotten flip stays wrong.
    const ForgottenPart& c = kForgottenParts[1];
    SetFen(c.fen);
    EXPECT_DEATH(
        {
            MoveRecord r = RecordOf(c);
            const uint64_t before = sideSets[1];
            MakeMoveSide1(r);
            sideSets[1] = before;
            UnmakeMoveSide1(r);
        },
        "out of step with the board: sideSets\\[1\\] after an unmake");
#else
    GTEST_SKIP() << "release builds compile the check out";
#endif
}

TEST(MakeMoveTest, DoubleStepOffersEnPassantOnlyBesideAnEnemyPawn) {
    struct Case {
        const char* fen;
        int32_t from, to, expected;
    };
    const Case cases[] = {
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - -", 25, 45, 35},  // black pawn on d4
        {"4k3/8/8/8/5p2/8/4P3/4K3 w - -", 25, 45, 35},  // on f4
        {"4k3/8/8/8/8/3p4/4P3/4K3 w - -", 25, 45, 0},   // d3 is not beside e4
        {"4k3/8/8/8/3P4/8/4P3/4K3 w - -", 25, 45, 0},   // own pawn beside
        {"4k3/8/8/8/3n4/8/4P3/4K3 w - -", 25, 45, 0},   // a knight does not take en passant
        {"4k3/8/8/8/8/8/P7/4K3 w - -", 21, 41, 0},      // border beside a4
        {"4k3/4p3/8/3P4/8/8/8/4K3 b - -", 75, 55, 65},
        {"4k3/4p3/8/8/8/8/8/4K3 b - -", 75, 55, 0},
        {"4k3/4p3/8/7P/8/8/8/4K3 b - -", 75, 55, 0},
    };
    for (const Case& c : cases) {
        SetFen(c.fen);
        MoveRecord r = sideToMove == 1 ? RecordFor<1>(c.from, c.to, kFlagPawnMove) : RecordFor<2>(c.from, c.to, kFlagPawnMove);
        if (sideToMove == 1) MakeMoveSide1(r);
        else MakeMoveSide2(r);
        EXPECT_EQ(r.newEnPassantSquare, c.expected) << c.fen;
    }
}

TEST(MakeMoveTest, EnPassantCaptureLandsBeyondTheVictim) {
    SetFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    const Snapshot before = TakeSnapshot();
    MoveRecord r = RecordFor<1>(55, 54, kFlagPawnMove | kFlagEnPassant | kFlagCapture, 3);
    MakeMoveSide1(r);
    EXPECT_EQ(board[64], 2);
    EXPECT_EQ(board[54], 0);
    EXPECT_EQ(board[55], 0);
    EXPECT_EQ(side1PawnList[0], 64);
    EXPECT_EQ(recaptureSquare[3], 54);
    EXPECT_EQ(side2PawnCount, 0);
    EXPECT_EQ(Drift(), "");
    UnmakeMoveSide1(r);
    EXPECT_TRUE(TakeSnapshot() == before);

    SetFen("4k3/8/8/8/4pP2/8/8/4K3 b - f3");
    r = RecordFor<2>(45, 46, kFlagPawnMove | kFlagEnPassant | kFlagCapture, 2);
    MakeMoveSide2(r);
    EXPECT_EQ(board[36], -2);
    EXPECT_EQ(board[46], 0);
    EXPECT_EQ(recaptureSquare[2], 46);
}

TEST(MakeMoveTest, CastlingCountersCountEverySpending) {
    SetFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    const uint64_t start = hashKey;
    MoveRecord first = RecordFor<1>(15, 16, 0);
    MakeMoveSide1(first);
    EXPECT_EQ(side1KingSideCastleCount, 1);
    EXPECT_EQ(side1QueenSideCastleCount, 1);
    EXPECT_EQ(Drift(kCheckKeys), "");
    EXPECT_EQ(start - hashKey, side1KingSideCastleKey + side1QueenSideCastleKey + side1KingKey[15] - side1KingKey[16]);
    MoveRecord second = RecordFor<1>(16, 15, 0);
    MakeMoveSide1(second);
    EXPECT_EQ(side1KingSideCastleCount, 2);
    EXPECT_EQ(side1QueenSideCastleCount, 2);
    EXPECT_EQ(start - hashKey, side1KingSideCastleKey + side1QueenSideCastleKey);
    UnmakeMoveSide1(second);
    EXPECT_EQ(side1KingSideCastleCount, 1);
    EXPECT_EQ(side1QueenSideCastleCount, 1);
    UnmakeMoveSide1(first);
    EXPECT_EQ(side1KingSideCastleCount, 0);
    EXPECT_EQ(hashKey, start);

    // A rook taken on a8 spends side 2's queen-side right, whichever rook it is.
    SetFen("r3k3/8/8/8/8/8/8/R3K3 w Qq -");
    side2QueenSideCastleCount = 1;  // the a8 rook arrived there later
    ComputeHashKeys();
    MoveRecord take = RecordFor<1>(11, 81, kFlagCapture);
    MakeMoveSide1(take);
    EXPECT_EQ(side2QueenSideCastleCount, 2);
    EXPECT_EQ(side1QueenSideCastleCount, 1);
    EXPECT_EQ(Drift(kCheckKeys), "");
}

TEST(MakeMoveTest, CastlingMovesTheRookOnlyToRealDestinations) {
    struct Case {
        const char* fen;
        int32_t from, to;
        int32_t rookFrom, rookTo;  // 0: no rook moves
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 15, 17, 18, 16},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 15, 13, 11, 14},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", 85, 87, 88, 86},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", 85, 83, 81, 84},
        {"4k3/8/8/8/8/8/8/R2K3R w - -", 14, 16, 0, 0},  // king two files over, not a castling square
        {"r2k3r/8/8/8/8/8/8/4K3 b - -", 84, 86, 0, 0},
    };
    for (const Case& c : cases) {
        SetFen(c.fen);
        const Snapshot before = TakeSnapshot();
        const bool one = sideToMove == 1;
        const int8_t rook = one ? 5 : -5;
        for (int pair = 0; pair < 3; ++pair) {
            MoveRecord r = one ? RecordFor<1>(c.from, c.to, kFlagCastling) : RecordFor<2>(c.from, c.to, kFlagCastling);
            auto make = [&] {
                if (pair == 0) one ? MakeMoveSide1(r) : MakeMoveSide2(r);
                if (pair == 1) one ? MakeBoardMoveSide1(r) : MakeBoardMoveSide2(r);
                if (pair == 2) one ? MakeQuiescenceMoveSide1(r) : MakeQuiescenceMoveSide2(r);
            };
            auto unmake = [&] {
                if (pair == 0) one ? UnmakeMoveSide1(r) : UnmakeMoveSide2(r);
                if (pair == 1) one ? UnmakeBoardMoveSide1(r) : UnmakeBoardMoveSide2(r);
                if (pair == 2) one ? UnmakeQuiescenceMoveSide1(r) : UnmakeQuiescenceMoveSide2(r);
            };
            make();
            EXPECT_EQ(board[c.to], one ? 7 : -7);
            if (c.rookFrom != 0 && pair != 2) {
                EXPECT_EQ(board[c.rookTo], rook) << c.fen << " pair " << pair;
                EXPECT_EQ(board[c.rookFrom], 0) << c.fen << " pair " << pair;
                EXPECT_EQ(Drift(kCheckListsAndSets), "") << c.fen << " pair " << pair;
            } else {
                // The quiescence pair and a stray flag move the king alone.
                const int8_t corners[2] = {board[one ? 11 : 81], board[one ? 18 : 88]};
                EXPECT_EQ(corners[0], rook) << c.fen << " pair " << pair;
                EXPECT_EQ(corners[1], rook) << c.fen << " pair " << pair;
            }
            if (pair != 1) {
                EXPECT_EQ(Drift(kCheckKeys), "") << c.fen << " pair " << pair;
            }
            unmake();
            EXPECT_TRUE(TakeSnapshot() == before) << c.fen << " pair " << pair;
        }
    }
}

TEST(MakeMoveTest, CapturingPromotionChangesBothMaterialWords) {
    SetFen("1r2k3/P7/8/8/8/8/8/4K3 w - -");
    const Snapshot before = TakeSnapshot();
    MoveRecord r = RecordFor<1>(71, 82, kFlagPawnMove | kFlagCapture | kFlagPromoteQueen);
    MakeMoveSide1(r);
    EXPECT_EQ(r.movedPiece, 2);
    EXPECT_EQ(r.capturedPiece, -5);
    EXPECT_EQ(board[82], 6);
    EXPECT_EQ(side1MaterialPieces, 975);
    EXPECT_EQ(side1MaterialPawns, 0);
    EXPECT_EQ(side2MaterialPieces, 0);
    EXPECT_EQ(side1QueenListLength, 1);
    EXPECT_EQ(side1PawnList[0], 0);
    EXPECT_EQ(side1PawnCount, 0);
    EXPECT_EQ(menCount, 3);
    EXPECT_EQ(Drift(), "");
    UnmakeMoveSide1(r);
    EXPECT_TRUE(TakeSnapshot() == before);
}

TEST(MakeMoveTest, RecaptureSquareMarksEvenExchanges) {
    struct Case {
        const char* fen;
        int32_t from, to;
        int32_t expected;  // recaptureSquare[ply] after the move; 0 for uneven exchanges
    };
    const Case cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", 45, 54, 54},  // pawn takes pawn
        {"4k3/8/8/3n4/8/4N3/8/4K3 w - -", 35, 54, 54},  // knight takes knight
        {"4k3/8/8/3b4/8/4N3/8/4K3 w - -", 35, 54, 54},  // knight takes bishop
        {"4k3/8/8/3p4/8/4N3/8/4K3 w - -", 35, 54, 0},   // knight takes pawn
        {"4k3/8/8/3b4/8/8/6B1/4K3 w - -", 27, 54, 54},  // bishop takes bishop
        {"4k3/8/8/3n4/8/8/6B1/4K3 w - -", 27, 54, 54},  // bishop takes knight
        {"4k3/8/8/3r4/8/8/8/3RK3 w - -", 14, 54, 54},   // rook takes rook
        {"4k3/8/8/3q4/8/8/8/3QK3 w - -", 14, 54, 54},   // queen takes queen
        {"4k3/8/8/3r4/8/8/8/3QK3 w - -", 14, 54, 0},    // queen takes rook
        {"4k3/8/8/3p4/8/8/6B1/4K3 w - -", 27, 54, 0},   // bishop takes pawn
        {"4k3/8/8/8/8/8/6B1/4K3 w - -", 27, 54, 0},     // quiet move clears the mark
        {"4k3/8/3q4/8/8/3Q4/8/4K3 b - -", 64, 34, 34},  // side 2 alike
        {"4k3/8/3q4/8/8/3R4/8/4K3 b - -", 64, 34, 0},
    };
    for (const Case& c : cases) {
        SetFen(c.fen);
        recaptureSquare[4] = 99;
        const uint8_t flags = board[c.to] != 0 ? kFlagCapture : 0;
        MoveRecord r = sideToMove == 1 ? RecordFor<1>(c.from, c.to, flags, 4) : RecordFor<2>(c.from, c.to, flags, 4);
        if (sideToMove == 1) MakeMoveSide1(r);
        else MakeMoveSide2(r);
        EXPECT_EQ(recaptureSquare[4], c.expected) << c.fen;
    }
}

TEST(MakeMoveTest, SlotLookups) {
    SetFen("r3k2r/pp6/8/8/8/8/PP6/RN2K2R w KQkq -");
    EXPECT_EQ(FindPawnIndexSide1(22), 1);
    EXPECT_EQ(FindRookIndexSide1(18), 1);
    EXPECT_EQ(FindRookIndexSide2(81), 0);
    EXPECT_EQ(FindPawnIndexSide2(72), 1);
    EXPECT_EQ(FindPieceIndexSide1(12), 0);
    EXPECT_EQ(FindPieceIndexSide1(18), 1);
    EXPECT_EQ(FindPieceIndexSide2(88), 1);
    EXPECT_EQ(FindPieceIndexSide2(50), 0);  // empty
    EXPECT_EQ(FindPieceIndexSide2(85), 0);  // king
    EXPECT_EQ(FindPieceIndexSide2(18), 0);  // the other side's rook
    // Squares missing from the list end the scan at the list's length with slot 0.
    EXPECT_EQ(FindPawnIndexSide1(55), 0);
    EXPECT_EQ(FindRookIndexSide2(11), 0);
    side2RookList[2] = 55;  // beyond the length: never read as part of the list
    EXPECT_EQ(FindRookIndexSide2(55), 0);
    board[55] = -5;  // on the board but not in the list
    EXPECT_EQ(FindPieceIndexSide2(55), 0);
}

}  // namespace
