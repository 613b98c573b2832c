// Static evaluation and pawn structure: values worked out by hand from the evaluation tables,
// term by term, and the edge cases of the pawn table.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "eval_support.h"

using eval_test::BreakdownOf;
using eval_test::SetFen;

namespace {

// One position and the breakdown values it must give. Only the names listed in expected are
// compared, so a case can pin the one or two terms it is about and leave the rest of the breakdown
// open.
struct HandCase {
    const char* what;
    const char* fen;
    // Keys are the names printed after "info string ". Values are mostly left as sums, so a
    // failing case shows which term to recheck: -144 + 51 is the shelter cost plus the table value
    // of g1.
    std::map<std::string, int32_t> expected;  // breakdown lines that must hold these values
};

// Every value below was computed by hand from the square, mobility, shelter and bonus tables.
const std::vector<HandCase> kHandCases = {
    {"bare kings: the endgame king tables alone, p = 256", "k7/8/8/8/8/8/8/6K1 w - -",
     {{"side1KingScoreOpening", -144 + 51},  // shelter 2x36 + 36 + 36, table g1
      {"side1KingScoreEndgame", -47},
      {"side2KingScoreOpening", -108 + 41},  // a file twice, b file once, table at 99 - a8 = h1
      {"side2KingScoreEndgame", -71},
      {"positionalScore", 24}}},
    {"passed e5 with its stop square free: v = 5 x (12 - 1) + 60, trunc(0.3 x 115) = 34",
     "7k/8/8/4PK2/8/8/8/8 w - -",
     {{"side1PawnScoreOpening", 15 + 28 - 20},  // table, passed rank 5, isolated twice (no enemy pawn)
      {"side1PawnScoreEndgame", 56 - 20 + 34},
      {"side2PawnScoreOpening", 0},
      {"side1KingScoreOpening", -135 - 20},  // shelter f 36 x 2 + e 27 + g 36
      {"side1KingScoreEndgame", 17},
      {"side2KingScoreOpening", -67},
      {"positionalScore", 157}}},  // (1 x -65 + 255 x 158) / 256
    {"negative king-distance term truncates toward zero, and so does the blend",
     "8/1k6/8/P7/8/8/8/7K w - -",
     {{"side1PawnScoreOpening", -15 + 28 - 20},
      {"side1PawnScoreEndgame", 56 - 20 - 4},  // v = -15: -4, not -5
      {"side2KingScoreOpening", -144 - 20 + 40},  // storm: a5 is on the fifth rank, 20 both ways
      {"side2KingScoreEndgame", -22},
      {"positionalScore", -16}}},  // -4285 / 256, where a shift would give -17
    {"doubled isolated pawns: one penalty per file, the rear pawn scores nothing",
     "4k3/8/8/8/4P3/8/4P3/4K3 w - -",
     {{"side1PawnScoreOpening", 5 + 25 + 16 - 20 - 10},  // e2, e4, passed e4, isolated, doubled
      {"side1PawnScoreEndgame", 32 - 20 - 20 + 10}}},    // v = 5 x (12 - 4) + 60, 0.1 x 100
    {"candidate pawn with as many helpers as sentries and a defender", "4k3/8/8/2p5/1PP5/P7/8/4K3 w - -",
     {{"side1PawnScoreOpening", -15 + 10 - 5 + 10},  // a3 passed, b4 candidate, c4 blocked
      {"side1PawnScoreEndgame", 20 + 20},
      {"side2PawnScoreOpening", -10},  // c5 isolated; side 1 has a pawn on c
      {"side2PawnScoreEndgame", -20}}},
    {"a pawn that attacks a knight earns 5 only while its side has a passed pawn",
     "4k3/8/8/8/8/3n4/4P3/4K3 w - -",
     {{"side1PawnScoreOpening", 5 + 10 - 20 + 5}, {"side1PawnScoreEndgame", 20 - 20 + 5}}},
    {"the same pawn held up by e7: no passed pawn, no attack bonus", "4k3/4p3/8/8/8/3n4/4P3/4K3 w - -",
     {{"side1PawnScoreOpening", 5 - 10}, {"side1PawnScoreEndgame", -20}}},
    {"knight in a corner: two jumps, m = -2", "4k3/8/8/8/8/8/8/N3K3 w - -",
     {{"side1KnightScoreOpening", -8 - 49}, {"side1KnightScoreEndgame", -8 - 40}}},
    {"knight on e5 with both outpost defenders", "4k3/8/8/4N3/3P1P2/8/8/4K3 w - -",
     {{"side1KnightScoreOpening", 16 + 20 + 20}, {"side1KnightScoreEndgame", 16 + 10}}},
    {"bishop on b2 shut in by its own men: m = -6", "4k3/8/8/8/8/P1P5/1B6/N1N1K3 w - -",
     {{"side1BishopScoreOpening", -30 + 0}, {"side1BishopScoreEndgame", -30 - 6}}},
    {"rook on the open file of the enemy king", "4k3/8/8/8/8/8/8/4R1K1 w - -",
     {{"side1RookScoreOpening", 14 + 30 + 3}, {"side1RookScoreEndgame", 28 + 10}}},
    {"rook trapped in the corner by its own king, on a file with an own pawn", "4k3/8/8/8/8/8/7P/5K1R w - -",
     {{"side1RookScoreOpening", -12 - 50 - 10 - 6}, {"side1RookScoreEndgame", -24 - 50 - 10}}},
    {"queen on the seventh against a king on the eighth", "4k3/3Q4/8/8/8/8/8/4K3 w - -",
     {{"side1QueenScoreOpening", 8 + 10}, {"side1QueenScoreEndgame", 8 + 20}}},
    {"king attack: four attackers of weight 5 cost 87, not 88", "6k1/R7/4N2N/3B4/8/8/8/K7 w - -",
     {{"side2KingScoreOpening", -144 - 87 + 51}}},
    {"king attack: five attackers of weight 5 cost 93", "6k1/8/4NB1N/3B1N2/8/8/8/K7 w - -",
     {{"side2KingScoreOpening", -144 - 93 + 51}}},
    {"sixteen attackers read the last entry of the scale (1.0)", "8/2NNNNN1/2NNNNN1/2BBkBB1/2BB4/8/8/K7 w - -",
     {{"side2KingScoreOpening", -144 - 320 - 30}}},
    {"shelter of f2, g2, h2 in front of a king on g1 totals 0 and counts as 11", "4k3/8/8/8/8/8/5PPP/6K1 w - -",
     {{"side1KingScoreOpening", -11 + 51}}},
    {"king on e1 that may still castle short takes the better king-side shelter",
     "4k3/8/8/8/8/8/5PPP/4K2R w K -", {{"side1KingScoreOpening", -59 + 11}}},
    {"the same king without the right", "4k3/8/8/8/8/8/5PPP/4K2R w - -", {{"side1KingScoreOpening", -108 + 11}}},
    {"king on a1: the a file twice, the b file once, no file beyond the board", "4k3/8/8/8/8/8/1P6/K7 w - -",
     {{"side1KingScoreOpening", -72 + 41}}},
    {"side-2 storm alternative taken on side 2's own castling right", "4k2r/8/4P3/8/8/8/8/4K3 w k -",
     {{"side2KingScoreOpening", -144 - 15 + 11}}},
    {"side 1's castling right does not matter to side 2's king", "4k2r/8/4P3/8/8/8/8/4K2R w K -",
     {{"side2KingScoreOpening", -144 - 30 + 11}}},
    {"two bishops: the pair bonus on top of the per-bishop term", "4k3/8/8/8/8/8/8/2B1KB2 w - -",
     {{"side1BishopScoreOpening", -22}, {"side1BishopScoreEndgame", -8}, {"positionalScore", -9 + 38}}},
    {"rook and knight against queen: imbalance with and without a queen", "4k2n/8/8/8/8/8/8/q3K2R w - -",
     {{"side1RookScoreOpening", 8},
      {"side1RookScoreEndgame", 18},
      {"side2QueenScoreOpening", 6},
      {"side2QueenScoreEndgame", -18},
      {"side2KnightScoreOpening", -57},
      {"side2KnightScoreEndgame", -48},
      {"positionalScore", 77 + 90 + 6 - 12}}},
};

// Runs each case through the printed breakdown, so the terms are checked as the evaluation reports
// them and not through its globals. In the bare-king case p is 256, the opening sum drops out, and
// the total is the endgame difference: -47 - (-71) = 24.
TEST(StaticEvaluation, MatchesValuesWorkedOutByHand) {
    for (const auto& c : kHandCases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.fen);
        const auto b = BreakdownOf(c.fen);
        // Four pawn lines, five piece kinds with two sides and two phases each, and the total: 4 +
        // 20 + 1 = 25. A wrong count ends the whole test here, so the later cases do not run.
        ASSERT_EQ(b.names.size(), 25u);
        // A name that the breakdown lacks reads as -99999, not 0, so a misspelled or missing line
        // fails even where the expected value is 0.
        for (const auto& [name, value] : c.expected) EXPECT_EQ(b[name], value) << name;
    }
}

// Compares the ordered name list and not the value map: the map sorts its keys and merges
// duplicates, so it would hide a swapped or repeated line.
TEST(StaticEvaluation, BreakdownHasItsNamesInOrder) {
    const auto b = BreakdownOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    std::vector<std::string> names = {"side1PawnScoreOpening", "side1PawnScoreEndgame", "side2PawnScoreOpening",
                                      "side2PawnScoreEndgame"};
    // The nesting sets the expected order: piece kind outermost, then side, then opening before
    // endgame.
    for (const char* kind : {"Knight", "Bishop", "Rook", "Queen", "King"}) {
        for (const char* side : {"side1", "side2"}) {
            names.push_back(std::string(side) + kind + "ScoreOpening");
            names.push_back(std::string(side) + kind + "ScoreEndgame");
        }
    }
    names.push_back("positionalScore");
    EXPECT_EQ(b.names, names);
    // The start position is a colour mirror of itself, so the two sides' terms must cancel.
    EXPECT_EQ(b["positionalScore"], 0);
}

// SetFen runs before the capture starts, so only what EvaluatePosition itself writes to standard
// output counts.
TEST(StaticEvaluation, SendsNothingWithoutDebugPrint) {
    SetFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    // Set explicitly so that the result does not depend on what an earlier test left in this
    // global.
    evalDebugPrint = 0;
    EXPECT_TRUE(eval_test::CaptureLines([] { EvaluatePosition(); }).empty());
}

// p is the weight of the endgame sum out of 256, and the opening sum gets the rest. Here it would
// be 256 - 320 - 16 = -80; used as it stands, it would weight the opening by 336 and subtract part
// of the endgame sum.
TEST(StaticEvaluation, PhaseBelowZeroCountsAsZero) {
    // The start position plus a queen for each side: p would be 256 - 320 - 16, so the result is
    // the opening sum alone (equal material, so the imbalance terms cancel).
    const auto b = BreakdownOf("rnbqkbnr/pppppppp/8/7q/8/3Q4/PPPPPPPP/RNBQKBNR w KQkq -");
    // Both sums are rebuilt from the printed terms, side 1 minus side 2, as the blend takes them.
    int32_t opening = b["side1PawnScoreOpening"] - b["side2PawnScoreOpening"];
    int32_t endgame = b["side1PawnScoreEndgame"] - b["side2PawnScoreEndgame"];
    for (const char* kind : {"Knight", "Bishop", "Rook", "Queen", "King"}) {
        opening += b[std::string("side1") + kind + "ScoreOpening"] - b[std::string("side2") + kind + "ScoreOpening"];
        endgame += b[std::string("side1") + kind + "ScoreEndgame"] - b[std::string("side2") + kind + "ScoreEndgame"];
    }
    // Guards the check below: with equal sums every blend gives the same result, and a missing
    // clamp would go unnoticed. The queens stand on d3 and h5, not on mirrored squares, so that
    // the sums can differ.
    ASSERT_NE(opening, endgame);
    EXPECT_EQ(b["positionalScore"], opening);
}

// ---- Pawn table ----

TEST(PawnTable, PawnlessStructureMatchesTheEmptyEntry) {
    SetFen("4k3/8/8/8/8/8/8/4K3 w - -");
    // The key covers pawns only, so it is 0 although two kings are on the board. Key 0 selects
    // slot 0 with check word 0, which is just what a cleared entry holds. The lookup therefore
    // matches an entry that was never computed, and its contents must equal the computed result.
    ASSERT_EQ(pawnHashKey, 0u);
    for (bool computed : {false, true}) {
        SCOPED_TRACE(computed ? "computed" : "looked up");
        // Stale values that differ from the expected 0 and 0xFF, so a path that leaves these
        // globals unwritten fails.
        side1PawnScoreOpening = 77;
        side1PawnlessFiles = 0;
        if (computed) {
            ComputePawnStructure();
        } else {
            ClearPawnHash();
            EvaluatePawnStructure();
        }
        EXPECT_EQ(side1PawnScoreOpening, 0);
        EXPECT_EQ(side1PawnScoreEndgame, 0);
        EXPECT_EQ(side2PawnScoreOpening, 0);
        EXPECT_EQ(side2PawnScoreEndgame, 0);
        EXPECT_EQ(side1PassedPawnCount, 0);
        EXPECT_EQ(side2PassedPawnCount, 0);
        // The "no passed pawn" values lie outside the board, whose squares run from 11 to 88: 99
        // is above every square for a lowest square, and 0 is below every square for a highest
        // one.
        EXPECT_EQ(side1LowestPassedSquare, 99);
        EXPECT_EQ(side2HighestPassedSquare, 0);
        // One bit per file, set where the side has no pawn; without pawns all eight are set.
        EXPECT_EQ(side1PawnlessFiles, 0xFF);
        EXPECT_EQ(side2PawnlessFiles, 0xFF);
    }
}

TEST(PawnTable, SeventhRankPawnIsPassedWhateverStandsAround) {
    // a7 stopped by the rook on a8 and flanked by b6, h2 by the rook on h1 and g3; the pawns on
    // b5, b6, g3 and g4 block each other.
    SetFen("r3k3/P7/1p6/1P6/6p1/6P1/7p/4K2R w - -");
    // Called directly, so the result comes from the computation and not from a stored entry.
    ComputePawnStructure();
    EXPECT_EQ(side1PassedPawnCount, 1);
    // Squares are 10 x rank + file, so a7 is 71 and h2, checked below, is 28.
    EXPECT_EQ(side1LowestPassedSquare, 71);
    EXPECT_EQ(side2PassedPawnCount, 1);
    EXPECT_EQ(side2HighestPassedSquare, 28);
}

// The pawn key does not change when a king moves, so a stored king-distance term would be wrong
// for the next position with the same pawns. The entry must hold 36, and the 34 is added after the
// lookup.
TEST(PawnTable, StoredEntryHoldsNoPieceDependentTerms) {
    SetFen("7k/8/8/4PK2/8/8/8/8 w - -");
    ClearPawnHash();
    EvaluatePawnStructure();
    EXPECT_EQ(side1PawnScoreEndgame, 70);  // 36 from the table plus 34 for the king distances
    // The low half of the key, masked, picks the slot. The high half is kept as the check word,
    // which tells apart structures that share a slot.
    const PawnHashEntry& entry = pawnHashTable[static_cast<uint32_t>(pawnHashKey) & pawnHashMask];
    EXPECT_EQ(entry.checkWord, static_cast<uint32_t>(pawnHashKey >> 32));
    EXPECT_EQ(entry.side1PawnScoreOpening, 23);
    EXPECT_EQ(entry.side1PawnScoreEndgame, 36);
    EXPECT_EQ(entry.side1PassedPawnCount, 1);
    EXPECT_EQ(entry.side1LowestPassedSquare, 55);
    // The e file is bit 4, so the pawn on e5 clears 0x10 from 0xFF.
    EXPECT_EQ(entry.side1PawnlessFiles, 0xEF);
    EXPECT_EQ(entry.side2PawnlessFiles, 0xFF);
    // A hit gives the same current values as the first computation.
    EvaluatePawnStructure();
    EXPECT_EQ(side1PawnScoreOpening, 23);
    // Had the entry kept the full 70, adding the distance term again on this hit would give 104.
    EXPECT_EQ(side1PawnScoreEndgame, 70);
}

// An empty entry is not all zero bytes: the lowest passed square is 99 and both file masks are
// 0xFF. A clear that only zeroed the memory would fail here.
bool EntryIsEmpty(const PawnHashEntry& e) {
    return e.checkWord == 0 && e.side1PawnScoreOpening == 0 && e.side1PawnScoreEndgame == 0 &&
           e.side2PawnScoreOpening == 0 && e.side2PawnScoreEndgame == 0 && e.side1PassedPawnCount == 0 &&
           e.side1LowestPassedSquare == 99 && e.side2PassedPawnCount == 0 && e.side2HighestPassedSquare == 0 &&
           e.side1PawnlessFiles == 0xFF && e.side2PawnlessFiles == 0xFF;
}

int32_t NonEmptyEntries() {
    int32_t n = 0;
    for (uint32_t i = 0; i < pawnHashEntryCount; ++i) n += !EntryIsEmpty(pawnHashTable[i]);
    return n;
}

// The board stays the same and only the key is forced, so one structure is stored under many keys.
// Both sides have pawns here, so neither file mask is 0xFF and a stored entry cannot look empty.
TEST(PawnTable, ClearEmptiesEveryEntryAfterFewOrManyWrites) {
    SetFen("4k3/pppp4/8/8/8/8/4PPPP/4K3 w - -");
    for (uint32_t writes : {3u, 5000u}) {
        SCOPED_TRACE(writes);
        ClearPawnHash();
        for (uint32_t i = 0; i < writes; ++i) {
            // The multiplier is odd, so the keys are distinct and nonzero. They no longer belong
            // to the board; the next SetFen computes the real key again.
            pawnHashKey = 0x9E3779B97F4A7C15ull * (i + 1);
            EvaluatePawnStructure();
        }
        // Proves there is something to clear. The exact count is not checked, since several keys
        // may fall on one slot.
        EXPECT_GT(NonEmptyEntries(), 0);
        ClearPawnHash();
        EXPECT_EQ(NonEmptyEntries(), 0);
    }
}

// The first BreakdownOf must come before the release: it makes sure the one-time set-up has run.
// The set-up does not repeat, so the second call cannot bring the table back.
TEST(PawnTable, EvaluationWithoutATableComputesEveryStructure) {
    const auto withTable = BreakdownOf("7k/8/8/4PK2/8/8/8/8 w - -");
    ReleasePawnHash();
    ClearPawnHash();  // must not touch a table that does not exist
    const auto without = BreakdownOf("7k/8/8/4PK2/8/8/8/8 w - -");
    // Later tests in this process share the table, so it is allocated again and then cleared to
    // give every entry its empty values.
    ASSERT_TRUE(AllocatePawnHash());
    ClearPawnHash();
    // Compares all the named values, not just the pawn terms.
    EXPECT_EQ(without.values, withTable.values);
}

}  // namespace
