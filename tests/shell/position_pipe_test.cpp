// The position command, "-WRITEBOARD" and "-PERFT" through the real engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/uci_driver.h"

namespace {

using Lines = std::vector<std::string>;

const Lines kStartBoard = {
    "rnbqkbnr 8", "pppppppp 7", "........ 6", "........ 5", "........ 4",
    "........ 3", "PPPPPPPP 2", "RNBQKBNR 1", "",           "abcdefgh",
};

// Bare kings after a1a2 from the FEN 8/8/8/8/8/8/8/K6k.
const Lines kKingsOnA2AndH1 = {
    "........ 8", "........ 7", "........ 6", "........ 5", "........ 4",
    "........ 3", "K....... 2", ".......k 1", "",           "abcdefgh",
};

const char* kKiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

Lines Talk(const std::string& input) { return RunEngine(input); }

TEST(PositionPipe, WriteBoardAtStartUpAndAfterStartpos) {
    EXPECT_EQ(Talk("-writeboard\n"), kStartBoard);
    EXPECT_EQ(Talk("position startpos\n-WRITEBOARD\n"), kStartBoard);
    EXPECT_EQ(Talk("position fen 8/8/8/8/8/8/8/K6k b - -\nposition startpos\n-writeboard\n"), kStartBoard);
}

TEST(PositionPipe, PerftOfTheStartPosition) {
    EXPECT_EQ(Talk("-perft 3\n"), (Lines{"20", "400", "8902"}));
    EXPECT_EQ(Talk("-perft 0\nisready\n"), Lines{"readyok"});
    EXPECT_EQ(Talk("-perft\nisready\n"), Lines{"readyok"});
    EXPECT_EQ(Talk("-perft -3\nisready\n"), Lines{"readyok"});
    // Deeper than the per-ply arrays allow: refused, and nothing is counted.
    Lines refused = Talk("-perft 79\n-perft 99999999999\nisready\n");
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0].rfind("info string ", 0), 0u) << refused[0];
    EXPECT_EQ(refused[1].rfind("info string ", 0), 0u) << refused[1];
    EXPECT_EQ(refused[2], "readyok");
}

struct PositionCase {
    std::string command;   // one or more lines before the check
    std::string check;     // "-perft N" or "-writeboard"
    Lines output;          // lines that the two give together
};

TEST(PositionPipe, PositionCommandCases) {
    const PositionCase cases[] = {
        {"position startpos moves e2e4 e7e5", "-perft 2", {"29", "835"}},
        {"p startpos moves e2e4 e7e5", "-perft 1", {"29"}},
        {"POSITION STARTPOS MOVES E2E4 E7E5", "-perft 1", {"29"}},
        {"position startpos moves e2e4 e7e5", "-writeboard",
         {"rnbqkbnr 8", "pppp.ppp 7", "........ 6", "....p... 5", "....P... 4", "........ 3", "PPPP.PPP 2",
          "RNBQKBNR 1", "", "abcdefgh"}},
        {"position fen 8/8/8/8/8/8/8/K6k b - -", "-writeboard",
         {"........ 8", "........ 7", "........ 6", "........ 5", "........ 4", "........ 3", "........ 2",
          "K......k 1", "", "abcdefgh"}},
        {"position fen 8/8/8/8/8/8/8/K6k b - -", "-perft 1", {"3"}},
        {"position fen 8/8/8/8/8/8/8/K6k B - -", "-perft 1", {"3"}},
        {"position fen 8/8/8/8/8/8/8/K6k x - -", "-perft 1", {"3"}},
        {"position fen 8/8/8/8/8/8/8/K6k w - -", "-perft 1", {"3"}},
        {"position fen 8/8/8/8/8/8/8/K6k", "-perft 1", {"3"}},  // no side field: side 2
        {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "-perft 2", {"20", "600"}},
        // Castling letters in any order and mixed with other characters; case-sensitive.
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w Kq -", "-perft 1", {"25"}},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R b Kq -", "-perft 1", {"25"}},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w qkQK -", "-perft 1", {"26"}},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w x-KQ? -", "-perft 1", {"26"}},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w kq -", "-perft 1", {"24"}},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w - -", "-perft 1", {"24"}},
        // Four, five or six fields, with or without a move list after them.
        {"position fen 8/8/8/8/8/8/8/K6k w - -", "-perft 1", {"3"}},
        {"position fen 8/8/8/8/8/8/8/K6k w - - 0", "-perft 1", {"3"}},
        {"position fen 8/8/8/8/8/8/8/K6k w - - 0 1", "-perft 1", {"3"}},
        {"position fen 8/8/8/8/8/8/8/K6k w - - moves a1a2", "-perft 1", {"3"}},
        {"position fen 8/8/8/8/8/8/8/K6k w - - MoVeS a1a2 h1g1", "-perft 1", {"5"}},
        {"position fen 8/8/8/8/8/8/8/K6k w - - 7 moves a1a2", "-perft 1", {"3"}},
        {"position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2", "-writeboard",
         kKingsOnA2AndH1},
        {"position fen 8/8/8/8/8/8/8/K6k w - - moves a1a2", "-writeboard",
         kKingsOnA2AndH1},
        {"position fen 8/8/8/8/8/8/8/K6k w - - 3 moves a1a2", "-writeboard",
         kKingsOnA2AndH1},
        // The start position without its counters, then e2e4: Black is to move.
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - moves e2e4", "-perft 2",
         {"20", "600"}},
        // Only words 6 to 8 may hold "moves"; after six fields a seventh word is not the list.
        {"position fen 8/8/8/8/8/8/8/K6k w - - 0 1 2 moves a1a2", "-perft 1", {"3"}},
        // A bare "position", or an unknown word 1: the board stays.
        {"position startpos moves e2e4 e7e5\nposition", "-perft 1", {"29"}},
        {"position startpos moves e2e4 e7e5\nposition nothing moves d2d4", "-perft 1", {"29"}},
        {"position startpos moves e2e4\nposition startpos moves", "-perft 1", {"20"}},
        {"position startpos moves e2e4\nposition startpos xyz e2e4", "-perft 1", {"20"}},
        // Promotion with its letter; en passant; castling by the king's move.
        {"position fen 8/4P3/8/8/8/8/k7/4K3 w - - 0 1 moves e7e8n", "-writeboard",
         {"....N... 8", "........ 7", "........ 6", "........ 5", "........ 4", "........ 3", "k....... 2",
          "....K... 1", "", "abcdefgh"}},
        {"position fen 4N3/8/8/8/8/8/k7/4K3 b - -", "-perft 2", {"5", "45"}},
        {"position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6", "-writeboard",
         {"rnbqkbnr 8", ".pp.pppp 7", "p..P.... 6", "........ 5", "........ 4", "........ 3", "PPPP.PPP 2",
          "RNBQKBNR 1", "", "abcdefgh"}},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8", "-writeboard",
         {"..kr...r 8", "........ 7", "........ 6", "........ 5", "........ 4", "........ 3", "........ 2",
          "R....RK. 1", "", "abcdefgh"}},
        {std::string("position fen ") + kKiwipete, "-perft 3", {"48", "2039", "97862"}},
    };
    for (const PositionCase& c : cases) {
        EXPECT_EQ(Talk(c.command + "\n" + c.check + "\n"), c.output) << c.command;
    }
}

// A GUI's FEN without counters, then a move: the search answers for the side the moves leave to move.
TEST(PositionPipe, SearchAfterAFenWithoutCounters) {
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}) {
        UciDriver engine;
        engine.Send(std::string("position fen ") + fen + " moves e2e4");
        engine.Send("go depth 5");
        const Lines out = engine.ReadUntil("bestmove ");
        ASSERT_FALSE(out.empty());
        const std::string& best = out.back();
        ASSERT_GE(best.size(), 13u) << best;
        EXPECT_TRUE(best[10] == '7' || best[10] == '8') << fen << ": " << best;
        engine.Send("quit");
        EXPECT_EQ(engine.Wait(10000), 0);
    }
}

struct RefusalCase {
    std::string command;
    std::string check;
    Lines output;  // after the one "info string" line of the refusal
};

// Each refused command leaves the position before it, which the check then shows intact.
TEST(PositionPipe, BadFensChangeNothing) {
    const std::string before = "position startpos moves e2e4 e7e5\n";
    const char* fens[] = {
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",   // rank past file 8
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",    // digit past file 8
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq -",
        "k7/8/8/8/8/8/8/8 w - -",                                 // no white king
        "K7/8/8/8/8/8/8/8 w - -",
        "kK6/8/8/8/8/8/8/6KK w - -",                              // two white kings
        "P3k3/8/8/8/8/8/8/4K3 w - -",                             // pawn on rank 8
        "4k3/8/8/8/8/8/8/p3K3 b - -",                             // pawn on rank 1
        "4k3/pppppppp/p7/8/8/8/8/4K3 w - -",                      // nine pawns
        "4k3/pppppppp/qq6/8/8/8/8/4K3 w - -",                     // pawns plus queens above 9
        "4k3/8/8/8/8/8/PPPPPPPP/RRRKRRR1 w - -",                  // pawns plus rooks above 10
        "4k3/8/8/8/8/BB6/PPPPPPPP/BBBKB3 w - -",                  // pawns plus bishops above 10
        "",
        "garbage",
        // The side not to move in check: the side to move could take the king.
        "4k3/4R3/8/8/8/8/8/4K3 w - -",
        "4k3/3P4/8/8/8/8/8/4K3 w - -",
        "4k3/8/5N2/8/8/8/8/4K3 w - -",
        "7k/8/8/8/8/8/8/B3K3 w - -",                               // along the whole diagonal
        "4k3/8/8/8/8/8/4q3/4K3 b - -",
        "8/8/8/8/8/8/8/Kk6 w - -",                                // kings side by side
        "8/8/8/8/8/8/8/Kk6 b - -",
        "8/8/8/8/8/8/1k6/K7 w - -",
        "8/8/8/8/8/8/1k6/K7 b - -",
    };
    for (const char* fen : fens) {
        Lines out = Talk(before + "position fen " + fen + "\n-perft 2\n");
        ASSERT_EQ(out.size(), 3u) << fen;
        EXPECT_EQ(out[0].rfind("info string ", 0), 0u) << fen << ": " << out[0];
        EXPECT_EQ(out[1], "29") << fen;
        EXPECT_EQ(out[2], "835") << fen;
    }
    // The men and the lists at their limits: accepted.
    EXPECT_EQ(Talk("position fen 4k3/8/8/8/8/QQQQQQQQ/1Q6/4K3 b - -\n-perft 1\n").size(), 1u);
    EXPECT_EQ(Talk("position fen 4k3/8/8/8/8/N7/PPPPPPPP/N3K3 w - -\n-perft 1\n").size(), 1u);
    EXPECT_EQ(Talk("position fen nnnnknnn/8/8/8/8/8/8/4K3 w - -\n-perft 1\n").size(), 1u);
}

TEST(PositionPipe, EnPassantFieldCountsOnlyAfterADoubleStep) {
    const PositionCase cases[] = {
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6", "-perft 1", {"7"}},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - D6", "-perft 1", {"7"}},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6x", "-perft 1", {"7"}},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - -", "-perft 1", {"6"}},
        // The square the pawn came from is occupied: no double step was just made.
        {"position fen 4k3/3p4/8/3pP3/8/8/8/4K3 w - d6", "-perft 1", {"6"}},
        // Wrong rank for the side to move, no pawn beyond, junk texts.
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d3", "-perft 1", {"6"}},
        {"position fen 4k3/8/8/4P3/8/8/8/4K3 w - d6", "-perft 1", {"6"}},
        {"position fen 4k3/8/3B4/3pP3/8/8/8/4K3 w - d6", "-perft 1", {"13"}},  // passed-over square taken
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - z9", "-perft 1", {"6"}},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d", "-perft 1", {"6"}},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d0", "-perft 1", {"6"}},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - ~~", "-perft 1", {"6"}},
        // Side 2: a pawn on d4 may take on e3 after e2-e4.
        {"position fen 4k3/8/8/8/3pP3/8/8/4K3 b - e3", "-perft 1", {"7"}},
        {"position fen 4k3/8/8/8/3pP3/8/4P3/4K3 b - e3", "-perft 1", {"6"}},
        {"position fen 4k3/8/8/8/3pP3/8/8/4K3 b - e6", "-perft 1", {"6"}},
        // A valid square that offers no capture is kept and changes no count.
        {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", "-perft 1", {"20"}},
    };
    for (const PositionCase& c : cases) {
        EXPECT_EQ(Talk(c.command + "\n" + c.check + "\n"), c.output) << c.command;
    }
}

// A castling letter counts only with the king and that corner's rook at home: each FEN perfts like
// the same placement with the rights that really stand.
TEST(PositionPipe, CastlingRightsWithoutKingOrRookAtHomeAreDropped) {
    const std::pair<const char*, const char*> cases[] = {
        {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq -", "r3k2r/8/8/8/8/8/8/R4K1R w kq -"},      // white king moved
        {"r3k2r/8/8/8/8/8/8/1R2K2R w KQkq -", "r3k2r/8/8/8/8/8/8/1R2K2R w Kkq -"},   // a1 rook moved
        {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq -", "r3k2r/8/8/8/8/8/8/R3K1R1 w Qkq -"},   // h1 rook moved
        {"r3k2r/8/8/8/8/8/8/R3K2B w KQkq -", "r3k2r/8/8/8/8/8/8/R3K2B w Qkq -"},     // another man on h1
        {"r3k2r/8/8/8/8/8/8/R3K2r w KQkq -", "r3k2r/8/8/8/8/8/8/R3K2r w Qkq -"},     // the enemy's rook
        {"r2k3r/8/8/8/8/8/8/R3K2R b KQkq -", "r2k3r/8/8/8/8/8/8/R3K2R b KQ -"},      // black king moved
        {"4k2r/8/8/8/8/8/8/R3K2R b KQkq -", "4k2r/8/8/8/8/8/8/R3K2R b KQk -"},       // a8 rook gone
        {"r3k1r1/8/8/8/8/8/8/R3K2R b KQkq -", "r3k1r1/8/8/8/8/8/8/R3K2R b KQq -"},   // h8 rook moved
        {"R3k2r/8/8/8/8/8/8/4K3 b kq -", "R3k2r/8/8/8/8/8/8/4K3 b k -"},             // the enemy's rook on a8
    };
    for (const auto& [fen, real] : cases) {
        EXPECT_EQ(Talk(std::string("position fen ") + fen + "\n-perft 3\n"),
                  Talk(std::string("position fen ") + real + "\n-perft 3\n"))
            << fen;
    }
    // A rook that arrives on the corner later does not castle: 14 moves, and e1g1 is illegal.
    const std::string late = "position fen 4k3/8/8/7R/8/8/8/4K3 w K - 0 1 moves h5h1 e8d8";
    EXPECT_EQ(Talk(late + "\n-perft 1\n"), Lines{"14"});
    Lines castled = Talk(late + " e1g1\n-writeboard\n");
    ASSERT_EQ(castled.size(), 11u);
    EXPECT_EQ(castled[0], "info string Illegal move e1g1: the rest of the move list is ignored");
    EXPECT_EQ(castled[8], "....K..R 1");
}

TEST(PositionPipe, IllegalMoveTextEndsTheMoveList) {
    // The list is played up to the bad text; the position after e2e4 e7e5 has 29 moves.
    const char* bad[] = {
        "e1e3", "e2e5", "xyz", "e2", "e2e4q", "g1g3", "e1g1", "a1a1", "i2i4", "e9e8", "0000",
        "e2e4e2e4", "Nf3", "g1f3x",
    };
    for (const char* text : bad) {
        std::string line = "position startpos moves e2e4 e7e5 " + std::string(text) + " g1f3";
        Lines out = Talk(line + "\n-perft 1\n");
        ASSERT_EQ(out.size(), 2u) << line;
        EXPECT_EQ(out[0].rfind("info string ", 0), 0u) << line;
        EXPECT_NE(out[0].find(text), std::string::npos) << out[0];
        EXPECT_EQ(out[1], "29") << line;
    }
    // A pawn reaching the last rank needs its promotion letter.
    Lines promotion = Talk("position fen 8/4P3/8/8/8/8/k7/4K3 w - - 0 1 moves e7e8\n-perft 1\n");
    ASSERT_EQ(promotion.size(), 2u);
    EXPECT_EQ(promotion[1], "9");
    // Moves that leave the own king attacked, and moves of the side not to move.
    Lines pinned = Talk("position fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3\n-perft 1\n");
    ASSERT_EQ(pinned.size(), 2u);
    EXPECT_EQ(pinned[1], "4");
    Lines wrongSide = Talk("position startpos moves e7e5\n-perft 1\n");
    ASSERT_EQ(wrongSide.size(), 2u);
    EXPECT_EQ(wrongSide[1], "20");
    // Castling through check is not a legal move.
    Lines throughCheck = Talk("position fen 4k3/8/8/8/8/8/5r2/4K2R w K - 0 1 moves e1g1\n-writeboard\n");
    ASSERT_EQ(throughCheck.size(), 11u);
    EXPECT_EQ(throughCheck[8], "....K..R 1");
}

TEST(PositionPipe, LongMoveListsAndLines) {
    // Knights back and forth, many times: far more moves than one search needs, within a line.
    std::string line = "position startpos moves";
    for (int i = 0; i < 240; ++i) line += " g1f3 g8f6 f3g1 f6g8";
    Lines out = Talk(line + "\n-perft 2\n");
    EXPECT_EQ(out, (Lines{"20", "400"}));
    // A line of 20,000 characters: cut, played up to the cut, and the engine still answers.
    std::string longLine = "position startpos moves";
    while (longLine.size() < 20000) longLine += " g1f3 g8f6 f3g1 f6g8";
    Lines longOut = Talk(longLine + "\n-perft 1\nisready\n");
    ASSERT_GE(longOut.size(), 2u);
    EXPECT_EQ(longOut.back(), "readyok");
}

// Random boards with kings often in check and kings and rooks often at home, and an attack test of
// the test's own to say which king may be taken.
struct RandomBoard {
    char men[8][8];  // [rank 0..7][file 0..7], '.' empty

    explicit RandomBoard(std::mt19937& random) {
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
        for (auto& rank : men)
            for (char& man : rank) man = '.';
        // Kings and rooks at home half of the time, else anywhere free.
        auto put = [&](char man, int rank, int file, bool home) {
            if (!home || men[rank][file] != '.') {
                do {
                    rank = pick(8);
                    file = pick(8);
                } while (men[rank][file] != '.');
            }
            men[rank][file] = man;
        };
        put('K', 0, 4, pick(2) == 0);
        put('k', 7, 4, pick(2) == 0);
        put('R', 0, 0, pick(2) == 0);
        put('R', 0, 7, pick(2) == 0);
        put('r', 7, 0, pick(2) == 0);
        put('r', 7, 7, pick(2) == 0);
        for (int i = pick(7); i > 0; --i) {
            const char man = "PNBQpnbq"[pick(8)];
            const bool pawn = man == 'P' || man == 'p';
            const int rank = pawn ? 1 + pick(6) : pick(8), file = pick(8);
            if (men[rank][file] == '.') men[rank][file] = man;
        }
    }

    std::string Placement() const {
        std::string text;
        for (int rank = 7; rank >= 0; --rank) {
            int empty = 0;
            for (int file = 0; file < 8; ++file) {
                if (men[rank][file] == '.') {
                    ++empty;
                    continue;
                }
                if (empty > 0) text += static_cast<char>('0' + empty);
                empty = 0;
                text += men[rank][file];
            }
            if (empty > 0) text += static_cast<char>('0' + empty);
            if (rank > 0) text += '/';
        }
        return text;
    }

    char At(int rank, int file) const {
        return rank < 0 || rank > 7 || file < 0 || file > 7 ? '#' : men[rank][file];
    }

    // Whether the king of the given colour stands attacked by the other colour.
    bool KingAttacked(bool white) const {
        int kr = 0, kf = 0;
        for (int r = 0; r < 8; ++r)
            for (int f = 0; f < 8; ++f)
                if (men[r][f] == (white ? 'K' : 'k')) kr = r, kf = f;
        auto enemy = [&](char man, char kind) { return man == (white ? kind : static_cast<char>(kind - 32)); };
        const int ahead = white ? 1 : -1;  // enemy pawns attack from the rank ahead of the king
        if (enemy(At(kr + ahead, kf - 1), 'p') || enemy(At(kr + ahead, kf + 1), 'p')) return true;
        const int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
        for (const auto& j : jumps)
            if (enemy(At(kr + j[0], kf + j[1]), 'n')) return true;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int df = -1; df <= 1; ++df) {
                if (dr == 0 && df == 0) continue;
                if (enemy(At(kr + dr, kf + df), 'k')) return true;
                const char slider = dr == 0 || df == 0 ? 'r' : 'b';
                int r = kr + dr, f = kf + df;
                while (At(r, f) == '.') r += dr, f += df;
                if (enemy(At(r, f), slider) || enemy(At(r, f), 'q')) return true;
            }
        }
        return false;
    }

    // The castling letters of "KQkq" whose king and rook stand at home.
    std::string StandingRights() const {
        std::string rights;
        if (men[0][4] == 'K' && men[0][7] == 'R') rights += 'K';
        if (men[0][4] == 'K' && men[0][0] == 'R') rights += 'Q';
        if (men[7][4] == 'k' && men[7][7] == 'r') rights += 'k';
        if (men[7][4] == 'k' && men[7][0] == 'r') rights += 'q';
        return rights.empty() ? "-" : rights;
    }
};

// Thousands of malformed command lines: the engine must neither crash nor hang, and a perft
// afterwards must still be right. The lines go in small batches, each closed by a marker
// command whose reply shows that the engine got through the batch. Some batches start short
// searches on the random positions.
TEST(PositionPipe, RandomMalformedCommandsNeverCrash) {
    std::mt19937 random(20260101);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    const char* pieces = "pnbrqkPNBRQK12345678/09xX- ";
    const char* words[] = {"position", "p", "fen", "startpos", "moves", "-perft", "-writeboard", "debug",
                           "setoption", "name", "value", "hash", "contempt", "isready", "uci", "stop",
                           "ponderhit", "ucinewgame", "e2e4", "e7e8q", "a7a8", "e1g1", "w", "b", "-", "KQkq"};
    auto randomLine = [&]() {
        std::string line;
        switch (pick(10)) {
        case 9: {  // kings in check on either side, castling letters with and without king and rook
            const RandomBoard b(random);
            line = "position fen " + b.Placement() + (pick(2) ? " w KQkq -" : " b KQkq -") +
                   (pick(3) == 0 ? "\ngo depth 2" : "\n-perft 2");
            break;
        }
        case 8: {  // eight ranks of random men, kings mostly right, then a short perft
            std::string placement;
            for (int rank = 0; rank < 8; ++rank) {
                if (rank > 0) placement += '/';
                int empty = 0;
                for (int file = 0; file < 8; ++file) {
                    if (pick(4) == 0) {
                        if (empty > 0) placement += static_cast<char>('0' + empty);
                        empty = 0;
                        placement += "PNBRQpnbrq"[pick(10)];
                    } else {
                        ++empty;
                    }
                }
                if (empty > 0) placement += static_cast<char>('0' + empty);
            }
            // Kings replace the first men of ranks 1 and 8 (sometimes missing or doubled).
            for (char king : {'K', 'k'}) {
                int count = pick(8) == 0 ? pick(3) : 1;
                for (int k = 0; k < count; ++k) {
                    size_t at = king == 'K' ? placement.rfind('/') + 1 + static_cast<size_t>(k) : static_cast<size_t>(k);
                    if (at < placement.size() && placement[at] != '/') placement[at] = king;
                }
            }
            const char* ep[] = {"-", "a3", "b6", "c3", "d6", "e3", "f6", "g3", "h6"};
            line = "position fen " + placement + (pick(2) ? " w " : " b ") + (pick(2) ? "KQkq " : "- ") +
                   ep[pick(9)] + (pick(4) == 0 ? "\ngo depth 2" : "\n-perft 2");
            break;
        }
        case 0: {  // a random placement
            line = "position fen ";
            int length = pick(80);
            for (int i = 0; i < length; ++i) line += pieces[pick(28)];
            line += pick(2) ? " w " : " b ";
            line += pick(2) ? "KQkq " : "- ";
            const char* ep[] = {"-", "e3", "d6", "a9", "z", "h6", "a3", "e"};
            line += ep[pick(8)];
            if (pick(2)) line += " 0 1 moves e2e4 e7e5 d2d4";
            break;
        }
        case 1: {  // a known position with random move texts
            line = pick(2) ? "position startpos moves" : std::string("position fen ") + kKiwipete + " 0 1 moves";
            int count = pick(30);
            for (int i = 0; i < count; ++i) {
                std::string move;
                move += static_cast<char>('a' + pick(9));
                move += static_cast<char>('0' + pick(10));
                move += static_cast<char>('a' + pick(9));
                move += static_cast<char>('0' + pick(10));
                if (pick(5) == 0) move += "qrbnx"[pick(5)];
                line += " " + move;
            }
            break;
        }
        case 2: {  // random words
            int count = 1 + pick(12);
            for (int i = 0; i < count; ++i) line += std::string(words[pick(26)]) + (pick(4) ? " " : "\t");
            break;
        }
        case 3: {  // random bytes, control characters included
            int length = pick(60);
            for (int i = 0; i < length; ++i) {
                char c = static_cast<char>(1 + pick(255));
                if (c == '\n') c = ' ';
                line += c;
            }
            break;
        }
        case 4:  // a long line
            line = std::string(words[pick(26)]) + " " + std::string(static_cast<size_t>(9000 + pick(12000)), 'e');
            break;
        case 5:
            line = "-perft " + std::to_string(pick(3) - 1);
            break;
        case 6: {
            const char* options[] = {"Hash", "Contempt", "IID Reduction", "Null Move Reduction", "Use IID",
                                     "NalimovCache", "EGTB Piece Limit", "Clear Hash"};
            line = "setoption name " + std::string(options[pick(8)]) + " value ";
            line += std::to_string(pick(16) - 4);  // keeps "Hash" small: the test stays fast
            break;
        }
        default:
            line = pick(2) ? "-writeboard" : "position startpos moves e2e4 e7e5 g1f3";
        }
        if (pick(10) == 0) line += "\r";
        return line;
    };

    UciDriver engine;
    int lines = 0;
    for (int batch = 0; lines < 3000; ++batch) {
        // Well below the pipe's capacity, so neither side can block the other while writing.
        size_t bytes = 0;
        for (int i = 0; i < 20 && bytes < 16000; ++i, ++lines) {
            std::string line = randomLine();
            bytes += line.size() + 1;
            engine.Send(line);
        }
        // A search started in the batch polls the lines behind it; after a "stop" it polls no
        // more, so the marker's reply comes once the search is over.
        const std::string marker = "sync" + std::to_string(batch);
        engine.Send("stop");
        engine.Send(marker);
        std::vector<std::string> out = engine.ReadUntil("info string Unknown command: " + marker, 20000);
        ASSERT_FALSE(out.empty());
        ASSERT_EQ(out.back(), "info string Unknown command: " + marker) << "batch " << batch;
    }
    engine.Send("debug off");
    engine.Send(std::string("position fen ") + kKiwipete);
    engine.Send("-perft 2");
    engine.Send("isready");
    EXPECT_EQ(engine.ReadUntil("readyok"), (Lines{"48", "2039", "readyok"}));
    engine.CloseInput();
    EXPECT_EQ(engine.Wait(10000), 0);
}

// Random boards: refused exactly when the side not to move is in check (the position before stays,
// as a perft shows), and castling letters without king and rook at home count as not given.
TEST(PositionPipe, RandomFensOfKingsInCheckAndVoidCastlingRights) {
    std::mt19937 random(20261230);
    UciDriver engine;
    int refused = 0, accepted = 0, voided = 0;
    for (int n = 0; n < 400; ++n) {
        const RandomBoard b(random);
        const bool whiteToMove = n % 2 == 0;
        const std::string side = whiteToMove ? " w " : " b ";
        engine.Send(std::string("position fen ") + kKiwipete);
        engine.Send("position fen " + b.Placement() + side + "KQkq -");
        engine.Send("-perft 2");
        engine.Send("isready");
        const Lines out = engine.ReadUntil("readyok");
        const std::string fen = b.Placement() + side;
        if (b.KingAttacked(!whiteToMove)) {
            ++refused;
            EXPECT_EQ(out, (Lines{"info string Invalid FEN (the side not to move is in check): position unchanged",
                                  "48", "2039", "readyok"}))
                << fen;
            continue;
        }
        ++accepted;
        ASSERT_EQ(out.size(), 3u) << fen;
        if (b.StandingRights() == "KQkq") continue;
        ++voided;
        engine.Send("position fen " + b.Placement() + side + b.StandingRights() + " -");
        engine.Send("-perft 2");
        engine.Send("isready");
        EXPECT_EQ(engine.ReadUntil("readyok"), out) << fen << " against " << b.StandingRights();
    }
    // The boards exercise both outcomes.
    EXPECT_GT(refused, 40);
    EXPECT_GT(voided, 40);
    EXPECT_GT(accepted, voided);
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(10000), 0);
}

}  // namespace
