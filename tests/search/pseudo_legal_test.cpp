// The pseudo-legality test of hash moves and killers: outside check it accepts exactly the moves
// the generators produce; a table of moves it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "board/gen_support.h"
#include "board/position_setup.h"
#include "board/sides.h"
#include "search/search.h"

namespace {

// Plays through small move trees and compares two answers at the nodes: the set of packed moves
// the generators emit, and what MoveIsPseudoLegal says of a from, to and flags triple. The board,
// historyPly and enPassantByPly are shared globals, so gentest::SetNode sets up a root before it
// is questioned, and a move made on the way down is unmade before the next. Two further tests
// leave the generators out and put hand-picked moves to the same check, as separate fields or
// packed for one side.
const std::vector<std::string> kPositions = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/pP6/8/3pP3/8/7n/P6P/R3K2R w KQkq d6 0 1",
    "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1",
    "r3k2r/8/8/8/4q3/8/8/R3K2R w KQkq - 0 1",  // in check: no castling
};

// The cases below show the bits: 0x40 pawn, 0x80 capture, 0x20 castling, 0x10 en passant, the low
// four promotion. Contradictory mixes such as 0x43 (two promotions) or 0xA0 (castling capture) are
// included because trying only sensible flags would not reveal that a senseless one is accepted.
const uint8_t kFlagUniverse[] = {0x00, 0x40, 0x80, 0xC0, 0xD0, 0x20, 0x41, 0x42, 0x44, 0x48, 0xC1, 0xC2,
                                 0xC4, 0xC8, 0x10, 0x60, 0x43, 0x90, 0xA0, 0x50, 0xE0, 0x01, 0x81};

// The from-square takes bits 0-7, the to-square bits 8-15, the flags the bits above. White
// castling king side, 15 to 17 with 0x20, packs to 0x20110F.
inline PackedMove Packed(int32_t from, int32_t to, uint8_t flags) { return from | to << 8 | flags << 16; }

template <int Us>
std::set<PackedMove> GeneratedMoves(int32_t checker) {
    const auto entries = gentest::Collect([&] { GenerateAllMoves<Us>(checker); });
    std::set<PackedMove> out;
    for (const MoveListEntry& e : entries) out.insert(Packed(e.from, e.to, e.flags));
    return out;
}

// Checks the node, then walks into every legal child down to `depth`.
template <int Us>
void Walk(int32_t depth, const std::string& where, bool converse) {
    constexpr int Opp = Them<Us>;
    const int32_t checker = SquareAttackedBy<Opp>(KingSquare<Us>());
    const std::set<PackedMove> generated = GeneratedMoves<Us>(checker);
    for (const PackedMove m : generated) {
        ASSERT_TRUE(MoveIsPseudoLegal<Us>(m & 0xFF, (m >> 8) & 0xFF, static_cast<uint8_t>(m >> 16)))
            << where << " generated " << MoveToText(m);
    }
    // The converse runs only at nodes where the king is not attacked; in check, only the
    // acceptance of generated moves is tested.
    if (converse && checker == 0) {
        for (int32_t from = 11; from <= 88; ++from) {
            if (Sign<Us> * board[from] < 2) continue;
            // The range takes in numbers that are no board square, such as 0, 19 or 99, so
            // accepting a target off the board fails too. Sixteen men cost 16 * 100 * 23 = 36,800
            // calls at one node.
            for (int32_t to = 0; to < 100; ++to) {
                for (const uint8_t flags : kFlagUniverse) {
                    if (MoveIsPseudoLegal<Us>(from, to, flags)) {
                        ASSERT_TRUE(generated.count(Packed(from, to, flags)))
                            << where << " accepted " << SquaresToMoveText(from, to, flags) << " flags " << int(flags);
                    }
                }
            }
        }
    }
    if (depth == 0) return;
    for (const PackedMove m : generated) {
        MoveRecord r = board_test::RecordFor<Us>(m & 0xFF, (m >> 8) & 0xFF, static_cast<uint8_t>(m >> 16));
        MakeMove<Us>(r);
        // Generated moves may leave the own king attacked; such children are not entered, only
        // unmade.
        if (SquareAttackedBy<Opp>(KingSquare<Us>()) == 0) {
            // A node reads its en-passant square from the entry just below historyPly, so the
            // square is written first and the index raised afterwards. Reversed, the child would
            // see a stale square.
            enPassantByPly[historyPly] = r.newEnPassantSquare;
            historyPly += 1;
            Walk<Opp>(depth - 1, where + " " + MoveToText(m), converse);
            historyPly -= 1;
        }
        UnmakeMove<Us>(r);
        // A fatal assertion leaves only the Walk call it fails in, so callers have to ask. Asking
        // after the unmake lets the board unwind properly on the way out.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(PseudoLegal, AcceptsExactlyTheGeneratedMovesBothColours) {
    InitSquareNames();
    for (const std::string& fen : kPositions) {
        for (const std::string& f : {fen, board_test::MirrorFen(fen)}) {
            const int side = gentest::SetNode(f);
            if (side == 1) {
                // The cheap direction goes two plies deep, the costly converse one. From the
                // initial position that is 1 + 20 + 400 = 421 nodes against 21.
                Walk<1>(2, f, false);
                gentest::SetNode(f);
                Walk<1>(1, f, true);
            } else {
                Walk<2>(2, f, false);
                gentest::SetNode(f);
                Walk<2>(1, f, true);
            }
            if (HasFatalFailure()) return;
        }
    }
}

struct RefusedCase {
    const char* why;
    const char* from;
    const char* to;
    uint8_t flags;
};

// White to move: Ra1 Ke1 Rh1, pawns a2 h2 e5 b7; black Ra8 Ke8 Rh8, pawns a7 d5 (just double
// stepped), knight h3.
const char* kRefusalFen = "r3k2r/pP6/8/3pP3/8/7n/P6P/R3K2R w KQkq d6 0 1";

// Each row breaks a rule of the position above. An en-passant move names the square of the
// captured pawn, not the landing square: e5 to d5 with 0xD0 is the proper form, so h2 to d5 fails
// by its origin and b7 to a7 by its victim.
const RefusedCase kRefused[] = {
    {"empty from-square", "a3", "a4", 0x40},
    {"opponent's man", "a7", "a6", 0x40},
    {"pawn without pawn bit", "a2", "a3", 0x00},
    {"piece with pawn bit", "e1", "d1", 0x40},
    {"double step over a man", "h2", "h4", 0x40},
    {"push onto a man", "h2", "h3", 0x40},
    {"straight capture", "h2", "h3", 0xC0},
    {"diagonal onto an empty square", "a2", "b3", 0xC0},
    {"double step from the 5th rank", "e5", "e7", 0x40},
    {"to the last rank without promotion", "b7", "b8", 0x40},
    {"two promotion bits", "b7", "b8", 0x43},
    {"promotion short of the last rank", "a2", "a3", 0x41},
    {"capture promotion without promotion", "b7", "a8", 0xC0},
    {"capture flag onto an empty square", "a1", "d1", 0x80},
    {"quiet move onto a man", "a1", "a8", 0x00},
    {"capture of an own man", "a1", "a2", 0x80},
    {"rook through a man", "a1", "a3", 0x00},
    {"rook capture through a man", "h1", "h3", 0x80},
    {"bishop move by a rook", "a1", "b2", 0x00},
    {"king two squares without castling", "e1", "g1", 0x00},
    {"castling with a capture bit", "e1", "g1", 0xA0},
    {"castling to a wrong square", "e1", "f1", 0x20},
    {"castling by a rook", "h1", "f1", 0x20},
    {"en passant without pawn bit", "e5", "d5", 0x90},
    {"en passant from afar", "h2", "d5", 0xD0},
    {"en passant onto the wrong pawn", "b7", "a7", 0xD0},
    {"en-passant flag on a king", "e1", "d1", 0x10},
    {"same square", "a1", "a1", 0x00},
};

TEST(PseudoLegal, RefusesMovesThatCannotBeMadeHere) {
    InitSquareNames();
    gentest::SetNode(kRefusalFen);
    for (const RefusedCase& c : kRefused) {
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the reason
        // text tells which rule was missed.
        EXPECT_FALSE(MoveIsPseudoLegal<1>(gentest::Sq(c.from), gentest::Sq(c.to), c.flags))
            << c.why << ": " << c.from << c.to;
    }
    // Off the board and the packed forms of no move.
    EXPECT_FALSE(MoveIsPseudoLegal<1>(0, 31, 0));
    EXPECT_FALSE(MoveIsPseudoLegal<1>(21, 99, 0));
    EXPECT_FALSE(MoveIsPseudoLegal<1>(-1, -1, 0xFF));
    // These packed values can stand in a move slot without being a move: -1 marks "no move" in the
    // principal variation table, and 0 is what cleared killer arrays give.
    EXPECT_FALSE(MoveIsPseudoLegalSide1(-1));
    EXPECT_FALSE(MoveIsPseudoLegalSide1(0));
    EXPECT_FALSE(MoveIsPseudoLegalSide1(kHistoryMarker));

    // The same moves pass where the position allows them.
    EXPECT_TRUE(MoveIsPseudoLegal<1>(gentest::Sq("e5"), gentest::Sq("d5"), 0xD0));
    EXPECT_TRUE(MoveIsPseudoLegal<1>(gentest::Sq("b7"), gentest::Sq("b8"), 0x41));
    EXPECT_TRUE(MoveIsPseudoLegal<1>(gentest::Sq("b7"), gentest::Sq("a8"), 0xC8));
    // Accepted although the knight on h3 attacks g1: only the king's own square and the crossed
    // one count here.
    EXPECT_TRUE(MoveIsPseudoLegalSide1(Packed(15, 17, 0x20)));
    EXPECT_TRUE(MoveIsPseudoLegalSide1(Packed(15, 13, 0x20)));
    // White is to move in this position, yet side 2 can be asked as well. The pawn on b7 attacks
    // c8, the destination of the queen-side move, which again does not matter.
    EXPECT_TRUE(MoveIsPseudoLegalSide2(Packed(85, 87, 0x20)));
    EXPECT_TRUE(MoveIsPseudoLegalSide2(Packed(85, 83, 0x20)));
}

// The king's move stands for castling: 15 to 17 or 13 for White, 85 to 87 or 83 for Black. A rook
// on f2 forbids the king side by attacking f1, while one on b2 leaves the queen side open, since
// the king never crosses b1; that square only has to be empty.
TEST(PseudoLegal, CastlingConditionsOfBothSides) {
    const struct {
        const char* why;
        const char* fen;
        PackedMove move;
        bool expected;
    } cases[] = {
        {"king side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Packed(15, 17, 0x20), true},
        {"right spent", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", Packed(15, 17, 0x20), false},
        {"crossed square attacked", "r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", Packed(15, 17, 0x20), false},
        {"destination attacked is left to the make", "r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1",
         Packed(15, 17, 0x20), true},
        {"in check", "r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1", Packed(15, 17, 0x20), false},
        {"rook gone", "r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", Packed(15, 17, 0x20), false},
        {"queen side b1 occupied", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", Packed(15, 13, 0x20), false},
        {"queen side b1 attacked is fine", "r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1", Packed(15, 13, 0x20), true},
        {"queen side d1 attacked", "r3k2r/8/8/8/8/8/3r4/R3K2R w KQkq - 0 1", Packed(15, 13, 0x20), false},
        {"black king side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", Packed(85, 87, 0x20), true},
        {"black right spent", "r3k2r/8/8/8/8/8/8/R3K2R b KQq - 0 1", Packed(85, 87, 0x20), false},
        {"black f8 attacked", "r3k2r/8/8/8/8/8/8/R3KR2 b KQkq - 0 1", Packed(85, 87, 0x20), false},
        {"black queen side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", Packed(85, 83, 0x20), true},
        {"black queen side d8 attacked", "r3k2r/8/8/8/8/8/8/R2RK2R b KQkq - 0 1", Packed(85, 83, 0x20), false},
    };
    for (const auto& c : cases) {
        const int side = gentest::SetNode(c.fen);
        const bool result = side == 1 ? MoveIsPseudoLegalSide1(c.move) : MoveIsPseudoLegalSide2(c.move);
        EXPECT_EQ(result, c.expected) << c.why;
    }
}

}  // namespace
