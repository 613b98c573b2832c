// Colour symmetry over positions from real play (games between stockfish and glaurung collected
// by tools/collect_game_fens.py) and a table of positions chosen for their terms: every side-1
// breakdown line equals the mirror's side-2 line, and every score is negated.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "eval_support.h"

using eval_test::Breakdown;
using eval_test::BreakdownOf;
using eval_test::MirrorFen;
using eval_test::SetFen;

namespace {

std::vector<std::string> GamePositions() {
    std::vector<std::string> fens;
    std::ifstream in(std::string(VANTOREL_SOURCE_DIR) + "/tests/eval/data/game_positions.txt");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) fens.push_back(line);
    }
    return fens;
}

// Positions whose terms the games rarely reach: trapped and blocked bishops and rooks, sevenths,
// candidates, races, opposite bishops, promoted men beyond the start count.
const std::vector<std::string> kChosenPositions = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r1bqk2r/Bp3ppp/1pn2n2/8/8/6P1/1PP2PPP/RN1QKB1R b KQkq -",
    "rn1qkbnr/pp2pppp/2p5/8/3P4/3B4/PPPNPPPP/R1BQK1NR w KQkq -",
    "4k3/1R5P/8/8/8/8/p7/4K3 w - -",
    "6k1/5p1p/6p1/8/1q6/8/5PPP/3Q2K1 w - -",
    "r5k1/pp3ppp/8/2p5/2P5/8/PP3PPP/5RK1 b - -",
    "8/8/3k4/3p4/3P4/3K4/8/8 w - -",
    "8/5pk1/6p1/8/2B5/8/5PPK/5b2 w - -",
    "QQQQ4/4k3/8/8/8/8/3K4/qqq5 w - -",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -",
    "2kr3r/ppp2ppp/8/8/8/8/PPP2PPP/2KR3R w - -",
    "1k6/8/8/4p3/3pP3/3P4/8/6K1 b - e3",
    "r4rk1/1b3ppp/p7/1p1Np3/4P3/1B6/PPP2PPP/R4RK1 w - -",
    "5k2/8/4P3/8/2n5/8/8/4K3 w - -",
    "4k3/8/8/8/8/8/8/RN2K1NR w - -",
};

void ExpectMirrored(const std::string& fen) {
    SCOPED_TRACE(fen);
    const std::string mirror = MirrorFen(fen);
    const Breakdown b = BreakdownOf(fen);
    const int16_t drawnBefore = IsMaterialDraw();
    const int32_t race1 = EvaluatePawnKingRace(1, 0, 0), race2 = EvaluatePawnKingRace(0, 1, 0);
    const Breakdown m = BreakdownOf(mirror);
    ASSERT_EQ(b.names.size(), 25u);
    ASSERT_EQ(m.names.size(), 25u);
    for (const auto& name : b.names) {
        if (name == "positionalScore") continue;
        std::string other = name;
        other[4] = name[4] == '1' ? '2' : '1';
        EXPECT_EQ(b[name], m[other]) << name;
    }
    EXPECT_EQ(b["positionalScore"], -m["positionalScore"]);
    EXPECT_EQ(IsMaterialDraw(), drawnBefore != 0);
    EXPECT_EQ(EvaluatePawnKingRace(0, 1, 0), -race1);
    EXPECT_EQ(EvaluatePawnKingRace(1, 0, 0), -race2);

    // Stand pat of the side to move against the mirror's other side, full and lazy windows.
    for (const auto& [alpha, beta] : std::vector<std::pair<int16_t, int16_t>>{
             {-20000, 20000}, {-1, 0}, {99, 100}, {-200, -199}, {400, 401}}) {
        SetFen(fen);
        const int16_t v1 = StandPatValueSide1(alpha, beta);
        const int16_t v2 = StandPatValueSide2(alpha, beta);
        SetFen(mirror);
        EXPECT_EQ(StandPatValueSide2(alpha, beta), v1) << alpha << " " << beta;
        EXPECT_EQ(StandPatValueSide1(alpha, beta), v2) << alpha << " " << beta;
    }
}

TEST(ColourMirror, GamePositionsEvaluateToNegatedScores) {
    const auto fens = GamePositions();
    ASSERT_GE(fens.size(), 500u);
    for (const auto& fen : fens) ExpectMirrored(fen);
}

TEST(ColourMirror, ChosenPositionsEvaluateToNegatedScores) {
    for (const auto& fen : kChosenPositions) ExpectMirrored(fen);
}

}  // namespace
