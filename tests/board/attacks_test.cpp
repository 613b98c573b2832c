// Attacker codes, threat tests and queen contact tests, each case run for side 1 on its FEN and for
// side 2 on the colour mirror.
#include <gtest/gtest.h>

#include "board/gen_support.h"

using gentest::MirrorSq;
using gentest::Sq;

namespace {

// Mirrors the square in the low eight bits and carries the slider bit over unchanged. Code 0 means
// no attacker, not a square, so it is passed through.
int32_t MirrorCode(int32_t code) { return code == 0 ? 0 : MirrorSq(code & 255) + (code & 256); }

// Both expected codes are written in the squares of the listed FEN, which keeps them comparable by
// eye. They differ in one case, "pawn order", where the two sides scan their pawns in an order
// that is not mirrored.
struct AttackCase {
    const char* name;
    const char* fen;
    const char* square;
    int32_t side1;  // expected code of SquareAttackedBySide1 on the square
    int32_t side2;  // expected code of SquareAttackedBySide2 on the mirrored square, in mirrored squares
};

// Added to the attacker's square when a bishop, rook or queen attacks along a line, even from the
// next square. Squares end at 88, so the bit cannot collide with them: 11 + 256 is 267, and 267 &
// 255 is 11 again.
constexpr int kSlider = 256;

TEST(AttackCodes, FirstAttackerInFixedOrder) {
    // Squares are 10 * rank + file, so a1 is 11 and e5 is 55. Several attackers at once show the
    // order pawn, knight, bishop, rook, queen, king. In the case with all three line pieces, the
    // bishop on g1 (17) reaches d4 (44) in three steps of 9 and is reported, although the rook on
    // d1 and the queen on a4 attack d4 too.
    const AttackCase cases[] = {
        {"pawn before queen", "4k3/8/8/8/3P4/8/8/K3Q3 w - -", "e5", 44, 44},
        {"queen alone marked as slider", "4k3/8/8/8/8/8/8/K3Q3 w - -", "e5", 15 + kSlider, 15 + kSlider},
        // Side 1 looks at s - 9 first (the pawn to the right), side 2 at s + 9 (to the left).
        {"pawn order", "4k3/8/8/8/3P1P2/8/8/K7 w - -", "e5", 46, 44},
        {"knight before bishop", "4k3/8/8/8/8/2N5/B7/K7 w - -", "d5", 33, 33},
        {"bishop blocked by a man", "4k3/8/8/8/8/2n5/8/B3K3 w - -", "e5", 0, 0},
        {"bishop reaches past empty squares", "4k3/8/8/8/8/8/8/B3K3 w - -", "e5", 11 + kSlider, 11 + kSlider},
        // h1 and a5 differ by 33 but share no diagonal: the border stops the line.
        {"no diagonal across the border", "4k3/8/8/8/8/8/8/K6B w - -", "a5", 0, 0},
        // The bishop is blocked by its own queen, which is reported in its own right.
        {"queen between bishop and square", "4k3/8/8/8/8/2Q5/8/B3K3 w - -", "e5", 33 + kSlider, 33 + kSlider},
        {"rook on the file", "4k3/8/8/8/8/8/8/K2R4 w - -", "d7", 14 + kSlider, 14 + kSlider},
        {"rook blocked on the file", "4k3/8/8/3p4/8/8/8/K2R4 w - -", "d7", 0, 0},
        {"bishop before rook before queen", "4k3/8/8/8/Q7/8/8/K2R2B1 w - -", "d4", 17 + kSlider, 17 + kSlider},
        {"knight before king", "4k3/8/8/8/8/2N5/8/K7 w - -", "b1", 33, 33},
        {"king adjacent", "4k3/8/8/8/8/8/8/K7 w - -", "b2", 11, 11},
        {"defended own man", "4k3/8/8/8/8/8/1P6/K7 w - -", "b2", 11, 11},
        {"nothing", "4k3/8/8/8/8/8/8/K7 w - -", "h8", 0, 0},
    };
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(c.name);
        board_test::SetFen(c.fen);
        EXPECT_EQ(SquareAttackedBySide1(Sq(c.square)), c.side1);
        // Replaces the whole position, so the side-1 result has to be read before it.
        board_test::SetFen(board_test::MirrorFen(c.fen));
        EXPECT_EQ(SquareAttackedBySide2(MirrorSq(Sq(c.square))), MirrorCode(c.side2));
    }
}

// The two knights stand on the lowest and highest squares, 11 and 88, the ends of the table's
// range. b3 is 11 + 21, g6 is 88 - 21 and f7 is 88 - 12, all knight jumps; h6 is 88 - 20, which is
// not.
TEST(AttackCodes, KnightTableFromA1AndH8) {
    board_test::SetFen("7N/8/8/8/8/8/8/N3K2k w - -");
    EXPECT_EQ(SquareAttackedBySide1(Sq("b3")), 11);
    EXPECT_EQ(SquareAttackedBySide1(Sq("g6")), 88);
    EXPECT_EQ(SquareAttackedBySide1(Sq("f7")), 88);
    EXPECT_EQ(SquareAttackedBySide1(Sq("h6")), 0);
}

TEST(AttackCodes, VacatedSlotsBelowLiveOnesAreSkipped) {
    board_test::SetFen("4k3/8/8/8/8/2N5/8/B3K3 w - -");
    // As after captures: slot 0 vacated, the live man in slot 1.
    side1KnightList[1] = side1KnightList[0];
    side1KnightList[0] = 0;
    // The length counts slots, not men. Left at 1, it would end the scan at the vacated slot and
    // the knight in slot 1 would not be found.
    side1KnightListLength = 2;
    side1BishopList[1] = side1BishopList[0];
    side1BishopList[0] = 0;
    side1BishopListLength = 2;
    EXPECT_EQ(SquareAttackedBySide1(Sq("d5")), 33);
    // The bishop on a1 is next to b2 and still carries the slider bit. The knight on c3 stands
    // behind b2 on the diagonal and does not attack it.
    EXPECT_EQ(SquareAttackedBySide1(Sq("b2")), 11 + kSlider);

    board_test::SetFen("4k3/8/8/8/8/2n5/8/b3K3 b - -");
    side2KnightList[1] = side2KnightList[0];
    side2KnightList[0] = 0;
    side2KnightListLength = 2;
    EXPECT_EQ(SquareAttackedBySide2(Sq("d5")), 33);
}

// The moved man already stands on `to` in the FEN. `from` therefore serves to tell the line it
// came along, which several cases for rook, bishop and queen depend on.
struct ThreatCase {
    const char* name;
    const char* fen;  // position after the side-1 move
    const char* from;
    const char* to;
    int kind;     // moved piece, 2 pawn .. 7 king
    bool side1;   // MoveCreatesThreatSide1 on the FEN
    bool side2;   // MoveCreatesThreatSide2 on the mirror
};

TEST(MoveCreatesThreat, ListedCases) {
    // The two results differ where the scan order decides. With a knight on d4 (44), side 1 meets
    // the knight on e6 (65) before the rook on c2 (23) and sees no threat. On the mirror the rook
    // is the man further up the board, so side 2 meets it first and reports one. For line pieces
    // the move matters: a rook going from a4 (41) to d4 (44) moved along the rank, so the men on
    // the d-file count and the one on h4 does not.
    const ThreatCase cases[] = {
        {"knight fork on a square a pawn attacks", "4k3/4pq2/3N4/8/8/8/8/4K3 w - -", "c4", "d6", 3, false, false},
        {"knight fork not attacked by a pawn", "4k3/5q2/3N4/8/8/8/8/4K3 w - -", "c4", "d6", 3, true, true},
        // Upward jumps come first for both sides: side 1 meets the knight first, side 2 the rook.
        {"knight sees knight before rook", "4k3/8/4n3/8/3N4/8/2r5/4K3 w - -", "b3", "d4", 3, false, true},
        {"knight attacks lone rook", "4k3/8/8/8/3N4/8/2r5/4K3 w - -", "b3", "d4", 3, true, true},
        {"knight attacks undefended bishop", "4k3/8/8/8/3N4/1b6/8/4K3 w - -", "c2", "d4", 3, true, true},
        {"knight attacks defended bishop", "4k3/8/8/8/p2N4/1b6/8/4K3 w - -", "c2", "d4", 3, false, false},
        {"pawn on bishop, pawn undefended", "4k3/8/8/3b4/4P3/8/8/K7 w - -", "e3", "e4", 2, false, false},
        {"pawn on bishop, pawn defended", "4k3/8/8/3b4/4P3/3P4/8/K7 w - -", "e3", "e4", 2, true, true},
        {"pawn on knight, pawn undefended", "4k3/8/8/3n4/4P3/8/8/K7 w - -", "e3", "e4", 2, true, true},
        {"pawn on rook, pawn undefended", "4k3/8/8/5r2/4P3/8/8/K7 w - -", "e3", "e4", 2, true, true},
        {"pawn with no target", "4k3/8/8/8/4P3/8/8/K7 w - -", "e3", "e4", 2, false, false},
        {"rook along a rank examines its file", "7k/3n4/8/8/3R4/8/8/K7 w - -", "a4", "d4", 5, true, true},
        {"rook ignores the rank it moved along", "4k3/8/8/8/3R3n/8/8/K7 w - -", "a4", "d4", 5, false, false},
        {"rook meets rook", "4k3/3r4/8/8/3R4/8/8/K7 w - -", "a4", "d4", 5, false, false},
        // The + direction (up the board) first for both sides: side 1 meets the rook, side 2 the knight.
        {"rook looks up the file first", "4k3/3r4/8/8/3R4/8/8/K2n4 w - -", "a4", "d4", 5, false, true},
        {"rook on undefended queen", "7k/3q4/8/8/3R4/8/8/K7 w - -", "a4", "d4", 5, true, true},
        {"rook on defended queen, rook defended", "3rk3/3q4/8/8/3R4/8/8/K2R4 w - -", "a4", "d4", 5, true, true},
        {"rook on defended queen, rook undefended", "3rk3/3q4/8/8/3R4/8/8/K7 w - -", "a4", "d4", 5, false, false},
        {"bishop examines the other diagonal", "4k3/8/8/8/3B4/8/5n2/K7 w - -", "h8", "d4", 4, true, true},
        {"bishop ignores the diagonal it moved along", "4k3/6n1/8/8/3B4/8/8/K7 w - -", "a1", "d4", 4, false, false},
        {"bishop meets rook", "4k3/8/8/8/3B4/8/5r2/K7 w - -", "a1", "d4", 4, true, true},
        {"bishop meets bishop", "4k3/8/8/8/3B4/8/5b2/K7 w - -", "a1", "d4", 4, false, false},
        {"queen ignores its diagonal", "8/6n1/8/8/3Q4/8/7k/K7 w - -", "a1", "d4", 6, false, false},
        {"queen sees the file", "7k/3n4/8/8/3Q4/8/8/K7 w - -", "a1", "d4", 6, true, true},
        {"queen looks along the file before the rank", "7k/3n4/8/8/3Q3q/8/8/K7 w - -", "a1", "d4", 6, true, true},
        {"queen sees the other diagonal", "7k/n7/8/8/3Q4/8/8/K7 w - -", "a1", "d4", 6, true, true},
        {"queen neighbour on the line it moved along", "7k/8/8/4n3/3Q4/8/8/K7 w - -", "a1", "d4", 6, true, true},
        {"queen on defended knight", "4k3/3n4/8/8/3Q4/8/8/K7 w - -", "a1", "d4", 6, false, false},
        {"queen meets queen", "7k/3q4/8/8/3Q4/8/8/K7 w - -", "a1", "d4", 6, false, false},
        {"king next to undefended knight", "7k/8/8/8/3n4/4K3/8/8 w - -", "e2", "e3", 7, true, true},
        {"king next to defended knight", "7k/8/8/2p5/3n4/4K3/8/8 w - -", "e2", "e3", 7, false, false},
    };
    for (const ThreatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields not set below stay zero for both calls. The same record is used again for
        // side 2, so from, to and movedPiece must all be overwritten there.
        MoveRecord r{};
        board_test::SetFen(c.fen);
        r.from = static_cast<int8_t>(Sq(c.from));
        r.to = static_cast<int8_t>(Sq(c.to));
        r.movedPiece = static_cast<int8_t>(c.kind);
        // Taken after SetFen and compared after the call, so a list slot or square that the threat
        // test changes and does not restore fails the case.
        const board_test::Snapshot before = board_test::TakeSnapshot();
        EXPECT_EQ(MoveCreatesThreatSide1(r), c.side1);
        EXPECT_TRUE(board_test::TakeSnapshot() == before);

        board_test::SetFen(board_test::MirrorFen(c.fen));
        r.from = static_cast<int8_t>(MirrorSq(Sq(c.from)));
        r.to = static_cast<int8_t>(MirrorSq(Sq(c.to)));
        // Side 2's men have negative codes on the board, so the moved knight is 3 for side 1 and
        // -3 here.
        r.movedPiece = static_cast<int8_t>(-c.kind);
        EXPECT_EQ(MoveCreatesThreatSide2(r), c.side2);
    }
}

// One expected result serves both sides, since none of these cases depends on a scan order.
struct ContactCase {
    const char* name;
    const char* fen;
    const char* target;
    bool safe;
};

TEST(QueenContactIsSafe, ListedCasesLeaveThePositionUnchanged) {
    // The target g7 (77) touches the king on h8. From g1 (17) the queen needs six free steps of
    // 10, from d4 (44) three of 11, while f1 (16) shares no line with it. The two d4 cases differ
    // in the rook on d8: with it, leaving the d-file exposes the king on d1. Without it the queen
    // may go, defended by the knight on e6 (65 + 12).
    const ContactCase cases[] = {
        {"defended, nothing else attacks", "7k/8/5K2/8/8/8/8/6Q1 w - -", "g7", true},
        {"undefended (the queen's slot is cleared)", "7k/8/8/8/8/8/8/K5Q1 w - -", "g7", false},
        {"attacked by another man", "7k/r7/5K2/8/8/8/8/6Q1 w - -", "g7", false},
        {"path blocked", "7k/8/5K2/8/6P1/8/8/6Q1 w - -", "g7", false},
        {"own man on the target", "7k/6P1/5K2/8/8/8/8/6Q1 w - -", "g7", false},
        {"no common line", "7k/8/5K2/8/8/8/8/5Q2 w - -", "g7", false},
        {"queen pinned to its king", "3r3k/8/4N3/8/3Q4/8/8/3K4 w - -", "g7", false},
        {"queen free of the pin", "7k/8/4N3/8/3Q4/8/8/3K4 w - -", "g7", true},
        {"captures a defended-by-king pawn", "7k/6p1/5K2/8/8/8/8/6Q1 w - -", "g7", true},
        // The captured rook leaves its list, so it no longer attacks the own king on a7.
        {"captured checker is off its list", "7k/K5r1/4N3/8/8/8/8/6Q1 w - -", "g7", true},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        board_test::SetFen(c.fen);
        // The undefended and captured-checker cases need men taken off their lists during the
        // call. The snapshot comparison proves that they are put back, whether the answer is true
        // or false.
        board_test::Snapshot before = board_test::TakeSnapshot();
        EXPECT_EQ(QueenContactIsSafeSide1(Sq(c.target)), c.safe);
        EXPECT_TRUE(board_test::TakeSnapshot() == before);

        board_test::SetFen(board_test::MirrorFen(c.fen));
        before = board_test::TakeSnapshot();
        EXPECT_EQ(QueenContactIsSafeSide2(MirrorSq(Sq(c.target))), c.safe);
        EXPECT_TRUE(board_test::TakeSnapshot() == before);
    }
}

TEST(QueenContactIsSafe, OnlyTheFirstQueenSlotCounts) {
    board_test::SetFen("7k/8/5K2/8/8/8/8/6Q1 w - -");
    // Establishes that the contact is accepted with the queen in slot 0, so the later false can
    // only come from the changed list. The queen does not move on the board.
    ASSERT_TRUE(QueenContactIsSafeSide1(Sq("g7")));
    // A promoted queen in slot 1 behind a vacated slot 0 is not used.
    side1QueenList[1] = side1QueenList[0];
    side1QueenList[0] = 0;
    side1QueenListLength = 2;
    const board_test::Snapshot before = board_test::TakeSnapshot();
    EXPECT_FALSE(QueenContactIsSafeSide1(Sq("g7")));
    EXPECT_TRUE(board_test::TakeSnapshot() == before);
}

}  // namespace

namespace {

// The attack test as the from-to tables state it, for comparison with the fast one.
template <int Us>
int32_t ReferenceAttacker(int32_t s) {
    // Side 1's pawns attack upward, so they stand below s, and side 2's stand above it. The offset
    // 9 is tried before 11 for both. With s from 11 to 88 the squares read lie between 0 and 99,
    // and border squares hold 1, which matches neither pawn code.
    constexpr int Sg = Us == 1 ? 1 : -1;
    if (board[s - Sg * 9] == Sg * 2) return s - Sg * 9;
    if (board[s - Sg * 11] == Sg * 2) return s - Sg * 11;
    for (int32_t i = 0; i < KnightListLength<Us>(); ++i) {
        // The table is indexed by from and to, and zero means no jump. A vacated slot reads row 0,
        // which has to be zero for the slot to be passed over.
        if (knightDelta[KnightList<Us>()[i]][s] != 0) return KnightList<Us>()[i];
    }
    // The table gives the step from the man toward s, or 0 when they share no line. The walk
    // checks for s before it looks at the square, so an occupied target still counts as attacked.
    // For a bishop on 11 and s = 55 the step is 11, t runs 22, 33, 44, 55, and the result is 267.
    auto slider = [s](const int32_t* list, int32_t length, int8_t (*direction)[256]) {
        for (int32_t i = 0; i < length; ++i) {
            const int32_t d = direction[list[i]][s];
            if (d == 0) continue;
            int32_t t = list[i] + d;
            while (t != s && board[t] == 0) t += d;
            if (t == s) return list[i] + 256;
        }
        return 0;
    };
    // Each later kind is tried while the code is still 0, which fixes the order among attackers.
    // The king comes last and carries no slider bit.
    int32_t code = slider(BishopList<Us>(), BishopListLength<Us>(), bishopDirection);
    if (code == 0) code = slider(RookList<Us>(), RookListLength<Us>(), rookDirection);
    if (code == 0) code = slider(QueenList<Us>(), QueenListLength<Us>(), queenDirection);
    if (code == 0 && kingDelta[KingSquare<Us>()][s] != 0) code = KingSquare<Us>();
    return code;
}

// Puts a vacated slot (square 0) at a random place of a list that has room for it.
void InsertVacatedSlot(int32_t* list, int32_t& length, int32_t capacity, uint32_t& seed) {
    if (length >= capacity) return;
    seed = seed * 1664525u + 1013904223u;
    // Uses the upper half of the seed because the low bits of such a generator repeat after short
    // cycles. Taking the remainder by length + 1 allows the place after the last man too.
    const int32_t at = static_cast<int32_t>((seed >> 16) % static_cast<uint32_t>(length + 1));
    // Shifts from the end downward so that no man is overwritten before it is copied. With slots
    // 33, 45, 62 and at = 1 the list becomes 33, 0, 45, 62. The order of the men is kept, which
    // matters because the first attacker in the list is reported.
    for (int32_t i = length; i > at; --i) list[i] = list[i - 1];
    list[at] = 0;
    ++length;
}

TEST(AttackCodes, AgreeWithTheFromToTablesOnRandomPositions) {
    // A fixed start makes every run produce the same positions, so a reported round can be
    // repeated. The lambda and InsertVacatedSlot advance this one seed, and adding or removing a
    // draw changes all later rounds.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 16) % n;
    };
    const int8_t kinds[] = {2, 3, 4, 5, 6, 4, 5, 6, 3, 5};
    for (int round = 0; round < 3000; ++round) {
        board_test::InitTablesOnce();
        InitBoardBorder(board);
        int32_t placed = 0;
        const int32_t men = 2 + static_cast<int32_t>(next(24));
        // The limit on tries ends the loop when many draws hit occupied squares or put pawns on
        // forbidden ranks. A round may then hold fewer men than drawn, which the comparison does
        // not mind.
        for (int tries = 0; placed < men && tries < 1000; ++tries) {
            const int32_t s = 10 * (1 + static_cast<int32_t>(next(8))) + 1 + static_cast<int32_t>(next(8));
            if (board[s] != 0) continue;
            // The first two men are the kings, 7 and then -7, so both sides have one before other
            // men are drawn. Later men get a random kind and sign.
            int8_t code = placed < 2 ? 7 : kinds[next(10)];
            // Keeps pawns on ranks 2 to 7, squares 21 to 78.
            if (code == 2 && (s < 21 || s > 78)) continue;
            board[s] = static_cast<int8_t>(placed == 1 || (placed > 1 && next(2)) ? -code : code);
            ++placed;
        }
        RebuildPieceLists();
        // Rounds with more than eight pawns or nine queens (one and eight promotions) on a side
        // are dropped, so fewer than 3000 may be compared.
        if (side1PawnListLength > 8 || side2PawnListLength > 8 || side1QueenListLength > 9 ||
            side2QueenListLength > 9) {
            continue;
        }
        // Has to follow RebuildPieceLists, which sets the lists from the board. The fast test and
        // the reference then read the same lists with gaps, and must agree on which man comes
        // first.
        InsertVacatedSlot(side1KnightList, side1KnightListLength, 10, seed);
        InsertVacatedSlot(side2BishopList, side2BishopListLength, 10, seed);
        InsertVacatedSlot(side1RookList, side1RookListLength, 10, seed);
        InsertVacatedSlot(side2QueenList, side2QueenListLength, 9, seed);
        InsertVacatedSlot(side1QueenList, side1QueenListLength, 9, seed);
        for (int32_t s = 11; s <= 88; ++s) {
            // The range 11 to 88 includes border squares such as 19 and 20. They hold 1, a code no
            // man has, and are left out; occupied squares are compared like empty ones.
            if (board[s] == 1) continue;
            ASSERT_EQ(SquareAttackedBySide1(s), ReferenceAttacker<1>(s)) << "round " << round << " square " << s;
            ASSERT_EQ(SquareAttackedBySide2(s), ReferenceAttacker<2>(s)) << "round " << round << " square " << s;
        }
    }
}

}  // namespace
