/*
 * Checks the data derived from the board: piece lists, king squares, the key table, and the
 * position and pawn keys. Most tests load a position with SetFen, which rebuilds the lists and
 * then computes the keys, and compare the globals with values worked out by hand. Where a test
 * changes the board or a castling counter directly, it calls the matching rebuild or key function
 * itself, since the derived values do not follow on their own. The last test covers small helpers
 * that need no position.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/position_setup.h"

namespace {

using board_test::SetFen;

const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Copies just the entries in use, since the arrays are larger than the lists. The two pointers
// select the vector's range constructor.
std::vector<int32_t> ListOf(const int32_t* list, int32_t length) { return {list, list + length}; }

TEST(PositionTest, StartPositionLists) {
    SetFen(kStart);
    using V = std::vector<int32_t>;
    // The order matters too: the rebuild lists squares in ascending order, from a2 (21) to h2
    // (28).
    EXPECT_EQ(ListOf(side1PawnList, side1PawnListLength), (V{21, 22, 23, 24, 25, 26, 27, 28}));
    EXPECT_EQ(ListOf(side1KnightList, side1KnightListLength), (V{12, 17}));
    EXPECT_EQ(ListOf(side1BishopList, side1BishopListLength), (V{13, 16}));
    EXPECT_EQ(ListOf(side1RookList, side1RookListLength), (V{11, 18}));
    EXPECT_EQ(ListOf(side1QueenList, side1QueenListLength), (V{14}));
    EXPECT_EQ(ListOf(side2PawnList, side2PawnListLength), (V{71, 72, 73, 74, 75, 76, 77, 78}));
    EXPECT_EQ(ListOf(side2KnightList, side2KnightListLength), (V{82, 87}));
    EXPECT_EQ(ListOf(side2BishopList, side2BishopListLength), (V{83, 86}));
    EXPECT_EQ(ListOf(side2RookList, side2RookListLength), (V{81, 88}));
    EXPECT_EQ(ListOf(side2QueenList, side2QueenListLength), (V{84}));
    EXPECT_EQ(side1KingSquare, 15);
    EXPECT_EQ(side2KingSquare, 85);
    // Entries past the length are cleared over the list's full capacity.
    EXPECT_EQ(side1KnightList[2], 0);
    EXPECT_EQ(side2QueenList[8], 0);
}

TEST(PositionTest, KeyTableLayout) {
    board_test::InitTablesOnce();
    // Each square from 11 on takes twelve keys in a row, six for side 1 and six for side 2. The
    // index is 12 * (square - 11) + piece, so the side 2 king on 88 has 12 * 77 + 11 = 935, and
    // the castling keys follow from 936.
    EXPECT_EQ(side1PawnKey[11], zobristKeys[0]);
    EXPECT_EQ(side1KingKey[11], zobristKeys[5]);
    EXPECT_EQ(side2PawnKey[11], zobristKeys[6]);
    EXPECT_EQ(side1PawnKey[12], zobristKeys[12]);
    EXPECT_EQ(side2KingKey[88], zobristKeys[935]);
    EXPECT_EQ(side1KingSideCastleKey, zobristKeys[936]);
    EXPECT_EQ(side1QueenSideCastleKey, zobristKeys[937]);
    EXPECT_EQ(side2KingSideCastleKey, zobristKeys[938]);
    EXPECT_EQ(side2QueenSideCastleKey, zobristKeys[939]);
    for (int32_t s : {0, 10, 89, 99}) {
        EXPECT_EQ(side1PawnKey[s] | side2QueenKey[s] | side1KingKey[s], 0u) << s;
    }
    // A set drops duplicates, so a size of 1029 proves that no two keys are equal.
    const std::set<uint64_t> distinct(zobristKeys, zobristKeys + 1029);
    EXPECT_EQ(distinct.size(), 1029u);
}

TEST(PositionTest, KeysCountCastlingRightsStillHeld) {
    SetFen(kStart);
    const uint64_t withRights = hashKey;
    const uint64_t rights =
        side1KingSideCastleKey + side1QueenSideCastleKey + side2KingSideCastleKey + side2QueenSideCastleKey;
    SetFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -");
    // Keys are added with 64-bit wraparound, so adding the keys of the missing rights gives the
    // full key again.
    EXPECT_EQ(hashKey + rights, withRights);
    SetFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kq -");
    EXPECT_EQ(hashKey + side1QueenSideCastleKey + side2KingSideCastleKey, withRights);
    // A counter above 1 (a right spent twice) adds no key either.
    side1KingSideCastleCount = 2;
    ComputeHashKeys();
    // The position had K and q; spending K leaves q alone, so three keys are missing from the sum.
    EXPECT_EQ(hashKey + side1KingSideCastleKey + side1QueenSideCastleKey + side2KingSideCastleKey, withRights);
}

TEST(PositionTest, PawnKey) {
    SetFen("4k3/8/8/8/8/8/8/R3K2R w KQ -");
    // Kings, rooks and castling rights do not enter the pawn key, so it is 0 without pawns.
    EXPECT_EQ(pawnHashKey, 0u);
    SetFen("4k3/4p3/8/8/8/8/3P4/4K3 w - -");
    // The pawn key combines its parts by xor, while the position key below adds them.
    EXPECT_EQ(pawnHashKey, side1PawnKey[24] ^ side2PawnKey[75]);
    EXPECT_EQ(hashKey, side1PawnKey[24] + side2PawnKey[75] + side1KingKey[15] + side2KingKey[85]);
}

TEST(PositionTest, VacatedSlotAddsNoKey) {
    // Rxa8 leaves slot 0 of side 2's rook list vacated.
    SetFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    // The record must be built before the move is made, because it looks up the list slots of both
    // rooks on the current board.
    MoveRecord r = board_test::RecordFor<1>(11, 81, kFlagCapture);
    MakeMoveSide1(r);
    // A captured piece's slot becomes 0 and the length stays 2, so loops over a list must skip
    // zeros. The rebuild below closes the gap and the length drops to 1, yet the keys must not
    // change.
    ASSERT_EQ(side2RookList[0], 0);
    ASSERT_EQ(side2RookListLength, 2);
    ComputeHashKeys();
    const uint64_t withGap = hashKey, pawnsWithGap = pawnHashKey;
    RebuildPieceLists();
    ComputeHashKeys();
    EXPECT_EQ(side2RookListLength, 1);
    EXPECT_EQ(hashKey, withGap);
    EXPECT_EQ(pawnHashKey, pawnsWithGap);
}

TEST(PositionTest, RebuildKeepsWithinListCapacity) {
    // Eleven knights on the board: the list takes its ten and nothing spills into other state.
    SetFen("4k3/8/8/8/8/8/NNNNNNNN/NNN1K3 w - -");
    EXPECT_EQ(side1KnightListLength, 10);
    EXPECT_EQ(side1BishopListLength, 0);
    EXPECT_EQ(side1KingSquare, 15);
}

TEST(PositionTest, MissingKingKeepsItsSquare) {
    SetFen(kStart);
    // The rebuild writes a king square only when it finds a king, so the old value 85 survives.
    board[85] = 0;
    RebuildPieceLists();
    EXPECT_EQ(side2KingSquare, 85);
}

TEST(PositionTest, SmallHelpers) {
    sideToMove = 1;
    SwitchRootSideToMove();
    EXPECT_EQ(sideToMove, 2);
    SwitchRootSideToMove();
    EXPECT_EQ(sideToMove, 1);

    int32_t words[4] = {7, 7, 7, 7};
    ZeroFill(0, words);
    // A count of zero or below writes nothing.
    ZeroFill(-3, words);
    EXPECT_EQ(words[0], 7);
    ZeroFill(3, words);
    EXPECT_EQ(words[0] | words[1] | words[2], 0);
    EXPECT_EQ(words[3], 7);

    int8_t target[100];
    InitBoardBorder(target);
    int32_t border = 0;
    for (int8_t v : target) border += v == 1;
    // The 10 by 10 array has 100 - 64 = 36 border cells. They hold 1, which is no piece code, as
    // those run from 2 to 7 and their negatives.
    EXPECT_EQ(border, 36);
    EXPECT_EQ(target[11], 0);
    EXPECT_EQ(target[19], 1);
    EXPECT_EQ(target[90], 1);
}

}  // namespace
