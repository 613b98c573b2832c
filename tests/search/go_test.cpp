// The go handler through the real engine: info lines, bestmove, limits, and the commands that
// reach a running search.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>
#include <string>
#include <vector>

#include "support/uci_driver.h"

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Clock readings differ from run to run; everything else in the lines must not.
std::string MaskClock(const std::string& line) {
    static const std::regex clock("( (time|nps) )-?[0-9]+");
    return std::regex_replace(line, clock, "$1*");
}

std::vector<std::string> MaskClock(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(MaskClock(l));
    return out;
}

// Starts the engine, sends the set-up lines and waits until they are done.
void Prepare(UciDriver& e, const std::vector<std::string>& setup) {
    for (const auto& line : setup) e.Send(line);
    e.Send("isready");
    e.ReadUntil("readyok");
}

std::vector<std::string> Search(UciDriver& e, const std::string& position, const std::string& go,
                                int timeoutMs = 20000) {
    Prepare(e, {position});
    e.Send(go);
    return e.ReadUntil("bestmove", timeoutMs);
}

std::string LastScoreLine(const std::vector<std::string>& lines) {
    std::string found;
    for (const auto& l : lines) {
        if (l.find(" score ") != std::string::npos && l.find(" pv ") != std::string::npos) found = l;
    }
    return found;
}

std::string Field(const std::string& line, const std::string& word) {
    const std::string key = " " + word + " ";
    const size_t at = line.find(key);
    if (at == std::string::npos) return "";
    const size_t start = at + key.size();
    const size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int DeepestDepth(const std::vector<std::string>& lines) {
    int deepest = 0;
    for (const auto& l : lines) {
        if (l.rfind("info depth ", 0) == 0) deepest = std::max(deepest, std::stoi(l.substr(11)));
    }
    return deepest;
}

struct BareKingsCase {
    std::string contempt;
    std::string fen;
    std::vector<std::string> expected;
};

// Every king move is a material draw scored without a search: one node, and the draw value
// seen from the side to move, that is minus the contempt, whichever side moves.
TEST(GoLines, BareKingsScoreMinusContemptForEitherSide) {
    const std::vector<BareKingsCase> cases = {
        {"0", "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
         {"info depth 1 seldepth 1", "info depth 1 currmove e1f2 currmovenumber 1 nodes 1 time *",
          "info depth 1 time * nodes 1 score cp 0 pv e1f2 ",
          "info depth 1 currmove e1e2 currmovenumber 2 nodes 1 time *",
          "info depth 1 currmove e1d1 currmovenumber 5 nodes 1 time *", "info depth 1 nps * nodes 1 time *", "",
          "bestmove e1f2"}},
        {"50", "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
         {"info depth 1 seldepth 1", "info depth 1 currmove e1f2 currmovenumber 1 nodes 1 time *",
          "info depth 1 time * nodes 1 score cp -50 pv e1f2 ",
          "info depth 1 currmove e1e2 currmovenumber 2 nodes 1 time *",
          "info depth 1 currmove e1d1 currmovenumber 5 nodes 1 time *", "info depth 1 nps * nodes 1 time *", "",
          "bestmove e1f2"}},
        {"-100", "4k3/8/8/8/8/8/8/4K3 b - - 0 1",
         {"info depth 1 seldepth 1", "info depth 1 currmove e8f8 currmovenumber 1 nodes 1 time *",
          "info depth 1 time * nodes 1 score cp 100 pv e8f8 ",
          "info depth 1 currmove e8d8 currmovenumber 2 nodes 1 time *",
          "info depth 1 currmove e8d7 currmovenumber 5 nodes 1 time *", "info depth 1 nps * nodes 1 time *", "",
          "bestmove e8f8"}},
        {"150", "4k3/8/8/8/8/8/8/4K3 b - - 0 1",
         {"info depth 1 seldepth 1", "info depth 1 currmove e8f8 currmovenumber 1 nodes 1 time *",
          "info depth 1 time * nodes 1 score cp -150 pv e8f8 ",
          "info depth 1 currmove e8d8 currmovenumber 2 nodes 1 time *",
          "info depth 1 currmove e8d7 currmovenumber 5 nodes 1 time *", "info depth 1 nps * nodes 1 time *", "",
          "bestmove e8f8"}},
    };
    for (const auto& c : cases) {
        UciDriver e;
        Prepare(e, {"setoption name Contempt value " + c.contempt});
        const auto lines = MaskClock(Search(e, "position fen " + c.fen, "go depth 1"));
        EXPECT_EQ(lines, c.expected) << "contempt " << c.contempt << " " << c.fen;
    }
}

// A root without legal moves sends no move line and no score, only the iteration's status.
TEST(GoLines, RootWithoutLegalMoveSendsBestmoveNothing) {
    const std::vector<std::string> fens = {
        "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",  // mated
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",     // stalemated
        "k7/8/1QK5/8/8/8/8/8 b - - 0 1",      // stalemated
    };
    for (const auto& fen : fens) {
        UciDriver e;
        const auto lines = MaskClock(Search(e, "position fen " + fen, "go depth 3"));
        const std::vector<std::string> expected = {"info depth 1 seldepth 1", "info depth 1 nps * nodes 1 time *", "",
                                                   "bestmove nothing"};
        EXPECT_EQ(lines, expected) << fen;
    }
}

// Every go limit ends without legal moves, none of them by waiting for ever.
TEST(GoLines, EveryLimitEndsWithoutLegalMoves) {
    for (const std::string go : {"go depth 100", "go nodes 100000000", "go movetime 300", "go wtime 1000 btime 1000",
                                 "go nodes -5", "go movetime -1"}) {
        UciDriver e;
        const int64_t start = NowMs();
        const auto lines = Search(e, "position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", go, 5000);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "bestmove nothing") << go;
        EXPECT_LT(NowMs() - start, 2000) << go;
    }
}

// A depth limit beyond the deepest iteration ends after depth 69 by itself; only "infinite"
// waits for "stop", also when the depth word of the same line comes before it.
TEST(GoLines, DepthBeyondTheLastIterationEndsButInfiniteWaits) {
    const std::string bareKings = "position fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1";
    for (const std::string go : {"go depth 70", "go depth 500", "go infinite depth 70"}) {
        UciDriver e;
        const auto lines = Search(e, bareKings, go, 5000);
        ASSERT_FALSE(lines.empty()) << go;
        EXPECT_EQ(lines.back().substr(0, 9), "bestmove ") << go;
        EXPECT_EQ(DeepestDepth(lines), 69) << go;
    }
    UciDriver e;
    Prepare(e, {bareKings});
    e.Send("go depth 5 infinite");
    // At depth 69 the iteration repeats every 100 ms, so lines keep coming while it waits.
    std::string line;
    const int64_t until = NowMs() + 1500;
    while (NowMs() < until && e.ReadLine(line, 200)) EXPECT_NE(line.substr(0, 9), "bestmove ") << line;
    e.Send("stop");
    EXPECT_EQ(e.ReadUntil("bestmove").back().substr(0, 9), "bestmove ");
}

// A "Contempt" far outside its advertised range makes every draw score beyond the full window;
// the aspiration loop keeps that score instead of widening for ever.
TEST(GoLines, ContemptBeyondTheWindowStillEnds) {
    for (const std::string contempt : {"32767", "-32767", "30000", "-30000"}) {
        for (const std::string side : {"w", "b"}) {
            UciDriver e;
            Prepare(e, {"setoption name Contempt value " + contempt});
            const auto lines = Search(e, "position fen 8/8/8/4k3/8/8/8/4K3 " + side + " - - 0 1", "go depth 3", 3000);
            ASSERT_FALSE(lines.empty()) << contempt << " " << side;
            EXPECT_EQ(lines.back(), side == "w" ? "bestmove e1f2" : "bestmove e5f6") << contempt << " " << side;
            EXPECT_EQ(DeepestDepth(lines), 3) << contempt << " " << side;
        }
    }
}

// One legal move among five generated: only it is counted and searched (a root node and one
// quiescence node); the score depends on the evaluation and is left out.
TEST(GoLines, SingleLegalReplyLines) {
    UciDriver e;
    auto lines = MaskClock(Search(e, "position fen k7/8/8/8/b7/8/r7/4K3 w - - 0 1", "go depth 1"));
    static const std::regex score("score cp -?[0-9]+");
    for (auto& l : lines) l = std::regex_replace(l, score, "score cp *");
    const std::vector<std::string> expected = {"info depth 1 seldepth 1",
                                               "info depth 1 currmove e1f1 currmovenumber 1 nodes 1 time *",
                                               "info depth 1 time * nodes 2 score cp * pv e1f1 ",
                                               "info depth 1 nps * nodes 2 time *",
                                               "",
                                               "bestmove e1f1"};
    EXPECT_EQ(lines, expected);
}

// A single legal reply: with a clock the search stops once depth 4 is done.
TEST(GoLines, SingleLegalReplyOnTheClockStopsAfterDepthFour) {
    UciDriver e;
    const int64_t start = NowMs();
    const auto lines = Search(e, "position fen k7/8/8/8/b7/8/r7/4K3 w - - 0 1", "go wtime 600000 btime 600000");
    EXPECT_LT(NowMs() - start, 3000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, 13), "bestmove e1f1");
    EXPECT_EQ(DeepestDepth(lines), 4);
}

// On the clock a mate score that stays the same for more than four further iterations ends the
// search: seen from depth 1, equal from depth 2 on, so depth 7 is the last.
TEST(GoLines, SteadyMateScoreStopsAClockSearch) {
    UciDriver e;
    const int64_t start = NowMs();
    const auto lines = Search(e, "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go wtime 600000 btime 600000");
    EXPECT_LT(NowMs() - start, 5000);
    EXPECT_EQ(DeepestDepth(lines), 7);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, 13), "bestmove a1a8");
}

struct MateCase {
    std::string fen;
    int depth;
    std::string score;     // " score mate N"
    std::string bestmove;  // empty when several moves mate
};

TEST(GoLines, MatesAreFoundAndCountedInMoves) {
    const std::vector<MateCase> cases = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "mate 1", "a1a8"},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1", 2, "mate 1", "f3f7"},
        {"7k/5K2/8/8/8/8/8/6Q1 b - - 0 1", 3, "mate -1", "h8h7"},
        {"r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", 4, "mate 2", "d5d8"},
        {"7k/8/5K2/8/8/8/8/1R6 w - - 0 1", 4, "mate 2", ""},
        {"6k1/5p1p/6p1/8/8/8/1Q3PPP/1R4K1 w - - 0 1", 7, "mate 3", ""},
    };
    for (const auto& c : cases) {
        UciDriver e;
        const auto lines = Search(e, "position fen " + c.fen, "go depth " + std::to_string(c.depth));
        const std::string score = LastScoreLine(lines);
        EXPECT_NE(score.find(" score " + c.score + " "), std::string::npos) << c.fen << "\n" << score;
        if (!c.bestmove.empty()) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back().substr(0, 13), "bestmove " + c.bestmove) << c.fen;
        }
    }
}

TEST(GoTime, MoveTimeIsKept) {
    UciDriver e;
    for (const std::string position : {"position startpos", "position fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9"}) {
        Prepare(e, {position});
        const int64_t start = NowMs();
        e.Send("go movetime 500");
        const auto lines = e.ReadUntil("bestmove", 3000);
        const int64_t used = NowMs() - start;
        EXPECT_GE(used, 450);
        EXPECT_LE(used, 600);
    }
}

// Bare kings reach the deepest iteration at once and then pause before repeating it: the pause
// must end with the move time, not after it.
TEST(GoTime, MoveTimeEndsThePauseAtTheDeepestIteration) {
    UciDriver e;
    for (const int64_t n : {1, 10, 100, 1000}) {
        const int64_t used =
            FastestBestmoveMs(e, "position fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1", "go movetime " + std::to_string(n), n + 25);
        EXPECT_GE(used, n) << n;
        EXPECT_LE(used, n + 25) << n;
    }
}

// A clock of a few milliseconds still buys a searched move: the mate in one is played, the queen
// that a pawn-defended bishop attacks is saved, and the reply comes inside the clock (with a little
// room for the pipes). A loaded machine can take those milliseconds from the engine, so each
// clock gets up to three tries; the old margin left no time at all and failed every one.
TEST(GoTime, TinyClockPlaysASearchedMove) {
    struct TinyClockCase {
        std::string fen;
        std::vector<std::string> good;  // the move, or the from square and the squares it must avoid
    };
    const TinyClockCase cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {"a1a8"}},
        {"r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", {"a8a1"}},
        {"6k1/5pp1/3p3p/4b3/8/8/5PPP/Q5K1 w - - 0 1", {"a1", "b2", "c3", "d4", "e5"}},
        {"q5k1/5ppp/8/8/4B3/3P3P/5PP1/6K1 b - - 0 1", {"a8", "b7", "c6", "d5", "e4"}},
    };
    const auto goodMove = [](const TinyClockCase& c, const std::string& move) {
        if (c.good.size() == 1) return move == c.good[0];
        if (move.substr(0, 2) != c.good[0]) return false;
        for (size_t i = 1; i < c.good.size(); ++i) {
            if (move.substr(2, 2) == c.good[i]) return false;
        }
        return true;
    };
    UciDriver e;
    for (const TinyClockCase& c : cases) {
        for (const int64_t t : {50, 20, 5}) {
            const std::string clock = std::to_string(t);
            std::string move;
            int64_t used = 0;
            for (int32_t attempt = 0; attempt < 3; ++attempt) {
                Prepare(e, {"position fen " + c.fen});
                const int64_t start = NowMs();
                e.Send("go wtime " + clock + " btime " + clock);
                const auto lines = e.ReadUntil("bestmove", 5000);
                used = NowMs() - start;
                ASSERT_FALSE(lines.empty());
                move = lines.back().substr(9, 4);
                if (goodMove(c, move) && used <= t + 15) break;
            }
            EXPECT_TRUE(goodMove(c, move)) << c.fen << " wtime " << t << ": " << move;
            EXPECT_LE(used, t + 15) << c.fen << " wtime " << t;
        }
    }
}

// Sends a command during "go infinite" and expects the reply at once while the search goes on.
TEST(GoCommands, IsReadyDuringSearchIsAnsweredAtOnceAndTheSearchGoesOn) {
    UciDriver e;
    Prepare(e, {"position startpos"});
    e.Send("go infinite");
    e.ReadUntil("info depth 5", 10000);
    const int64_t start = NowMs();
    e.Send("isready");
    const auto before = e.ReadUntil("readyok", 2000);
    EXPECT_LT(NowMs() - start, 200);
    for (const auto& l : before) EXPECT_NE(l.rfind("bestmove", 0), 0u);
    std::string line;
    ASSERT_TRUE(e.ReadLine(line, 5000));  // still searching
    EXPECT_NE(line.rfind("bestmove", 0), 0u);
    const int64_t stopAt = NowMs();
    e.Send("stop");
    const auto rest = e.ReadUntil("bestmove", 2000);
    EXPECT_LT(NowMs() - stopAt, 300);
}

// Crowded capture trees: "isready" and "stop" are answered at once, move time and node limits hold,
// and a clock search never runs into the side's last moments, even before depth 4 is complete.
// Unchecked, each of these waits for seconds; the bounds leave room for a loaded machine.
TEST(GoCommands, HugeCaptureTreesStayResponsive) {
    // Seven and eight pawns on the seventh rank, and four queens. (The FEN k7/PPPPPPPP/8/8/8/8/
    // pppppppp/K7 w with the moves a1b2 a8a7 shows the fault too, but with both kings in check its
    // FEN is refused: the first FEN here is the position after those moves.)
    const std::string positions[] = {
        "position fen 8/kPPPPPPP/8/8/8/8/pKpppppp/8 w - - 0 2",
        "position fen 8/PPPPPPPP/k7/8/8/7K/pppppppp/8 w - - 0 1",
        "position fen 3qkq2/8/8/8/8/8/8/3QKQ2 w - - 0 1",
    };
    UciDriver e;
    for (const std::string& position : positions) {
        e.Send(position);
        e.Send("isready");
        ASSERT_EQ(e.ReadUntil("readyok"), std::vector<std::string>{"readyok"}) << position;
        e.Send("go infinite");
        e.ReadUntil("info depth 1", 5000);
        for (int i = 0; i < 3; ++i) {
            usleep(100000);
            const int64_t start = NowMs();
            e.Send("isready");
            e.ReadUntil("readyok", 2000);
            EXPECT_LT(NowMs() - start, 1000) << position;
        }
        const int64_t stopAt = NowMs();
        e.Send("stop");
        const auto lines = e.ReadUntil("bestmove", 2000);
        EXPECT_LT(NowMs() - stopAt, 1000) << position;
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back(), "bestmove nothing") << position;
        EXPECT_LT(DeepestDepth(lines), 20) << position;  // a crowded tree indeed

        Prepare(e, {position});
        int64_t start = NowMs();
        e.Send("go movetime 200");
        e.ReadUntil("bestmove", 3000);
        EXPECT_LT(NowMs() - start, 1200) << position;

        std::string status;
        for (const auto& l : Search(e, position, "go nodes 5000", 3000)) {
            if (l.find(" nps ") != std::string::npos) status = l;
        }
        ASSERT_FALSE(Field(status, "nodes").empty()) << position;
        EXPECT_LT(std::stoll(Field(status, "nodes")), 50000) << position;

        // Depth 1 is not even complete when the clock's last 50 ms begin.
        Prepare(e, {position});
        start = NowMs();
        e.Send("go wtime 400 btime 400");
        e.ReadUntil("bestmove", 3000);
        EXPECT_LT(NowMs() - start, 1000) << position;
    }
}

// "stop" right behind "go": the search has no scored move yet and still names a legal one.
TEST(GoCommands, StopQueuedBehindGoStillNamesAMove) {
    UciDriver e;
    for (const std::string position : {"position startpos", "position startpos moves e2e4",
                                       "position fen k7/8/8/8/b7/8/r7/4K3 w - - 0 1"}) {
        Prepare(e, {position});
        e.SendRaw("go infinite\nstop\n");
        const auto lines = e.ReadUntil("bestmove", 3000);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back(), "bestmove nothing") << position;
        if (position.find("k7") != std::string::npos) {
            EXPECT_EQ(lines.back(), "bestmove e1f1");
        }
    }
}

TEST(GoCommands, PonderSearchesUntilPonderhitThenMoves) {
    UciDriver e;
    Prepare(e, {"position startpos moves e2e4 e7e5"});
    e.Send("go ponder movetime 200");
    std::string line;
    const int64_t start = NowMs();
    while (NowMs() - start < 800) {
        if (e.ReadLine(line, 50)) {
            ASSERT_NE(line.rfind("bestmove", 0), 0u) << "moved while pondering";
        }
    }
    const int64_t hit = NowMs();
    e.Send("ponderhit");
    const auto lines = e.ReadUntil("bestmove", 2000);
    EXPECT_LT(NowMs() - hit, 300);
}

TEST(GoCommands, StopWhilePonderingMovesAtOnce) {
    UciDriver e;
    Prepare(e, {"position startpos"});
    e.Send("go ponder wtime 100000 btime 100000");
    e.ReadUntil("info depth 4", 10000);
    const int64_t stop = NowMs();
    e.Send("stop");
    const auto lines = e.ReadUntil("bestmove", 2000);
    EXPECT_LT(NowMs() - stop, 300);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back(), "bestmove nothing");
}

TEST(GoCommands, QuitDuringSearchSendsBestmoveThenExits) {
    UciDriver e;
    Prepare(e, {"position startpos"});
    e.Send("go infinite");
    e.ReadUntil("info depth 4", 10000);
    e.Send("quit");
    const auto lines = e.ReadUntil("bestmove", 2000);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back(), "bestmove nothing");
    EXPECT_EQ(e.Wait(3000), 0);
}

// Commands that would change the position or the tables under the search are refused; the
// refusals of "position" and "go" are told in debug mode only.
TEST(GoCommands, CommandsThatWouldChangeThePositionAreRefused) {
    for (const bool debug : {false, true}) {
        UciDriver e;
        Prepare(e, {debug ? "debug on" : "debug off", "position startpos moves e2e4"});
        e.Send("go infinite");
        e.ReadUntil("info depth 3", 10000);
        e.Send("position startpos");
        e.Send("go depth 1");
        e.Send("setoption name Hash value 1");
        e.Send("-perft 2");
        e.Send("-se");
        e.Send("isready");
        const auto during = e.ReadUntil("readyok", 2000);
        std::vector<std::string> infoStrings;
        for (const auto& l : during) {
            if (l.rfind("info string", 0) == 0) infoStrings.push_back(l);
            EXPECT_EQ(l.find("Nodes"), std::string::npos) << l;
        }
        if (debug) {
            const std::vector<std::string> expected = {
                "info string Cannot process a POSITION command whilst a GO command is active",
                "info string Cannot process a GO command whilst a GO command is active"};
            EXPECT_EQ(infoStrings, expected);
        } else {
            EXPECT_TRUE(infoStrings.empty());
        }
        e.Send("stop");
        const auto lines = e.ReadUntil("bestmove", 2000);
        ASSERT_FALSE(lines.empty());
        const std::string best = lines.back();
        // Still black to move after 1.e4: the move starts on rank 7 or 8.
        ASSERT_GE(best.size(), 13u);
        EXPECT_TRUE(best[10] == '7' || best[10] == '8') << best;
    }
}

// The same search after "ucinewgame" gives the same tree: the bench signature depends on it.
TEST(GoDeterminism, SameSearchSameNodesAndMove) {
    const std::vector<std::string> positions = {
        "position startpos",
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    std::vector<std::string> firstRun;
    for (int run = 0; run < 2; ++run) {
        UciDriver e;
        for (const auto& position : positions) {
            for (int repeat = 0; repeat < 2; ++repeat) {
                Prepare(e, {"ucinewgame"});
                const auto lines = Search(e, position, "go depth 6");
                ASSERT_FALSE(lines.empty());
                std::string status;
                for (const auto& l : lines) {
                    if (l.find(" nps ") != std::string::npos) status = l;
                }
                const std::string signature = Field(status, "nodes") + " " + lines.back();
                if (run == 0 && repeat == 0) {
                    firstRun.push_back(signature);
                } else {
                    const size_t index = &position - &positions[0];
                    EXPECT_EQ(signature, firstRun[index]) << position << " run " << run << " repeat " << repeat;
                }
            }
        }
    }
}

std::string FinalNodes(const std::vector<std::string>& lines) {
    std::string status;
    for (const auto& l : lines) {
        if (l.find(" nps ") != std::string::npos) status = l;
    }
    return Field(status, "nodes");
}

// Reductions of 0 or below would search a node again at the same or a greater depth; the search
// uses them as 1 and still ends.
TEST(GoOptions, ReductionsBelowOneStillEnd) {
    const std::string position = "position fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";
    std::string asOne;
    {
        UciDriver e;
        Prepare(e, {"setoption name IID Reduction value 1", "setoption name Null Move Reduction value 0",
                    "setoption name Null Move Verification Reduction value 1"});
        asOne = FinalNodes(Search(e, position, "go depth 6"));
    }
    for (const std::string value : {"0", "-5"}) {
        UciDriver e;
        Prepare(e, {"setoption name IID Reduction value " + value, "setoption name Null Move Reduction value " + value,
                    "setoption name Null Move Verification Reduction value " + value});
        const int64_t start = NowMs();
        const auto lines = Search(e, position, "go depth 6", 20000);
        EXPECT_LT(NowMs() - start, 15000) << value;
        EXPECT_EQ(FinalNodes(lines), asOne) << value;
    }
}

TEST(GoOptions, UseNullMoveFalseTurnsTheNullMoveOff) {
    const std::string position = "position fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";
    std::vector<std::string> nodes;
    for (const std::string flag : {"true", "false", "true"}) {
        UciDriver e;
        Prepare(e, {"setoption name Use Null Move value " + flag});
        nodes.push_back(FinalNodes(Search(e, position, "go depth 7")));
    }
    EXPECT_EQ(nodes[0], nodes[2]);
    EXPECT_NE(nodes[0], nodes[1]);
}

// "-FILE": one csv line per search with five fields; an output file that cannot be opened is
// skipped and the search still answers.
TEST(GoFile, CsvLinePerSearch) {
    const auto dir = std::filesystem::temp_directory_path() / ("vantorel_csv_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream input(dir / "input.txt");
        input << "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1\ngo depth 2\nposition fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1\ngo depth 2\n";
    }
    {
        UciDriver e(VANTOREL_ENGINE, dir.string());
        e.Send("-file");
        e.ReadUntil("bestmove", 5000);
        e.ReadUntil("bestmove", 5000);
        e.Send("quit");
        e.Wait(3000);
    }
    std::ifstream csv(dir / "output.csv");
    std::vector<std::string> rows;
    for (std::string row; std::getline(csv, row);) rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    const std::regex shape("(.*) ?(-?[0-9]+),([0-9]+),([0-9]+),([0-9]+\\.[0-9]),([0-9]+\\.[0-9])");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(rows[0], m, shape)) << rows[0];
    EXPECT_EQ(rows[0].substr(0, 5), "e1f2 ");
    ASSERT_TRUE(std::regex_match(rows[1], m, shape)) << rows[1];
    // No legal move and no cut-off: the row starts with "nothing " and both ratios read 0.0.
    EXPECT_EQ(rows[1].substr(0, 8), "nothing ");
    EXPECT_EQ(m[5].str(), "0.0");

    std::filesystem::remove(dir / "output.csv");
    std::filesystem::create_directory(dir / "output.csv");  // a folder cannot be opened for appending
    {
        UciDriver e(VANTOREL_ENGINE, dir.string());
        e.Send("-file");
        const auto lines = e.ReadUntil("bestmove", 5000);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "bestmove e1f2");
        e.Send("quit");
        EXPECT_EQ(e.Wait(3000), 0);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
