// Stand-pat values, material draws and pawn races: the edge cases of each rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval_support.h"

using eval_test::SetFen;

namespace {

constexpr int16_t kOpen = 20000;
constexpr int16_t kUntouched = 12345;

// Stand pat of the side to move of the FEN, with `positionalScore` preset to a marker so a test
// can tell whether the full evaluation ran.
int16_t StandPat(const std::string& fen, int16_t alpha, int16_t beta) {
    SetFen(fen);
    positionalScore = kUntouched;
    return sideToMove == 1 ? StandPatValueSide1(alpha, beta) : StandPatValueSide2(alpha, beta);
}

TEST(StandPat, LoneMinorAheadWithoutPawnsStartsFromFifty) {
    // Bishop against two pawns: +125 in material becomes +50; the race adds nothing because side 2's
    // pawns count only while side 1 has no piece.
    const int16_t full = StandPat("4k3/8/8/pp6/8/8/8/2B1K3 w - -", -kOpen, kOpen);
    ASSERT_NE(positionalScore, kUntouched);
    EXPECT_EQ(full, 50 + positionalScore + 1);
    EXPECT_EQ(StandPat("4k3/8/8/pp6/8/8/8/2B1K3 w - -", -kOpen, -200), 50 - 190);
    EXPECT_EQ(positionalScore, kUntouched);
    // The same from side 2's view, in the colour mirror.
    EXPECT_EQ(StandPat("2b1k3/8/8/8/PP6/8/8/4K3 b - -", -kOpen, kOpen), full);
}

TEST(StandPat, NoCorrectionAgainstThreePawns) {
    // A knight (324) against three pawns: the plain balance of 24 goes to the lazy test.
    EXPECT_EQ(StandPat("4k3/8/8/ppp5/8/8/8/2N1K3 w - -", -kOpen, -300), 24 - 190);
}

TEST(StandPat, LazyMarginIsExactly190) {
    // Three pawns up (m = 300), no runner on either side.
    EXPECT_EQ(StandPat("4k3/p7/8/8/8/8/PPPP4/4K3 w - -", -kOpen, 110), 110);
    EXPECT_EQ(positionalScore, kUntouched);
    const int16_t full = StandPat("4k3/p7/8/8/8/8/PPPP4/4K3 w - -", -kOpen, 111);
    ASSERT_NE(positionalScore, kUntouched);
    EXPECT_EQ(full, 300 + positionalScore + 1);
    // Below the window: m + 190 <= alpha returns m + 190.
    EXPECT_EQ(StandPat("4k3/p7/8/8/8/8/PPPP4/4K3 w - -", 490, kOpen), 490);
    EXPECT_EQ(positionalScore, kUntouched);
}

TEST(StandPat, OppositeBishopsHalveTowardZero) {
    SetFen("2b1k3/8/8/8/8/8/8/2B1K3 w - -");  // c1 dark, c8 light
    EXPECT_EQ(EvaluateStandPatSide1(0, 0, 1, -37), -18);
    EXPECT_EQ(EvaluateStandPatSide2(0, 0, 1, -37), -18);
    SetFen("4kb2/8/8/8/8/8/8/2B1K3 w - -");  // c1 and f8 both dark
    EXPECT_EQ(EvaluateStandPatSide1(0, 0, 1, -37), -37);
}

TEST(StandPat, BishopInAThirdSlotIsTheOneTested) {
    SetFen("4kb2/8/8/8/8/8/8/3BK3 w - -");  // d1 light, f8 dark
    side1BishopList[2] = side1BishopList[0];
    side1BishopList[0] = side1BishopList[1] = 0;
    side1BishopListLength = 3;
    EXPECT_EQ(EvaluateStandPatSide1(0, 0, 1, -37), -18);
}

struct DrawCase {
    const char* fen;
    bool draw;
};

TEST(MaterialDraw, RecognisesTheDrawnConfigurations) {
    const std::vector<DrawCase> cases = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", true},            // bare kings
        {"4k3/8/8/8/8/8/8/2N1K3 w - -", true},          // lone knight
        {"4kb2/8/8/8/8/8/8/4K3 w - -", true},           // lone bishop of side 2
        {"4k3/8/8/8/8/8/8/1B1BK3 w - -", true},         // two bishops on light squares
        {"4k3/8/8/8/8/8/8/1BB1K3 w - -", false},        // bishops on both colours
        {"4kn2/8/8/8/8/8/8/2N1K3 w - -", false},        // knight against knight
        {"4kb2/8/8/8/8/8/8/2B1K3 w - -", true},         // one bishop each, same colour
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - -", false},       // one bishop each, different colours
        {"4k3/8/8/8/8/8/8/3RK3 w - -", false},          // rook
        {"4k3/3b4/8/p7/8/p7/1K6/8 w - -", true},        // a-pawns, light bishop, king on b2
        {"4k3/4b3/8/p7/8/p7/1K6/8 w - -", false},       // the bishop controls a1
        {"4k3/3b4/8/p7/1p6/p7/1K6/8 w - -", false},     // a pawn off the a file
        {"4k3/8/8/p7/8/p7/1K6/8 w - -", true},          // pawns alone
        {"4k3/8/8/p7/8/p7/2K5/8 w - -", false},         // king outside the corner
        {"4k3/8/8/7p/8/7p/6K1/8 w - -", true},          // h-pawns, king on g2
        {"7k/8/8/7P/8/7P/8/3BK3 w - -", true},          // side 1's h-pawns, bishop of the wrong colour
        {"7k/8/8/7P/8/7P/8/2B1K3 w - -", false},        // bishop controls h8
        {"k7/8/8/P7/8/P7/8/2B1K3 w - -", true},         // side 1's a-pawns, dark bishop
    };
    for (const auto& c : cases) {
        SetFen(c.fen);
        EXPECT_EQ(IsMaterialDraw(), c.draw) << c.fen;
    }
}

struct RaceCase {
    const char* what;
    const char* fen;
    int32_t side1ToMove, side2ToMove, epSquare;
    int32_t expected;
};

TEST(PawnRace, DecidesWhichSideQueensFirst) {
    const std::vector<RaceCase> cases = {
        {"rank-7 pawn with side 2 to move: n = 1, no runner for side 2", "8/P7/8/8/8/8/8/4K2k b - -", 0, 1, 0,
         700},
        {"equal race lengths", "8/7k/P7/8/8/8/p6K/8 w - -", 1, 0, 0, 0},
        {"a pawn that has just advanced two squares is no runner", "8/7k/8/8/P7/8/8/7K b - a3", 0, 1, 31, 0},
        {"the same pawn without the double step", "8/7k/8/8/P7/8/8/7K b - -", 0, 1, 0, 700},
        {"an enemy piece stops the race", "8/6nk/8/8/P7/8/8/7K b - -", 0, 1, 0, 0},
        {"king one move outside the square: enough with side 1 to move", "4k3/8/8/P7/8/8/8/K7 w - -", 1, 0, 0,
         700},
        {"... but not with side 2 to move", "4k3/8/8/P7/8/8/8/K7 w - -", 0, 1, 0, 0},
        {"a blocked path is no runner", "n3k3/8/8/P7/8/8/8/K7 w - -", 1, 0, 0, 0},
        {"an enemy pawn beside the path is no runner", "4k3/1p6/8/P7/8/8/8/K7 w - -", 1, 0, 0, 0},
        {"side 2's runner", "k7/8/8/8/8/p7/8/4K3 b - -", 0, 1, 0, -700},
    };
    for (const auto& c : cases) {
        SetFen(c.fen);
        EXPECT_EQ(EvaluatePawnKingRace(c.side1ToMove, c.side2ToMove, c.epSquare), c.expected)
            << c.what << ": " << c.fen;
    }
}

}  // namespace
