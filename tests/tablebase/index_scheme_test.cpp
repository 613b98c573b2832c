// Enumeration scheme of the tablebase index: rule tables, king pairs, admissible squares, offset
// totals and the memory the tables take.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "tablebase/index/index_core.h"

namespace {

// Squares count a1 = 0, b1 = 1 up to h8 = 63, so "c2" gives 8 * 1 + 2 = 10. The name must be a
// lower-case file letter followed by a rank digit; nothing here checks it.
uint32_t Sq(const char* name) { return static_cast<uint32_t>(8 * (name[1] - '1') + (name[0] - 'a')); }

// The eight symmetries of the board, applied to a square.
uint32_t Symmetry(int32_t which, uint32_t s) {
    // The three bits of which are independent: 1 flips the files, 2 flips the ranks, 4 swaps file
    // and rank, so 0 is the identity and 4 alone the mirror in the a1-h8 diagonal. The flips must
    // come before the swap, or a number would stand for a different symmetry: 5 takes b1 to g1 and
    // then to a7.
    uint32_t f = FileOf(s), r = RankOf(s);
    if (which & 1) f = 7 - f;
    if (which & 2) r = 7 - r;
    if (which & 4) std::swap(f, r);
    return 8 * r + f;
}

// Tests that read squareRemap, the offset arrays or their totals belong to this fixture, because
// BuildEnumerationTables fills those. It runs once before the suite's first test. The mask and
// king-pair tests use plain TEST and read their tables without a build.
class EnumerationTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildEnumerationTables(); }
};

TEST(IndexRuleTables, FramesMatchTheBoardSymmetries) {
    // The masks are applied by exclusive or: 7 reverses the file, 56 the rank and 63 both. The
    // file mask must leave the rank alone, since pawns have a direction, while the pawnless fold
    // may change both to reach the a1-d4 quarter.
    for (uint32_t s = 0; s < 64; ++s) {
        EXPECT_EQ(diagonalMirror[s], Symmetry(4, s));
        EXPECT_LE(FileOf(s ^ pawnFileMask[s]), 3u) << s;
        EXPECT_EQ(RankOf(s ^ pawnFileMask[s]), RankOf(s)) << s;
        const uint32_t folded = s ^ pawnlessFoldMask[s];
        EXPECT_TRUE(FileOf(folded) <= 3 && RankOf(folded) <= 3) << s;
        EXPECT_EQ(offDiagonal[s], Symmetry(4, s) != s) << s;
        // The diagonal mirror swaps file and rank, so the rank of the mirrored square is the file
        // of s. The expectation therefore reads rank <= file, true for c1 and c3 but not for a3.
        EXPECT_EQ(rankNotAboveFile[s], RankOf(s) <= RankOf(Symmetry(4, s))) << s;
        EXPECT_EQ(s ^ invertMask[1], Symmetry(2, s));
    }
    EXPECT_EQ(invertMask[0], 0u);
    // The triangle holds exactly one square of each orbit of the eight symmetries.
    std::set<std::string> triangle;
    // The orbit is a set because symmetries can coincide: a1 has 4 distinct images, b1 has 8.
    // Counting all eight images one by one would find a1 twice. The ten triangle squares cover the
    // board exactly: 4 diagonal ones with 4 images and 6 others with 8 make 16 + 48 = 64.
    for (uint32_t s = 0; s < 64; ++s) {
        int32_t inOrbit = 0;
        std::set<uint32_t> orbit;
        for (int32_t w = 0; w < 8; ++w) orbit.insert(Symmetry(w, s));
        for (uint32_t o : orbit) inOrbit += inTriangle[o];
        EXPECT_EQ(inOrbit, 1) << s;
        if (inTriangle[s]) triangle.insert(std::string{char('a' + FileOf(s)), char('1' + RankOf(s))});
    }
    EXPECT_EQ(triangle, (std::set<std::string>{"a1", "b1", "c1", "d1", "b2", "c2", "d2", "c3", "d3", "d4"}));
}

TEST(IndexRuleTables, KingPairsNumberOneKingPairPerSymmetryClass) {
    struct Case {
        const KingPairTable& table;
        const char *k1, *k2;
        int16_t pair;
    };
    // From a1 the second king may stand on c1 to h1, numbered 0 to 5, and a2 and b2 touch it, so
    // c2 is 6. The value 4000 marks pairs without a number: touching kings, a1-a3 because a3 lies
    // above the diagonal while a1 is on it, and e1-a1 because the pawn table keeps the first king
    // on files a to d.
    const Case cases[] = {
        {kingPairPawnless, "a1", "c1", 0},    {kingPairPawnless, "a1", "d1", 1},
        {kingPairPawnless, "a1", "c2", 6},    {kingPairPawnless, "d4", "h8", 461},
        {kingPairPawnless, "a1", "b1", 4000}, {kingPairPawnless, "a1", "a2", 4000},
        {kingPairPawnless, "a1", "a3", 4000}, {kingPairPawn, "a1", "c1", 0},
        {kingPairPawn, "d8", "h8", 1805},     {kingPairPawn, "e1", "a1", 4000},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table[Sq(c.k1)][Sq(c.k2)], c.pair) << c.k1 << "-" << c.k2;

    // Numbers ascend in the order 64 * k1 + k2 without gaps, and every legal pair of kings meets
    // exactly one numbered pair under the symmetries each table folds.
    for (const KingPairTable* table : {&kingPairPawnless, &kingPairPawn}) {
        // With pawns on the board just the identity and the file flip are usable, and these are
        // numbers 0 and 1 of Symmetry, so the loop bound 2 selects them.
        const int32_t symmetries = table == &kingPairPawnless ? 8 : 2;
        int16_t next = 0;
        for (uint32_t k1 = 0; k1 < 64; ++k1) {
            for (uint32_t k2 = 0; k2 < 64; ++k2) {
                const int16_t pair = (*table)[k1][k2];
                if (pair != kNoKingPair) {
                    EXPECT_EQ(pair, next++);
                }
                if (k1 == k2 || KingsTouch(k1, k2)) {
                    EXPECT_EQ(pair, kNoKingPair);
                    continue;
                }
                // The set holds pair numbers, not images, so a pair that maps onto itself, such as
                // a1-c3 under the diagonal mirror, counts once. Size 0 would mean a legal pair
                // that cannot be indexed, and size 2 one position class with two numbers.
                std::set<int16_t> numbered;
                for (int32_t w = 0; w < symmetries; ++w) {
                    const int16_t image = (*table)[Symmetry(w, k1)][Symmetry(w, k2)];
                    if (image != kNoKingPair) numbered.insert(image);
                }
                EXPECT_EQ(numbered.size(), 1u) << k1 << " " << k2;
            }
        }
        // There are 64 * 63 - 420 = 3612 ordered pairs of kings that do not touch. The file flip
        // leaves no square in place, so it halves them exactly to 1806. The pawnless count is
        // above 3612 / 8 because pairs with both kings on a diagonal have fewer distinct images.
        EXPECT_EQ(next, table == &kingPairPawnless ? 462 : 1806);
    }
}

// Contact checks written from the men's moves, independent of the core's rule.
bool TouchesKing(uint32_t t, uint32_t sq, uint32_t k) {
    // Lines are followed for one step only: a bishop, rook or queen next to the king attacks it
    // whatever else is on the board, while a more distant one may be blocked by another man. Pawns
    // attack towards higher ranks. kTypeFreePawn has no branch and so never touches the king.
    static const int32_t kKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    const int32_t sf = static_cast<int32_t>(FileOf(sq)), sr = static_cast<int32_t>(RankOf(sq));
    const auto hits = [&](int32_t df, int32_t dr) {
        const int32_t f = sf + df, r = sr + dr;
        // The file and rank bounds stop a step off the edge from wrapping: from h1, one file to
        // the right would otherwise compute 8 * 0 + 8, which is a2.
        return f >= 0 && f < 8 && r >= 0 && r < 8 && static_cast<uint32_t>(8 * r + f) == k;
    };
    bool any = false;
    if (t == kTypePawn) any = hits(-1, 1) || hits(1, 1);
    if (t == kTypeKnight)
        for (const auto& j : kKnight) any |= hits(j[0], j[1]);
    if (t == kTypeBishop || t == kTypeQueen) any |= hits(1, 1) || hits(1, -1) || hits(-1, 1) || hits(-1, -1);
    if (t == kTypeRook || t == kTypeQueen) any |= hits(1, 0) || hits(-1, 0) || hits(0, 1) || hits(0, -1);
    return any;
}

TEST_F(EnumerationTables, SquareRemapNumbersTheSquaresWithoutContactCheck) {
    // Indexed by man type. From 64 squares the king's own and the touching ones drop out: a queen
    // keeps 64 - 1 - 8 = 55 at worst and 64 - 1 - 3 = 60 with the king in a corner. Pawns start
    // from 48 squares, so a king on d4 costs a checked pawn d4, c3 and e3, leaving 45, and a free
    // pawn just d4, leaving 47.
    const uint32_t lowest[6] = {47, 45, 55, 59, 59, 55}, highest[6] = {48, 48, 61, 62, 61, 60};
    for (uint32_t t = 0; t < 6; ++t) {
        uint32_t low = 64, high = 0;
        for (uint32_t k = 0; k < 64; ++k) {
            uint32_t next = 0;
            for (uint32_t sq = 0; sq < 64; ++sq) {
                const bool pawnRank = sq >= 8 && sq < 56;
                const bool admissible = (t >= 2 || pawnRank) && sq != k && !TouchesKing(t, sq, k);
                // The counter advances on admissible squares only, so the numbers run without gaps
                // in square order and 255 marks the rest. After the inner loop it equals the
                // number of admissible squares, which squareCount must repeat.
                EXPECT_EQ(squareRemap[t][k][sq], admissible ? next++ : 255u) << t << " " << k << " " << sq;
            }
            EXPECT_EQ(squareCount[t][k], next);
            low = std::min(low, next);
            high = std::max(high, next);
        }
        EXPECT_EQ(low, lowest[t]) << t;
        EXPECT_EQ(high, highest[t]) << t;
    }
    struct Case {
        uint32_t type;
        const char* king;
        uint32_t count;
    };
    const Case counts[] = {{kTypeQueen, "a1", 60}, {kTypeQueen, "e4", 55}, {kTypeKnight, "a1", 61},
                           {kTypeKnight, "e4", 55}, {kTypeBishop, "a1", 62}, {kTypeBishop, "e4", 59},
                           {kTypeRook, "a1", 61},   {kTypeRook, "e4", 59},   {kTypePawn, "h8", 47},
                           {kTypePawn, "d4", 45},   {kTypePawn, "a1", 48},   {kTypeFreePawn, "d4", 47},
                           {kTypeFreePawn, "a1", 48}};
    for (const Case& c : counts) EXPECT_EQ(squareCount[c.type][Sq(c.king)], c.count) << c.type << c.king;
    // With the king on e4 the queen has 55 squares, so a1 and h8 take the first and last numbers,
    // 0 and 54, and d4, which touches the king, has none.
    EXPECT_EQ(squareRemap[kTypeQueen][Sq("e4")][Sq("a1")], 0);
    EXPECT_EQ(squareRemap[kTypeQueen][Sq("e4")][Sq("h8")], 54);
    EXPECT_EQ(squareRemap[kTypeQueen][Sq("e4")][Sq("d4")], 255);
}

TEST_F(EnumerationTables, TotalsOfTheOffsetArrays) {
    // P and p differ in case alone: P is the pawn that may not attack the king, p the one without
    // that check, so p has the larger totals.
    const uint32_t P = kTypePawn, p = kTypeFreePawn, N = kTypeKnight, B = kTypeBishop, R = kTypeRook,
                   Q = kTypeQueen;
    struct Case {
        const char* what;
        uint32_t total, expected;
    };
    // A total sums the placements over all king pairs. For "single p" that is 1806 * 48 = 86688,
    // less the 2676 times a king itself stands on ranks 2 to 7, which gives 84012. Like men count
    // once in either order: PP averages about 1000 per king pair, near 45 * 44 / 2 = 990 and not
    // 45 * 45.
    const Case cases[] = {
        {"single p", singleTotalPawn[p], 84012},
        {"single P", singleTotalPawn[P], 81664},
        {"single N", singleTotalPawn[N], 102748},
        {"single B", singleTotalPawn[B], 106500},
        {"single R", singleTotalPawn[R], 105684},
        {"single Q", singleTotalPawn[Q], 100212},
        {"pawnless N", singleTotalPawnless[N], 26282},
        {"pawnless B", singleTotalPawnless[B], 27243},
        {"pawnless R", singleTotalPawnless[R], 27036},
        {"pawnless Q", singleTotalPawnless[Q], 25635},
        {"pair PP", pairTotalPawn[P][P], 1806671},
        {"pair pp", pairTotalPawn[p][p], 1912372},
        {"pair QP", pairTotalPawn[Q][P], 4533584},
        {"pawnless QQ", pairTotalPawnless[Q][Q], 699072},
        {"pawnless RN", pairTotalPawnless[R][N], 1538479},
        {"triple PPP", tripleTotalPawn[P][P][P], 26061704},
        {"triple ppp", tripleTotalPawn[p][p][p], 28388716},
        {"triple RBN", tripleTotalPawn[R][B][N], 354930000},
        {"pawnless QQQ", tripleTotalPawnless[Q][Q][Q], 12489057},
        {"pawnless NNN", tripleTotalPawnless[N][N][N], 13486227},
    };
    for (const Case& c : cases) EXPECT_EQ(c.total, c.expected) << c.what;

    // Every offset array ascends from 0 and ends below its total, so no pair's numbers overlap.
    const auto check = [](const uint32_t* offsets, uint32_t pairs, uint32_t total) {
        // ASSERT leaves just this lambda, so a null array is not read below and the calls for the
        // other arrays still run.
        ASSERT_NE(offsets, nullptr);
        EXPECT_EQ(offsets[0], 0u);
        for (uint32_t i = 1; i < pairs; ++i) EXPECT_LE(offsets[i - 1], offsets[i]);
        EXPECT_LT(offsets[pairs - 1], total);
    };
    for (uint32_t i = 0; i < 6; ++i) {
        check(singleOffsetsPawn[i], kPawnKingPairs, singleTotalPawn[i]);
        // Types 0 and 1 are the pawns, which have no pawnless arrays.
        if (i >= 2) check(singleOffsetsPawnless[i], kPawnlessKingPairs, singleTotalPawnless[i]);
    }
    check(pairOffsetsPawn[Q][P], kPawnKingPairs, pairTotalPawn[Q][P]);
    check(tripleOffsetsPawnless[Q][Q][Q], kPawnlessKingPairs, tripleTotalPawnless[Q][Q][Q]);
}

TEST(IndexRuleTables, PawnlessFrameFoldsThenMirrorsOnlyOffTheTieOfTheDiagonal) {
    struct Case {
        const char *k1, *k2;
        uint32_t fold;
        bool mirror;
    };
    // The fold first brings k1 into the a1-d4 quarter. The mirror follows if k1 is then above the
    // diagonal (a2), or on it with k2 above: h1-g3 folds by 7 to a1-b3 and is mirrored. With both
    // kings on the diagonal, as in c3-g7, neither side is preferred and mirror stays false.
    const Case cases[] = {
        {"h8", "a1", 63, false}, {"b2", "a3", 0, true}, {"b2", "c1", 0, false},
        {"c3", "g7", 0, false},  {"h1", "g3", 7, true}, {"a2", "f6", 0, true},
    };
    for (const Case& c : cases) {
        const PawnlessFrame frame = MakePawnlessFrame(Sq(c.k1), Sq(c.k2));
        EXPECT_EQ(frame.fold, c.fold) << c.k1 << " " << c.k2;
        EXPECT_EQ(frame.mirror, c.mirror) << c.k1 << " " << c.k2;
        for (uint32_t s = 0; s < 64; ++s) {
            // The fold has to precede the mirror. With fold 7, h2 goes to a2 and then b1; in the
            // other order it would end on g8.
            EXPECT_EQ(frame.Apply(s), c.mirror ? diagonalMirror[s ^ c.fold] : s ^ c.fold);
        }
    }
}

// A man that could not use k1's square (a knight a jump away from k2, a pawn on the first rank)
// keeps its full count, and no digit steps over k1.
TEST_F(EnumerationTables, RestrictedDigitsStepOverTheSideToMovesKingOnlyWhereItCouldStand) {
    struct Case {
        uint32_t type;
        const char *k1, *k2, *man;
        uint32_t radix, digit;
    };
    // The radix is the man's square count against k2, less one if k1 is among those squares.
    // Against g8 a knight has 64 - 1 - 3 = 60, and f6 is already left out, so it stays 60, while
    // f5 makes it 59. The digit of h7, square 55, is 55 less e7, f6 and h6 = 52, and 51 once f5
    // below it is skipped too.
    const Case cases[] = {
        {kTypeKnight, "f6", "g8", "h7", 60, 52},  // f6 is a knight's jump from g8
        {kTypeKnight, "f5", "g8", "h7", 59, 51},
        {kTypePawn, "a1", "h8", "b2", 47, 1},     // no pawn stands on a1
        {kTypePawn, "a3", "h8", "b4", 46, 16},
        {kTypeQueen, "c3", "g7", "e4", 54, 27},
    };
    for (const Case& c : cases) {
        // RestrictedDigit reports an unusable square through this flag, so each case starts with
        // its own false value.
        bool bad = false;
        EXPECT_EQ(RestrictedRadix(c.type, Sq(c.k1), Sq(c.k2)), c.radix) << c.man;
        EXPECT_EQ(RestrictedDigit(c.type, Sq(c.k1), Sq(c.k2), Sq(c.man), bad), c.digit) << c.man;
        EXPECT_FALSE(bad);
    }
    bool bad = false;
    RestrictedDigit(kTypeQueen, Sq("c3"), Sq("g7"), Sq("g6"), bad);
    EXPECT_TRUE(bad) << "a queen touching the king has no digit";
}

TEST(EnumerationBuild, TablesTakeTheirBytesOnceAndASecondBuildAllocatesNothing) {
    // Another suite in the same process may have built the tables already, in which case the call
    // below adds nothing. The growth is therefore compared just when this test does the first
    // build; the sum over the arrays further down holds either way.
    const bool builtBefore = tbEnumerationBuilt != 0;
    const uint64_t before = tablebaseMemoryAllocated;
    BuildEnumerationTables();
    if (!builtBefore) {
        EXPECT_EQ(tablebaseMemoryAllocated - before, 506400u);
    }

    // The built arrays are exactly the combinations the scheme names.
    uint64_t bytes = 0;
    // A remap is 64 * 64 bytes, and an offset array has 4 bytes per king pair: 1806 * 4 = 7224
    // with pawns, 462 * 4 = 1848 without. In all, 6 remaps, 6 + 16 + 36 pawn arrays and 4 + 10 +
    // 20 pawnless ones make 24576 + 418992 + 62832 = 506400.
    for (int32_t i = 0; i < 6; ++i) {
        bytes += squareRemap[i] ? 4096 : 0;
        bytes += singleOffsetsPawn[i] ? 7224 : 0;
        bytes += singleOffsetsPawnless[i] ? 1848 : 0;
        EXPECT_EQ(singleOffsetsPawnless[i] != nullptr, i >= 2);
        for (int32_t j = 0; j < 6; ++j) {
            // Types are stored in descending order, so QP exists and PQ does not; a caller must
            // sort its men before looking up an array. The free pawn, type 0, combines only with
            // itself.
            EXPECT_EQ(pairOffsetsPawn[i][j] != nullptr, (i == 0 && j == 0) || (j >= 1 && j <= i));
            EXPECT_EQ(pairOffsetsPawnless[i][j] != nullptr, j >= 2 && j <= i);
            bytes += (pairOffsetsPawn[i][j] ? 7224 : 0) + (pairOffsetsPawnless[i][j] ? 1848 : 0);
            for (int32_t k = 0; k < 6; ++k) {
                EXPECT_EQ(tripleOffsetsPawn[i][j][k] != nullptr,
                          (i == 0 && j == 0 && k == 0) || (k >= 1 && k <= j && j <= i));
                EXPECT_EQ(tripleOffsetsPawnless[i][j][k] != nullptr, k >= 2 && k <= j && j <= i);
                bytes += (tripleOffsetsPawn[i][j][k] ? 7224 : 0) + (tripleOffsetsPawnless[i][j][k] ? 1848 : 0);
            }
        }
    }
    EXPECT_EQ(bytes, 506400u);

    // Besides the byte count, the addresses and a total are kept: a rebuild that moved an array
    // would leave earlier pointers stale, and one that added to the old total would double it.
    uint8_t (*remap)[64] = squareRemap[kTypeQueen];
    uint32_t* offsets = tripleOffsetsPawn[kTypeRook][kTypeBishop][kTypeKnight];
    const uint32_t total = tripleTotalPawn[kTypeRook][kTypeBishop][kTypeKnight];
    const uint64_t afterFirst = tablebaseMemoryAllocated;
    BuildEnumerationTables();
    EXPECT_EQ(tablebaseMemoryAllocated, afterFirst);
    EXPECT_EQ(squareRemap[kTypeQueen], remap);
    EXPECT_EQ(tripleOffsetsPawn[kTypeRook][kTypeBishop][kTypeKnight], offsets);
    EXPECT_EQ(tripleTotalPawn[kTypeRook][kTypeBishop][kTypeKnight], total);
}

// EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run. It
// matches the child's stderr only, which is why stdout is first redirected there: the message is
// then caught whichever of the two streams it is printed to.
TEST(EnumerationBuild, FailedAllocationPrintsTheFullSizeAndExits) {
#if VANTOREL_SANITIZE_BUILD
    GTEST_SKIP() << "the sanitizer's allocator reports a failed allocation itself";
#else
    // 2^62 bytes: no machine has them, and the size needs all 64 bits of the text.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            AllocateTablebaseMemory(uint64_t{1} << 62);
        },
        ::testing::ExitedWithCode(1), "^\\*\\*\\* Cannot allocate 4611686018427387904 bytes of memory\n$");
#endif
}

}  // namespace
