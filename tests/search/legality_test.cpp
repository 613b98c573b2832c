// Every "bestmove" and "ponder" checked against an independent move generator: Debian's
// stockfish lists the legal moves of a position with "go perft 1".
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/uci_driver.h"

namespace {

// Plays random games from a fixed set of start positions, with one process under test and a second
// as referee. At each ply both get the same position text: the referee's list of legal moves is
// read first, then the engine searches and its reply is looked up in that list. The game then
// continues with a move drawn from the list, until no legal move is left or a ply or total limit
// is reached.
const char* const kReferee = "/usr/games/stockfish";

std::set<std::string> LegalMoves(UciDriver& referee, const std::string& position) {
    referee.Send(position);
    referee.Send("go perft 1");
    std::set<std::string> moves;
    for (const auto& line : referee.ReadUntil("Nodes searched", 5000)) {
        const size_t colon = line.find(':');
        // A move line such as "e2e4: 1" yields "e2e4"; the closing total also has a colon, so its
        // prefix keeps it out. Mate or stalemate gives an empty set.
        if (colon != std::string::npos && line.rfind("Nodes", 0) != 0) moves.insert(line.substr(0, colon));
    }
    return moves;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = line.find(' ', at);
        const std::string w = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Doubled or trailing blanks give empty pieces, dropped so that word positions stay fixed.
        if (!w.empty()) words.push_back(w);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return words;
}

TEST(SearchLegality, SlowBestAndPonderMovesAreLegalOverRandomGames) {
    const std::vector<std::string> starts = {
        "position startpos",
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "position fen n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "position fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "position fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    };
    const std::vector<std::string> limits = {"go depth 1", "go depth 3", "go nodes 4000", "go movetime 15",
                                             "go wtime 300 btime 300 winc 10 binc 10"};
    UciDriver engine;
    UciDriver referee(kReferee);
    std::mt19937 random(20081226);
    int checked = 0;
    int ponders = 0;
    // The total of 400 ends the loop, not a number of games. At 60 plies at most per game, it
    // takes at least seven games, so all six starts get used.
    for (int game = 0; checked < 400; ++game) {
        const std::string start = starts[game % starts.size()];
        std::vector<std::string> played;
        engine.Send("ucinewgame");
        for (int ply = 0; ply < 60 && checked < 400; ++ply) {
            std::string position = start;
            if (!played.empty()) {
                position += " moves";
                for (const auto& m : played) position += " " + m;
            }
            const auto legal = LegalMoves(referee, position);
            engine.Send(position);
            // The index runs on across games, giving each of the five limits 80 searches.
            engine.Send(limits[checked % limits.size()]);
            const auto lines = engine.ReadUntil("bestmove", 10000);
            ASSERT_FALSE(lines.empty());
            const auto words = Words(lines.back());
            ASSERT_GE(words.size(), 2u) << lines.back();
            ++checked;
            if (legal.empty()) {
                EXPECT_EQ(words[1], "nothing") << position;
                break;
            }
            ASSERT_TRUE(legal.count(words[1])) << position << "\n" << lines.back();
            if (words.size() >= 4) {
                ASSERT_EQ(words[2], "ponder");
                const std::string after = position + (played.empty() ? " moves " : " ") + words[1];
                const auto replies = LegalMoves(referee, after);
                EXPECT_TRUE(replies.count(words[3])) << after << "\n" << lines.back();
                ++ponders;
            }
            // Follow the game by a random legal move, so the positions do not depend on the engine.
            std::vector<std::string> choices(legal.begin(), legal.end());
            // The set is sorted and the seed fixed, so the choice doesn't hang on the referee's
            // output order.
            played.push_back(choices[random() % choices.size()]);
        }
    }
    // Keeps the ponder check from passing for lack of ponder moves.
    EXPECT_GT(ponders, 200);
}

}  // namespace
