/*
 * Checks how packed moves and numbers turn into text, and how a move given as text is played on
 * the global position. The play tests call SetFen first, which also resets historyPly to 0, then
 * PlayMoveText, and then compare the history entries, side to move and board with fixed values.
 * For refused moves, snapshots taken before and after must be equal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board/position_setup.h"

namespace {

using board_test::SetFen;
using board_test::TakeSnapshot;

// Puts from in bits 0-7, to in bits 8-15 and flags from bit 16 up. Pack(25, 45, 0x40) is 25 + 45 *
// 256 + 64 * 65536 = 4205849, or 0x402D19.
PackedMove Pack(int32_t from, int32_t to, uint32_t flags) { return from | to << 8 | flags << 16; }

TEST(MoveTextTest, MoveToText) {
    struct Case {
        PackedMove move;
        const char* text;
    };
    // Squares are 10 * rank + file, so 25 is e2. The low flag bits choose the promotion letter: 1
    // gives q, 2 r, 4 b and 8 n. With 0x10 set, the printed target is one rank past the captured
    // pawn, in the mover's direction: 55 takes 54 and prints d6 (64), 44 takes 45 and prints e3
    // (35).
    const Case cases[] = {
        {kNullMove, "null"},
        {kNoMove, "nothing"},
        {kHistoryMarker, "null"},
        {Pack(25, 45, 0x40), "e2e4"},
        {Pack(75, 85, 0x48), "e7e8n"},
        {Pack(75, 84, 0xC1), "e7d8q"},
        {Pack(22, 12, 0x42), "b2b1r"},
        {Pack(22, 11, 0xC4), "b2a1b"},
        {Pack(55, 54, 0xD0), "e5d6"},  // en passant: to holds the captured pawn's square
        {Pack(44, 45, 0xD0), "d4e3"},
        {Pack(55, 54, 0x50), "e5d6"},
        {Pack(15, 17, 0x20), "e1g1"},
        {Pack(85, 83, 0x20), "e8c8"},
        {Pack(88, 11, 0), "h8a1"},
    };
    for (const Case& c : cases) EXPECT_EQ(MoveToText(c.move), c.text) << c.move;
    EXPECT_EQ(squareName[11], "a1");
    EXPECT_EQ(squareName[88], "h8");
    EXPECT_EQ(squareName[19], "");
    EXPECT_EQ(squareName[0], "");
    // Squares outside the board array name nothing instead of reading beyond the table.
    EXPECT_EQ(SquaresToMoveText(120, -100, 0), "");
}

TEST(MoveTextTest, DecimalText) {
    EXPECT_EQ(IntToString(-150), "-150");
    EXPECT_EQ(IntToString(0), "0");
    // INT32_MIN has no positive counterpart in 32 bits, so negating it as an int32_t before
    // printing would overflow.
    EXPECT_EQ(IntToString(INT32_MIN), "-2147483648");
    // The argument counts as unsigned, so bit 63 adds 2^63 and brings no minus sign.
    EXPECT_EQ(Int64ToString(uint64_t{1} << 63), "9223372036854775808");
    EXPECT_EQ(Int64ToString(UINT64_MAX), "18446744073709551615");
    EXPECT_EQ(Int64ToString(0), "0");
}

TEST(MoveTextTest, PlayMoveTextRecordsTheMove) {
    struct Case {
        const char* fen;
        const char* text;
        PackedMove recorded;
        uint8_t enPassant;
    };
    // E2E4 records e3 (35) when a black pawn on d4 can capture there, but 0 from the start
    // position.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "E2E4", Pack(25, 45, 0x40), 0},
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - -", "E2E4", Pack(25, 45, 0x40), 35},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "E1G1", Pack(15, 17, 0x20), 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "E8C8", Pack(85, 83, 0x20), 0},
        {"k7/4P3/8/8/8/8/8/4K3 w - -", "E7E8Q", Pack(75, 85, 0x41), 0},
        {"3rk3/4P3/8/8/8/8/8/4K3 w - -", "E7D8N", Pack(75, 84, 0xC8), 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "E5D6", Pack(55, 54, 0x50), 0},
        {"4k3/8/8/8/4pP2/8/8/4K3 b - f3", "E4F3", Pack(45, 46, 0x50), 0},
        {"4k3/8/8/8/8/8/8/R3K3 w - -", "A1A8", Pack(11, 81, 0), 0},
    };
    for (const Case& c : cases) {
        SetFen(c.fen);
        const uint8_t side = sideToMove;
        EXPECT_TRUE(PlayMoveText(c.text)) << c.text;
        EXPECT_EQ(historyPly, 1) << c.text;
        // Entry 0 holds the marker written by SetFen, so the first move goes to entry 1.
        EXPECT_EQ(moveHistory[1], c.recorded) << c.text;
        // The key history keeps just the low 32 bits of the 64-bit key.
        EXPECT_EQ(keyHistory[1], static_cast<uint32_t>(hashKey)) << c.text;
        EXPECT_EQ(enPassantByPly[1], c.enPassant) << c.text;
        EXPECT_NE(sideToMove, side) << c.text;
        EXPECT_EQ(board_test::Drift(), "") << c.text;
    }

    // The castling rook moves with the king; the en-passant victim leaves the board.
    SetFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    PlayMoveText("E1G1");
    EXPECT_EQ(board[16], 5);
    EXPECT_EQ(board[18], 0);
    SetFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    PlayMoveText("E5D6");
    EXPECT_EQ(board[64], 2);
    EXPECT_EQ(board[54], 0);
    EXPECT_EQ(side2PawnCount, 0);
}

TEST(MoveTextTest, PlayMoveTextKeepsToTheBoard) {
    // Texts that name no board square, and a full game history, change nothing.
    SetFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    const board_test::Snapshot before = TakeSnapshot();
    for (const char* text : {"", "E2", "E2E", "I2I4", "E9E4", "E0E4", "ZZZZ", "e2e4", "\x7f\x7f\x7f\x7f"}) {
        EXPECT_FALSE(PlayMoveText(text)) << text;
        // Snapshot contains neither historyPly nor sideToMove, so both need their own check.
        EXPECT_EQ(historyPly, 0) << text;
        EXPECT_EQ(sideToMove, 1) << text;
        EXPECT_TRUE(TakeSnapshot() == before) << text;
    }
    // A move is stored at historyPly + 1, which here would be index kGameHistorySize, so it is
    // refused. Starting one lower, it takes index kGameHistorySize - 1 and is accepted.
    historyPly = kGameHistorySize - 1;
    EXPECT_FALSE(PlayMoveText("E2E4"));
    EXPECT_TRUE(TakeSnapshot() == before);
    historyPly = kGameHistorySize - 2;
    EXPECT_TRUE(PlayMoveText("E2E4"));
}

}  // namespace
