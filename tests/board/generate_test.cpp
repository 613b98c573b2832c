// Generation order, entry fields and exchange scores of the capture, quiet, castling and evasion
// generators, and a legality cross-check against stockfish's move lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/gen_support.h"
#include "support/uci_driver.h"

using gentest::Collect;
using gentest::MirrorSq;
using gentest::SetNode;
using gentest::Sq;
using gentest::Texts;
using gentest::Words;

namespace {

// Selects which generator Generate runs. The two evasion kinds need a position in which the side
// to move is in check, because their generators take the checker as an argument; the other three
// take none.
enum class Gen { kCaptures, kQuiet, kCastling, kCaptureEvasions, kQuietEvasions };

// Runs one generator for the side to move of the current position.
std::vector<MoveListEntry> Generate(Gen gen) {
    // The side is read from the position that SetNode or SetFen left behind, so one call serves a
    // position and its colour mirror without a side argument.
    const bool one = sideToMove == 1;
    // Asks whether the side to move has its own king attacked, before anything is generated. The
    // result is used by the evasion cases alone: the capture evasions receive its low eight bits,
    // the quiet evasions the whole value.
    const int32_t checker = one ? SquareAttackedBySide2(side1KingSquare) : SquareAttackedBySide1(side2KingSquare);
    return Collect([&] {
        switch (gen) {
            case Gen::kCaptures: one ? GenerateCapturesSide1() : GenerateCapturesSide2(); break;
            case Gen::kQuiet: one ? GenerateQuietMovesSide1() : GenerateQuietMovesSide2(); break;
            case Gen::kCastling: one ? GenerateCastlingSide1() : GenerateCastlingSide2(); break;
            case Gen::kCaptureEvasions:
                one ? GenerateCaptureEvasionsSide1(checker & 255) : GenerateCaptureEvasionsSide2(checker & 255);
                break;
            case Gen::kQuietEvasions:
                one ? GenerateQuietEvasionsSide1(checker) : GenerateQuietEvasionsSide2(checker);
                break;
        }
    });
}

// Turns a side 1 move text into the mirrored side 2 text by flipping both rank digits: '1' becomes
// '9' - 1 = '8', so e1g1 turns into e8g8. Files and a promotion letter at index 4 stay as they
// are. The text must hold at least four characters.
std::string MirrorText(const std::string& text) {
    std::string out = text;
    out[1] = static_cast<char>('9' - (text[1] - '0'));
    out[3] = static_cast<char>('9' - (text[3] - '0'));
    return out;
}

// One position, one generator and the exact list it must append. An empty moves string splits into
// no words, so it demands that the generator appends nothing.
struct OrderCase {
    const char* name;
    const char* fen;
    Gen gen;
    const char* moves;  // in generation order
};

// Compares ordered lists, so a generator that finds the right moves in another sequence fails. The
// lists are not filtered for legality: with the rook checking from e8, e1e2 is expected among the
// quiet evasions although the king would still stand on the rook's file.
TEST(GenerationOrder, Fixtures) {
    // The slider rows pin the direction order. From d4 (44) the queen goes first to c5 (+9), then
    // e5 (+11), e3 (-9) and c3 (-11), and after these diagonals to d5 (+10), e4 (+1), d3 (-10) and
    // c4 (-1). Each ray is finished before the next starts. King steps run +11, +10, +9, +1, -1,
    // -9, -10, -11, and steps off the board or onto unsuitable squares drop out.
    const OrderCase cases[] = {
        {"start position quiet moves, side 1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", Gen::kQuiet,
         "a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 b1c3 b1a3 g1h3 g1f3"},
        // Knights keep the upward-first order for side 2, so a6 comes before c6.
        {"start position quiet moves, side 2", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", Gen::kQuiet,
         "a7a6 a7a5 b7b6 b7b5 c7c6 c7c5 d7d6 d7d5 e7e6 e7e5 f7f6 f7f5 g7g6 g7g5 h7h6 h7h5 b8a6 b8c6 g8f6 g8h6"},
        {"start position captures", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", Gen::kCaptures, ""},
        {"start position castling", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", Gen::kCastling, ""},
        {"b7 promotions, side 1", "r1r1k3/1P6/8/8/8/8/8/4K3 w - -", Gen::kCaptures,
         "b7c8q b7c8r b7c8b b7c8n b7a8q b7a8r b7a8b b7a8n b7b8q b7b8r b7b8b b7b8n"},
        // Side 2 takes toward s - 11 first: a1 before c1.
        {"b2 promotions, side 2", "4k3/8/8/8/8/8/1p6/R1R1K3 b - -", Gen::kCaptures,
         "b2a1q b2a1r b2a1b b2a1n b2c1q b2c1r b2c1b b2c1n b2b1q b2b1r b2b1b b2b1n"},
        {"en passant from both sides, side 1", "4k3/8/8/3PpP2/8/8/8/4K3 w - e6", Gen::kCaptures, "d5e6 f5e6"},
        {"en passant from both sides, side 2", "4k3/8/8/8/3pPp2/8/8/4K3 b - e3", Gen::kCaptures, "d4e3 f4e3"},
        {"knight on h8 jumps down only", "4k2N/5p2/6p1/8/8/8/8/4K3 w - -", Gen::kCaptures, "h8g6 h8f7"},
        {"knight on a1 jumps up only", "4k3/8/8/8/8/1p6/2p5/N3K3 w - -", Gen::kCaptures, "a1b3 a1c2"},
        {"slider takes only the nearer man", "4k3/8/8/8/8/8/8/Q1rn1K2 w - -", Gen::kCaptures, "a1c1"},
        {"pawn capture order, side 1", "4k3/8/8/2n1n3/3P4/8/8/4K3 w - -", Gen::kCaptures, "d4e5 d4c5"},
        {"king captures in neighbour order", "4k3/8/8/8/8/3ppp2/3pKp2/3nnn2 w - -", Gen::kCaptures,
         "e2f3 e2e3 e2d3 e2f2 e2d2 e2f1 e2e1 e2d1"},
        {"pawn blocked on e3", "4k3/8/8/8/8/4n3/4P3/K7 w - -", Gen::kQuiet, "a1b2 a1a2 a1b1"},
        {"pawn blocked on e4", "4k3/8/8/8/4n3/8/4P3/K7 w - -", Gen::kQuiet, "e2e3 a1b2 a1a2 a1b1"},
        {"pawn on rank 7 has no quiet move", "4k3/1P6/8/8/8/8/8/K7 w - -", Gen::kQuiet, "a1b2 a1a2 a1b1"},
        {"bishop directions", "4k3/8/8/8/8/8/8/2B1K3 w - -", Gen::kQuiet,
         "c1b2 c1a3 c1d2 c1e3 c1f4 c1g5 c1h6 e1f2 e1e2 e1d2 e1f1 e1d1"},
        {"queen directions", "4k3/8/8/8/3Q4/8/8/K7 w - -", Gen::kQuiet,
         "d4c5 d4b6 d4a7 d4e5 d4f6 d4g7 d4h8 d4e3 d4f2 d4g1 d4c3 d4b2 d4d5 d4d6 d4d7 d4d8 d4e4 d4f4 d4g4 d4h4 "
         "d4d3 d4d2 d4d1 d4c4 d4b4 d4a4 a1b2 a1a2 a1b1"},
        // The same directions for side 2: +9 (toward a8) first.
        {"queen directions, side 2", "k7/8/8/3q4/8/8/8/4K3 b - -", Gen::kQuiet,
         "d5c6 d5b7 d5e6 d5f7 d5g8 d5e4 d5f3 d5g2 d5h1 d5c4 d5b3 d5a2 d5d6 d5d7 d5d8 d5e5 d5f5 d5g5 d5h5 "
         "d5d4 d5d3 d5d2 d5d1 d5c5 d5b5 d5a5 a8b8 a8b7 a8a7"},
        {"rook directions", "4k3/8/8/8/8/8/8/R3K3 w - -", Gen::kQuiet,
         "a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 a1c1 a1d1 e1f2 e1e2 e1d2 e1f1 e1d1"},
        {"evasions: quiet order with the rook on e8", "4r2k/8/8/1B6/8/2N5/8/4K3 w - -", Gen::kQuietEvasions,
         "c3e4 c3e2 b5e2 e1f2 e1e2 e1d2 e1f1 e1d1"},
        // Knight jumps upward first for side 2 as well: e7 before e5.
        {"evasions: quiet order with the rook on e1", "4k3/8/2n5/8/1b6/8/8/4R2K b - -", Gen::kQuietEvasions,
         "c6e7 c6e5 b4e7 e8f8 e8d8 e8f7 e8e7 e8d7"},
        {"evasions: capturing the rook on e8", "4r2k/8/8/1B6/8/2N5/8/4K3 w - -", Gen::kCaptureEvasions, "b5e8"},
        {"evasions: knight check has no interpositions", "4k3/8/8/8/8/3n4/8/4K3 w - -", Gen::kQuietEvasions,
         "e1f2 e1e2 e1d2 e1f1 e1d1"},
        {"evasions: pawn capture, king capture, then en passant", "4k3/8/8/3pP3/2P1K3/8/8/8 w - d6",
         Gen::kCaptureEvasions, "c4d5 e4d5 e5d6"},
        {"evasions: king steps after a pawn check", "4k3/8/8/3pP3/2P1K3/8/8/8 w - d6", Gen::kQuietEvasions,
         "e4f5 e4f4 e4d4 e4f3 e4e3 e4d3"},
        // Takers from q - 9 first for side 1 and from q + 9 first for side 2: toward h, then toward a.
        {"evasions: two pawns take the checker, side 1", "4k3/8/8/3n4/2P1P3/4K3/8/8 w - -", Gen::kCaptureEvasions,
         "e4d5 c4d5"},
        {"evasions: two pawns take the checker, side 2", "8/8/4k3/2p1p3/3N4/8/8/4K3 b - -", Gen::kCaptureEvasions,
         "c5d4 e5d4"},
        {"evasions: checker on rank 8 taken with promotions", "3rk3/4P3/8/8/8/8/8/3K4 w - -",
         Gen::kCaptureEvasions, "e7d8q e7d8r e7d8b e7d8n"},
        {"evasions: king takes a man that is not the checker", "4k3/8/8/8/8/8/3n4/r3K3 w - -",
         Gen::kCaptureEvasions, "e1d2"},
        {"evasions: single and double pushes onto the line", "4k3/8/8/8/K6r/3P4/4P3/8 w - -",
         Gen::kQuietEvasions, "e2e4 d3d4 a4b5 a4a5 a4b4 a4b3 a4a3"},
        {"evasions: promotion pushes onto the line", "K6r/2P5/8/8/8/8/8/4k3 w - -", Gen::kQuietEvasions,
         "c7c8q c7c8r c7c8b c7c8n a8b8 a8b7 a8a7"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetNode(c.fen);
        EXPECT_EQ(Texts(Generate(c.gen)), Words(c.moves));
        // Collect puts the top back to where it stood, so zero here also shows that the generator
        // started on an empty list.
        EXPECT_EQ(moveListTop, 0);
    }
}

// The moves are written for side 1 only; the test derives side 2's expectation from them by
// mirroring.
struct CastlingCase {
    const char* name;
    const char* fen;
    const char* moves;
};

// Pins what the castling generator tests and what it leaves for later. The square the king crosses
// (f1 or d1) must not be attacked, all squares between king and rook must be empty, and the corner
// must hold a rook. An attack on g1 or c1 does not suppress the move; the king test after the make
// has to reject it. The king-side move comes first when both exist.
TEST(GenerationOrder, CastlingRulesBothSides) {
    const CastlingCase cases[] = {
        {"both sides free", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1 e1c1"},
        {"f1 attacked", "r3kr2/8/8/8/8/8/8/R3K2R w KQq -", "e1c1"},
        {"f1 and d1 attacked", "r2rkr2/8/8/8/8/8/8/R3K2R w KQ -", ""},
        {"b1 attacked does not matter", "r3k2r/7b/8/8/8/8/8/R3K2R w KQkq -", "e1g1 e1c1"},
        {"c1 attacked does not matter", "r1r1k2r/8/8/8/8/8/8/R3K2R w KQk -", "e1g1 e1c1"},
        {"g1 attacked is left to the legality test", "r3k1r1/8/8/8/8/8/8/R3K2R w KQq -", "e1g1 e1c1"},
        {"b1 occupied", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq -", "e1g1"},
        {"g1 occupied", "r3k2r/8/8/8/8/8/8/R3K1NR w KQkq -", "e1c1"},
        {"king-side right spent", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq -", "e1c1"},
        {"right held without its rook", "r3k2r/8/8/8/8/8/8/R3K3 w KQkq -", "e1c1"},
        {"corner holds a knight", "r3k2r/8/8/8/8/8/8/R3K2N w KQkq -", "e1c1"},
        {"king off e1", "r3k2r/8/8/8/8/8/8/R4K1R w KQkq -", ""},
    };
    for (const CastlingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetNode(c.fen);
        const std::vector<MoveListEntry> side1 = Generate(Gen::kCastling);
        EXPECT_EQ(Texts(side1), Words(c.moves));
        for (const MoveListEntry& e : side1) {
            // Equality rather than a bit test, so a castling entry may carry no capture or pawn
            // bit. The king has a single slot, 0, and -2 stands for a move without a victim.
            EXPECT_EQ(e.flags, kFlagCastling);
            EXPECT_EQ(e.moverIndex, 0);
            EXPECT_EQ(e.victimIndex, -2);
        }
        // The mirrored position has side 2 to move, which makes Generate take the side 2 branch.
        // The mirrored texts keep their order, so king-side must come first here as well: e8g8
        // before e8c8.
        SetNode(board_test::MirrorFen(c.fen));
        std::vector<std::string> mirrored;
        for (const std::string& m : Words(c.moves)) mirrored.push_back(MirrorText(m));
        EXPECT_EQ(Texts(Generate(Gen::kCastling)), mirrored);
    }
}

// Checks the fields behind the move text: the mover's list slot, the victim marker, the flags and
// the score, for quiet moves, promotions and en passant in turn.
TEST(GenerationFields, EntriesCarrySlotsFlagsAndScores) {
    // Gives every from-to pair its own value, so a quiet score shows which cell was read. For a2a3
    // (21 to 31) that is 21031; swapped indices would give 31021.
    for (int from = 0; from < 89; ++from) {
        for (int to = 0; to < 128; ++to) historyTable[from][to] = 1000 * from + to;
    }
    SetNode("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    const std::vector<MoveListEntry> quiet = Generate(Gen::kQuiet);
    // Fatal on a mismatch, because the expectations below depend on the position of an entry in
    // the list, not on its move.
    ASSERT_EQ(quiet.size(), 20u);
    for (size_t i = 0; i < quiet.size(); ++i) {
        const MoveListEntry& e = quiet[i];
        EXPECT_EQ(e.score, 1000 * e.from + e.to);
        EXPECT_EQ(e.victimIndex, -2);
        EXPECT_EQ(e.mark, 2);
        // The first 16 entries are two pushes for each pawn, so i / 2 is the slot: entry 5 is c2c4
        // and belongs to slot 2. Entries 16 to 19 are two jumps for each knight, so entry 18,
        // g1h3, belongs to slot 1.
        if (i < 16) {
            EXPECT_EQ(e.flags, kFlagPawnMove);
            EXPECT_EQ(e.moverIndex, static_cast<int8_t>(i / 2));  // pawn slots a2 = 0 .. h2 = 7
        } else {
            EXPECT_EQ(e.flags, 0);
            EXPECT_EQ(e.moverIndex, static_cast<int8_t>((i - 16) / 2));  // b1 = 0, g1 = 1
        }
    }

    SetNode("r1r1k3/1P6/8/8/8/8/8/4K3 w - -");
    const std::vector<MoveListEntry> promotions = Generate(Gen::kCaptures);
    ASSERT_EQ(promotions.size(), 12u);
    const uint8_t promo[4] = {kFlagPromoteQueen, kFlagPromoteRook, kFlagPromoteBishop, kFlagPromoteKnight};
    // What the pawn gains by promoting, the new piece's value less the pawn's 100: 975 - 100 = 875
    // for a queen, then 500, 325 and 324 less 100.
    const int32_t gain[4] = {875, 400, 225, 224};
    for (size_t i = 0; i < 12; ++i) {
        const MoveListEntry& e = promotions[i];
        // The twelve entries are four on c8, four on a8 and four pushes to b8. Within each group i
        // % 4 follows the order queen, rook, bishop, knight.
        const bool capture = i < 8;
        EXPECT_EQ(e.flags, (capture ? kFlagCapture : 0) | kFlagPawnMove | promo[i % 4]);
        // A capture is generated with -1, meaning the victim's slot is still to be looked up;
        // CrossCheck does that before it makes the move. A push has no victim and gets -2.
        EXPECT_EQ(e.victimIndex, capture ? -1 : -2);
        EXPECT_EQ(e.moverIndex, 0);
        // Taking a rook and queening scores 16 * (500 + 875) - 100 = 21900, a queening push 16 *
        // 875 - 100 = 13900. The push keeps the full factor 16 even though both rooks attack b8.
        EXPECT_EQ(e.score, 16 * ((capture ? 500 : 0) + gain[i % 4]) - 100);
    }

    SetNode("4k3/8/8/3PpP2/8/8/8/4K3 w - e6");
    const std::vector<MoveListEntry> ep = Generate(Gen::kCaptures);
    ASSERT_EQ(ep.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // An en passant entry stores the victim's square e5, not the landing square e6, while its
        // move text still reads d5e6. Code that uses the field as a landing square would be wrong
        // for this one kind of move.
        EXPECT_EQ(ep[i].to, Sq("e5"));
        EXPECT_EQ(ep[i].flags, kFlagCapture | kFlagPawnMove | kFlagEnPassant);
        EXPECT_EQ(ep[i].moverIndex, static_cast<int8_t>(i));
        EXPECT_EQ(ep[i].victimIndex, -1);
        EXPECT_EQ(ep[i].score, 1500);
    }
    // The table is global, so the made-up values are cleared before another test in the same
    // process generates quiet moves and reads scores from it.
    for (auto& row : historyTable) {
        for (int32_t& v : row) v = 0;
    }
}

// A single entry to be scored, with squares and flags given from side 1's view. In the flag values
// 0x80 marks a capture and 0x40 a pawn move, so 0xC1 is a capturing pawn that promotes to a queen.
struct ScoreCase {
    const char* name;
    const char* fen;
    const char* from;
    const char* to;
    uint8_t flags;
    int32_t score;
};

// The captures follow two formulas. An undefended victim, or one worth more than its taker, scores
// 16 * victim - taker: knight takes bishop is 16 * 325 - 324 = 4876. A defended victim worth less
// scores victim - taker: bishop takes knight is 324 - 325 = -1, queen takes pawn 100 - 975 = -875.
// A promotion's gain is added to the victim before multiplying, so the largest case is 16 * (975 +
// 875) - 100 = 29500.
TEST(ExchangeScore, ListedExamplesBothSides) {
    const ScoreCase cases[] = {
        {"pawn takes queen", "4k3/8/8/3q4/4P3/8/8/4K3 w - -", "e4", "d5", 0xC0, 15500},
        {"knight takes defended bishop", "4k3/8/4p3/3b4/8/4N3/8/4K3 w - -", "e3", "d5", 0x80, 4876},
        {"bishop takes undefended knight", "4k3/8/8/8/3n4/8/8/B3K3 w - -", "a1", "d4", 0x80, 4859},
        {"bishop takes defended knight", "4k3/8/8/4p3/3n4/8/8/B3K3 w - -", "a1", "d4", 0x80, -1},
        {"queen takes defended pawn", "4k3/8/8/4p3/3p4/8/8/3QK3 w - -", "d1", "d4", 0x80, -875},
        {"king takes undefended pawn", "4k3/8/8/8/8/8/3p4/4K3 w - -", "e1", "d2", 0x80, 600},
        {"rook takes defended knight", "4k3/8/8/4p3/3n4/8/8/3RK3 w - -", "d1", "d4", 0x80, -176},
        {"rook takes undefended knight", "4k3/8/8/8/3n4/8/8/3RK3 w - -", "d1", "d4", 0x80, 4684},
        {"en passant", "4k3/8/8/3Pp3/8/8/8/4K3 w - e6", "d5", "e5", 0xD0, 1500},
        {"queen promotion push", "4k3/1P6/8/8/8/8/8/4K3 w - -", "b7", "b8", 0x41, 16 * 875 - 100},
        {"knight promotion push", "4k3/1P6/8/8/8/8/8/4K3 w - -", "b7", "b8", 0x48, 16 * 224 - 100},
        {"largest: pawn takes queen, promotes to queen", "q3k3/1P6/8/8/8/8/8/4K3 w - -", "b7", "a8", 0xC1, 29500},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetNode(c.fen);
        // Calls the scoring function directly, without a generator. The slots 3 and -1 are
        // arbitrary and need not fit the position: the checks below only require them to arrive in
        // the entry unchanged, even for a promotion push.
        const std::vector<MoveListEntry> one =
            Collect([&] { AddScoredMoveSide1(Sq(c.from), Sq(c.to), c.flags, 3, -1); });
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].score, c.score);
        EXPECT_EQ(one[0].from, Sq(c.from));
        EXPECT_EQ(one[0].to, Sq(c.to));
        EXPECT_EQ(one[0].flags, c.flags);
        EXPECT_EQ(one[0].moverIndex, 3);
        EXPECT_EQ(one[0].victimIndex, -1);
        EXPECT_EQ(one[0].mark, 2);

        // The same exchange with colours swapped must give the same number, since a score is
        // counted from the mover's side and not signed by colour. MirrorSq sends e4 (45) to e5
        // (55).
        SetNode(board_test::MirrorFen(c.fen));
        const std::vector<MoveListEntry> two =
            Collect([&] { AddScoredMoveSide2(MirrorSq(Sq(c.from)), MirrorSq(Sq(c.to)), c.flags, 3, -1); });
        ASSERT_EQ(two.size(), 1u);
        EXPECT_EQ(two[0].score, c.score);
    }
}

// ---- Legality cross-check against stockfish ----

std::string ToFen(int side) {
    // Rebuilds the text from the live globals, not from the root's FEN, so stockfish is asked
    // about the position the engine really holds after its own makes.
    std::string fen;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int8_t code = board[10 * rank + file];
            if (code == 0) {
                ++empty;
                continue;
            }
            // A run of empty squares is written when a man ends it, and once more after the last
            // file. Without the second write a rank ending in empty squares would be too short.
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            // The piece code is the index: 2 gives P and 7 gives K, with the sign removed for side
            // 2. Adding 32 turns an ASCII capital into its small letter.
            const char letter = " .PNBRQK"[code > 0 ? code : -code];
            fen += code > 0 ? letter : static_cast<char>(letter + 32);
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank > 1) fen += '/';
    }
    fen += side == 1 ? " w " : " b ";
    std::string rights;
    // A right counts as held while its counter is zero, and it is written only if king and rook
    // also stand at home. The castling fixtures ask the same of the generator, which offers no
    // move toward an empty corner.
    if (side1KingSideCastleCount == 0 && board[15] == 7 && board[18] == 5) rights += 'K';
    if (side1QueenSideCastleCount == 0 && board[15] == 7 && board[11] == 5) rights += 'Q';
    if (side2KingSideCastleCount == 0 && board[85] == -7 && board[88] == -5) rights += 'k';
    if (side2QueenSideCastleCount == 0 && board[85] == -7 && board[81] == -5) rights += 'q';
    fen += rights.empty() ? "-" : rights;
    // Reads the slot the generators read, one below historyPly. Zero means that no en passant is
    // on offer.
    const int32_t ep = enPassantByPly[historyPly - 1];
    fen += ' ';
    fen += ep == 0 ? std::string("-") : squareName[ep];
    fen += " 0 1";
    return fen;
}

// Perft at depth 1 prints one line for each legal move, such as "e2e4: 1" or "b7b8q: 1". A colon
// at index 4 or 5 picks these out and drops the closing "Nodes searched" line. The result is
// sorted because the two engines list moves in different orders.
std::vector<std::string> StockfishMoves(UciDriver& stockfish, const std::string& fen) {
    stockfish.Send("position fen " + fen);
    stockfish.Send("go perft 1");
    std::vector<std::string> moves;
    for (const std::string& line : stockfish.ReadUntil("Nodes searched")) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos && colon >= 4 && colon <= 5) moves.push_back(line.substr(0, colon));
    }
    std::sort(moves.begin(), moves.end());
    return moves;
}

// An entry's fields agree with the board it was generated on.
template <int Us>
void ExpectEntrySound(const MoveListEntry& e) {
    // Multiplying a piece code by this sign makes the mover's own men positive, so one set of
    // comparisons serves both sides.
    constexpr int Sg = Us == 1 ? 1 : -1;
    const int8_t mover = board[e.from];
    // Rejects an empty square, the border code 1 and an enemy man. It must be fatal: the code is
    // used below as an index into the piece lists, and a smaller value would reach outside the
    // array.
    ASSERT_GE(mover * Sg, 2) << gentest::Text(e);
    EXPECT_EQ(e.mark, 2);
    const bool capture = (e.flags & kFlagCapture) != 0;
    EXPECT_EQ(e.victimIndex, capture ? -1 : -2) << gentest::Text(e);
    if (capture) {
        // This holds for en passant too, because the entry's target is the square of the pawn
        // being taken.
        EXPECT_LE(board[e.to] * Sg, -2) << gentest::Text(e);
    } else {
        EXPECT_EQ(board[e.to], 0) << gentest::Text(e);
    }
    EXPECT_EQ((e.flags & kFlagPawnMove) != 0, mover * Sg == 2) << gentest::Text(e);
    // Ordered by piece code, so code - 2 selects the list: pawn 2 gives index 0, queen 6 gives
    // index 4. The king's 7 would run past the end and is handled apart.
    const int32_t* lists[5] = {PawnList<Us>(), KnightList<Us>(), BishopList<Us>(), RookList<Us>(), QueenList<Us>()};
    if (mover * Sg == 7) {
        EXPECT_EQ(e.moverIndex, 0);
    } else {
        EXPECT_EQ(lists[mover * Sg - 2][e.moverIndex], e.from) << gentest::Text(e);
    }
}

// Compares the legal moves of the current position with stockfish's, then does the same in every
// position one legal move away while plies remain.
template <int Us>
void CrossCheck(UciDriver& stockfish, int plies, int& positions) {
    constexpr int Them = 3 - Us;
    const std::string fen = ToFen(Us);
    SCOPED_TRACE(fen);
    const int32_t checker = SquareAttackedBy<Them>(KingSquare<Us>());
    // The move list works as a stack. Entries below this mark belong to the callers, which are
    // still looping over them; the deeper calls append above and reset the top when they finish.
    const int32_t first = moveListTop;
    GenerateAllMoves<Us>(checker);
    const int32_t last = moveListTop;
    std::vector<std::string> legal;
    MoveRecord r{};
    // Done once, before the first make. Each unmake brings the node back, so one record serves the
    // whole loop and only the move fields are replaced.
    SaveNodeFields(r, 1);
    for (int32_t i = first; i < last; ++i) {
        const MoveListEntry e = moveList[i];
        ExpectEntrySound<Us>(e);
        r.from = e.from;
        r.to = e.to;
        r.flags = e.flags;
        r.moverIndex = e.moverIndex;
        // The slot must be found before the make, while the victim still stands on the board. For
        // en passant the target is the victim's own square, so the same lookup finds the pawn.
        r.victimIndex = e.victimIndex == -1 ? static_cast<int8_t>(FindPieceIndex<Them>(e.to)) : e.victimIndex;
        MakeMove<Us>(r);
        // The king's square is read again after the make, since the king may be the man that
        // moved. Moves that leave it attacked are dropped here but still unmade below.
        if (SquareAttackedBy<Them>(KingSquare<Us>()) == 0) {
            legal.push_back(gentest::Text(e));
            if (plies > 1) {
                // The child reads its en-passant square at historyPly - 1, so the value is stored
                // first and the counter raised afterwards.
                enPassantByPly[historyPly] = r.newEnPassantSquare;
                ++historyPly;
                CrossCheck<Them>(stockfish, plies - 1, positions);
                --historyPly;
            }
        }
        UnmakeMove<Us>(r);
    }
    moveListTop = first;
    std::vector<std::string> sorted = legal;
    std::sort(sorted.begin(), sorted.end());
    // Duplicates are neighbours only after sorting. This check names the cause, where the
    // comparison below would just show two unequal lists.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a move generated twice";
    EXPECT_EQ(sorted, StockfishMoves(stockfish, fen));
    ++positions;
}

// Needs an installed stockfish and is skipped without one.
TEST(Legality, GeneratedMovesThatPassTheKingTestAreStockfishsLegalMoves) {
    const char* kStockfish = "/usr/games/stockfish";
    if (access(kStockfish, X_OK) != 0) GTEST_SKIP() << "stockfish not installed";
    // The roots include a mate (queen on f7 guarded from c4) and a stalemate (queen f7 and king g6
    // against h8), where both lists must be empty. With king a4, pawns d4 and e4 and queen h4,
    // taking en passant clears two men from the rank and exposes the king, so the move must fail
    // the king test.
    const char* roots[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
        "4r2k/8/8/1B6/8/2N5/8/4K3 w - -",
        "4k3/8/8/3pP3/2P1K3/8/8/8 w - d6",
        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3",
        "8/8/8/KPp4r/8/8/8/4k3 w - c6",
        "4k3/8/8/8/8/5n2/8/r3K3 w - -",
        "3rk3/4P3/8/8/8/8/8/3K4 w - -",
        "4k3/8/8/8/K6r/3P4/4P3/8 w - -",
        "K6r/2P5/8/8/8/8/8/4k3 w - -",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
        "r3k2r/7b/8/8/8/8/8/R3K2R w KQkq -",
        "r3k1r1/8/8/8/8/8/8/R3K2R w KQq -",
        "r2rkr2/8/8/8/8/8/8/R3K2R w KQ -",
        "2r1k3/8/8/1b6/8/8/8/R3K2R w KQ -",
        "4k3/8/8/1q6/8/8/3P4/R3K3 w Q -",
        "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq -",
        "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -",
        "8/3k4/8/8/3Q4/8/3K4/8 b - -",
        "7k/5Q2/6K1/8/8/8/8/8 b - -",
        "3k4/3r4/8/8/8/8/3B4/3K4 w - -",
        "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3",
        "4k3/8/8/2KPp2r/8/8/8/8 w - e6",
    };
    UciDriver stockfish(kStockfish);
    int positions = 0;
    for (const char* root : roots) {
        // Each root also runs colour-mirrored, so both sides' generators meet the same problems.
        for (const std::string& fen : {std::string(root), board_test::MirrorFen(root)}) {
            SetNode(fen);
            if (sideToMove == 1) {
                // Two plies check the root and every position one legal move away.
                CrossCheck<1>(stockfish, 2, positions);
            } else {
                CrossCheck<2>(stockfish, 2, positions);
            }
            if (HasFailure()) return;
        }
    }
    // Guards against a walk that passes because it visited hardly anything.
    EXPECT_GT(positions, 800);
    stockfish.Send("quit");
}

}  // namespace
