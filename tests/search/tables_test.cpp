// Transposition tables: sizing, store and replacement, mate scores, clearing; killers and history.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/position_setup.h"
#include "search/search.h"

namespace {

// Stores entries through StoreTtSide1 or StoreTtSide2 and inspects the raw slot afterwards. The
// salted key ties the steps together: its low half, masked, picks the slot and its high half is
// the check word that identifies the position. The fixture rebuilds a small cleared table and the
// globals a store reads, namely hashKey, historyPly, enPassantByPly, pvTable and ttAge, so tests
// may alter them freely. A last test without the fixture covers killers, history and their
// arithmetic helpers.
class TtTable : public ::testing::Test {
protected:
    void SetUp() override {
        board_test::SetFen("4k3/8/8/3p4/8/8/8/4K2R w K - 0 1");
        ASSERT_TRUE(AllocateTranspositionTables(1024));
        ForceClearTranspositionTables();
        // Has to follow SetFen, which leaves historyPly at 0; the key's salt is read one entry
        // below historyPly.
        historyPly = 1;  // inside a node: the position's en-passant square is enPassantByPly[0]
        enPassantByPly[0] = 0;
        pvRowIndex = 0;
        pvTable[0] = -1;
        ttAge = 3;
    }

    // The slot is worked out anew from the current key at each call, so a test that changes the
    // key and still wants the old slot must hold on to the reference.
    static TtEntry& Slot() { return side1TranspositionTable[static_cast<uint32_t>(SaltedKey()) & ttIndexMask]; }

    // The move is no argument of the store: it is taken from the current row of pvTable, where -1
    // means that there is none.
    static void Store(int8_t depth, int16_t score, uint8_t flags, PackedMove move, int32_t ply = 1) {
        pvTable[pvRowIndex] = move;
        StoreTtSide1(depth, score, flags, ply);
    }
};

TEST_F(TtTable, HashSizesAreLargestPowerOfTwoWithinBoundedMegabytes) {
    const struct {
        int64_t megabytes;
        uint32_t entries;
    } cases[] = {
        {32, 1u << 20}, {1, 32768}, {2048, 1u << 26}, {100, 1u << 22}, {3, 1u << 17},
        // Outside the declared 1..2048 the nearest bound holds; no 32-bit wrap, no zero.
        {0, 32768}, {-7, 32768}, {2049, 1u << 26}, {4096, 1u << 26}, {INT32_MAX, 1u << 26},
    };
    // The sizes fit 24 bytes per index, a 12-byte entry in each of two tables: 3 MB is 3,145,728
    // bytes, exactly 131,072 indices, while 100 MB would hold about 4.37 million and is rounded
    // down to 2^22.
    for (const auto& c : cases) EXPECT_EQ(TtEntriesForHashMegabytes(c.megabytes), c.entries) << c.megabytes;
}

// The rule is the same whether the slot holds the storing position or another one; only the
// check word tells them apart.
TEST_F(TtTable, StoreFollowsReplacementRule) {
    const PackedMove m1 = 15 | 16 << 8, m2 = 18 | 17 << 8;
    const struct {
        const char* name;
        uint8_t oldAge;
        int8_t oldDepth;
        int8_t newDepth;
        bool written;
    } cases[] = {
        {"same generation, one ply shallower", 3, 6, 5, true},
        {"same generation, deeper", 3, 6, 9, true},
        {"same generation, two plies shallower", 3, 6, 4, false},
        {"same generation, over an entry one ply deep", 3, 1, 0, true},
        {"older generation, much shallower", 2, 20, 0, true},
        {"empty slot of this generation", 3, -99, 0, true},
    };
    const uint64_t key = hashKey;
    for (const auto& c : cases) {
        for (const bool other : {false, true}) {
            ForceClearTranspositionTables();
            ttAge = c.oldAge;
            hashKey = key;
            const uint32_t oldCheck = static_cast<uint32_t>(SaltedKey() >> 32);
            Store(c.oldDepth, 50, boundLower, m1);
            ttAge = 3;
            // Adding 2^32 leaves the low half of the key alone, so the index stays the same while
            // the check word changes.
            if (other) hashKey = key + (uint64_t{1} << 32);  // another position, the same slot
            const uint32_t newCheck = static_cast<uint32_t>(SaltedKey() >> 32);
            Store(c.newDepth, -70, boundUpper | hintMateThreat, m2);
            const TtEntry& e = Slot();
            const std::string name = std::string(c.name) + (other ? ", another position" : "");
            if (c.written) {
                EXPECT_EQ(e.checkWord, newCheck) << name;
                EXPECT_EQ(e.depth, c.newDepth) << name;
                EXPECT_EQ(e.score, -70) << name;
                // Generation, bound and hint share one byte, which is why they are simply added
                // up.
                EXPECT_EQ(e.flags, 3 + boundUpper + hintMateThreat) << name;
                EXPECT_EQ(e.move, m2) << name;
            } else {
                EXPECT_EQ(e.checkWord, oldCheck) << name;
                EXPECT_EQ(e.depth, c.oldDepth) << name;
                EXPECT_EQ(e.score, 50) << name;
                EXPECT_EQ(e.move, m1) << name;
            }
        }
    }
    hashKey = key;
}

TEST_F(TtTable, MoveKeptForSamePositionUnlessTablebaseResult) {
    const PackedMove m = 18 | 17 << 8;
    Store(3, 10, boundExact, m);
    Store(4, 20, boundUpper, -1);
    EXPECT_EQ(Slot().move, m);
    EXPECT_EQ(Slot().score, 20);
    // Depth 99 marks the tablebase result. Here the old move is dropped, whereas the depth 4 store
    // above, also without a move, kept it.
    Store(99, 0, 0, -1);
    EXPECT_EQ(Slot().move, -1);
    EXPECT_EQ(Slot().depth, 99);

    // Another position in the same slot takes the slot whole, even without a move.
    ForceClearTranspositionTables();
    Store(3, 10, boundExact, m);
    TtEntry& e = Slot();
    // Flipping a bit of the stored check word makes the entry look like another position's without
    // touching the key, so the next store lands in the same slot.
    e.checkWord ^= 1;
    Store(3, 10, boundExact, -1);
    EXPECT_EQ(e.checkWord, static_cast<uint32_t>(SaltedKey() >> 32));
    EXPECT_EQ(e.move, -1);
}

TEST_F(TtTable, EnPassantSquareSaltsTheKey) {
    Store(3, 10, boundExact, -1);
    enPassantByPly[0] = 64;
    // Slot() already uses the new key and may return a different slot; in either case its check
    // word must not match.
    EXPECT_NE(Slot().checkWord, static_cast<uint32_t>(SaltedKey() >> 32));
    EXPECT_EQ(SaltedKey(), hashKey + zobristKeys[940 + 64]);
    enPassantByPly[0] = 0;
}

TEST_F(TtTable, MateScoresStoredRelativeToNode) {
    const struct {
        int16_t score;
        int32_t storePly;
        int16_t stored;
        int32_t readPly;
        int16_t read;
    } cases[] = {
        {9990, 5, 9995, 7, 9988},     // the same mate two plies further from the root
        {-9990, 5, -9995, 7, -9988},  // being mated
        {9601, 3, 9604, 3, 9601},
        {9600, 5, 9600, 7, 9600},     // not a mate score
        {-9600, 5, -9600, 7, -9600},
        {123, 9, 123, 2, 123},
    };
    for (const auto& c : cases) {
        // A mate score counts from the root, a stored one from the node: 9990 at ply 5 is stored
        // as 9995 and reads 9988 at ply 7. Scores up to 9600 either way pass unchanged. Equal
        // depth and generation let each row overwrite the last.
        Store(2, c.score, boundExact, -1, c.storePly);
        EXPECT_EQ(Slot().score, c.stored) << c.score;
        EXPECT_EQ(TtScoreFromEntry(Slot().score, c.readPly), c.read) << c.score;
    }
}

TEST_F(TtTable, ClearIsLazyUntilMarkedUnclean) {
    Store(3, 10, boundExact, -1);
    TtEntry& e = Slot();
    ASSERT_NE(e.checkWord, 0u);
    ClearTranspositionTables();  // still known clean since SetUp: nothing happens
    EXPECT_EQ(e.depth, 3);
    // Storing left ttClean set, so it is this flag and not the table's contents that decides
    // whether a clear does any work.
    ttClean = false;
    ClearTranspositionTables();
    EXPECT_EQ(e.checkWord, 0u);
    EXPECT_EQ(e.depth, -99);
    EXPECT_TRUE(ttClean);

    Store(3, 10, boundExact, -1);
    ClearForNewGame();  // marks unclean itself
    EXPECT_EQ(e.checkWord, 0u);
    EXPECT_EQ(e.depth, -99);
}

TEST_F(TtTable, SideTwoStoresIntoItsOwnTable) {
    pvTable[0] = 85 | 87 << 8 | kFlagCastling << 16;
    StoreTtSide2(4, 33, boundLower, 2);
    const uint32_t slot = static_cast<uint32_t>(SaltedKey()) & ttIndexMask;
    EXPECT_EQ(side2TranspositionTable[slot].score, 33);
    EXPECT_EQ(side2TranspositionTable[slot].move, pvTable[0]);
    EXPECT_EQ(side1TranspositionTable[slot].checkWord, 0u);
}

TEST_F(TtTable, FailedAllocationKeepsWorkingHalvedTable) {
#ifdef VANTOREL_SANITIZE_BUILD
    GTEST_SKIP() << "the sanitizer's allocator ends the process instead of failing";
#else
    // Two tables of 2^31 entries (24 GiB each) cannot both be had on an ordinary machine.
    const bool full = AllocateTranspositionTables(1u << 31);
    if (full) GTEST_SKIP() << "this machine had the memory";
    EXPECT_GE(ttEntryCount, 1u);
    EXPECT_LT(ttEntryCount, 1u << 31);
    // Halving keeps the count a power of two, without which count - 1 could not serve as the index
    // mask.
    EXPECT_EQ(ttEntryCount & (ttEntryCount - 1), 0u);
    EXPECT_EQ(ttIndexMask, ttEntryCount - 1);
    ASSERT_TRUE(AllocateTranspositionTables(1024));  // before anything touches the huge pages
    ForceClearTranspositionTables();
    Store(3, 10, boundExact, -1);
    EXPECT_EQ(Slot().depth, 3);
#endif
}

TEST(KillersAndHistory, ClearsAndBonuses) {
    // 77 is a sentinel showing which cells ClearHistory writes: columns 0 to 88 only, with -1 in
    // row 0 and 0 in the other rows.
    for (int32_t f = 0; f < 89; ++f) {
        for (int32_t t = 0; t < 128; ++t) historyTable[f][t] = 77;
    }
    ClearHistory();
    for (int32_t t = 0; t < 128; ++t) EXPECT_EQ(historyTable[0][t], t <= 88 ? -1 : 77) << t;
    for (int32_t f = 1; f < 89; ++f) {
        for (int32_t t = 0; t < 128; ++t) ASSERT_EQ(historyTable[f][t], t <= 88 ? 0 : 77) << f << " " << t;
    }

    killerFromSquare[5] = 12;
    killerToSquare[80] = 30;
    killerFlags[0] = 0x40;
    ClearKillers();
    for (int32_t i = 0; i < 81; ++i) EXPECT_EQ(killerFromSquare[i] | killerToSquare[i] | killerFlags[i], 0);

    InitHistoryBonus();
    EXPECT_EQ(historyBonus[0], 0u);
    EXPECT_EQ(historyBonus[7], 49u);
    EXPECT_EQ(historyBonus[79], 79u * 79u);

    EXPECT_EQ(SaturatedHistory(100, 49), 149);
    // 6241 is 79 * 79, the largest bonus checked above; a plain sum here would overflow a signed
    // int.
    EXPECT_EQ(SaturatedHistory(INT32_MAX - 10, 6241), INT32_MAX);
    EXPECT_EQ(SaturatedHistory(-1, 0), -1);
    EXPECT_EQ(ShiftRight64(0xFF00, 8), 0xFFu);
    EXPECT_EQ(ShiftRight64(~0ull, 63), 1u);
    // Shifting a 64-bit value by 64 or more is undefined in C++, so the helper has to return 0 for
    // such counts itself.
    EXPECT_EQ(ShiftRight64(~0ull, 64), 0u);
    EXPECT_EQ(ShiftRight64(~0ull, 78), 0u);
}

}  // namespace
