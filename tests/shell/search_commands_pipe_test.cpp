// Commands that reach a running search through its input polls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/uci_driver.h"

namespace {

using Lines = std::vector<std::string>;

bool StartsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// Reads lines until one equals `wanted`, returning those that are not search output.
Lines RepliesUntil(UciDriver& engine, const std::string& wanted) {
    Lines replies;
    std::string line;
    while (engine.ReadLine(line, 20000)) {
        if (line.empty() || (StartsWith(line, "info ") && !StartsWith(line, "info string "))) continue;
        replies.push_back(line);
        if (line == wanted || StartsWith(line, wanted + " ")) return replies;
    }
    ADD_FAILURE() << "no \"" << wanted << "\" came";
    return replies;
}

TEST(SearchCommandsPipe, RefusalsAndRepliesDuringASearch) {
    UciDriver engine;
    engine.Send("debug on");
    engine.Send("go infinite");
    engine.Send("isready");
    EXPECT_EQ(RepliesUntil(engine, "readyok"), Lines{"readyok"});
    engine.Send("position startpos moves e2e4");
    engine.Send("p startpos");
    engine.Send("go depth 1");
    engine.Send("setoption name Contempt value 5");
    engine.Send("-perft 1");
    engine.Send("-se");
    engine.Send("-ts1");
    engine.Send("-ts2");
    engine.Send("nonsense");
    engine.Send("isready");
    EXPECT_EQ(RepliesUntil(engine, "readyok"),
              (Lines{"info string Cannot process a POSITION command whilst a GO command is active",
                     "info string Cannot process a POSITION command whilst a GO command is active",
                     "info string Cannot process a GO command whilst a GO command is active",
                     "info string Unknown command: nonsense", "readyok"}));
    engine.Send("stop");
    Lines end = RepliesUntil(engine, "bestmove");
    ASSERT_FALSE(end.empty());
    EXPECT_TRUE(StartsWith(end.back(), "bestmove ")) << end.back();
    // The refused position command left the start position, and the contempt unchanged.
    engine.Send("-perft 1");
    engine.Send("setoption name Contempt value 7");
    engine.Send("isready");
    EXPECT_EQ(RepliesUntil(engine, "readyok"),
              (Lines{"20", "info string Contempt factor set to 7 centi-pawns", "readyok"}));
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(10000), 0);
}

TEST(SearchCommandsPipe, QuitDuringASearchSendsBestmoveFirst) {
    for (const char* quit : {"quit", "QUIT"}) {
        UciDriver engine;
        engine.Send("go infinite");
        engine.Send("isready");
        EXPECT_EQ(RepliesUntil(engine, "readyok"), Lines{"readyok"});
        engine.Send(quit);
        Lines end = RepliesUntil(engine, "bestmove");
        ASSERT_FALSE(end.empty());
        EXPECT_TRUE(StartsWith(end.back(), "bestmove ")) << end.back();
        EXPECT_EQ(engine.Wait(10000), 0) << quit;
    }
    // The end of input is a quit as well, also while a search runs.
    int code = -2;
    Lines out = RunEngine("position startpos moves e2e4\ngo infinite\n", &code);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(StartsWith(out.back(), "bestmove ")) << out.back();
    EXPECT_EQ(code, 0);
}

TEST(SearchCommandsPipe, LinesQueuedBehindAStopRunAfterTheSearch) {
    // Everything arrives at once: the stop ends the search, and the lines behind it still run in
    // order once the search has returned.
    int code = -2;
    Lines out = RunEngine("go infinite\nstop\nposition startpos moves e2e4\n-perft 1\nisready\n", &code);
    Lines replies;
    for (const std::string& line : out) {
        if (line.empty() || (StartsWith(line, "info ") && !StartsWith(line, "info string "))) continue;
        replies.push_back(StartsWith(line, "bestmove ") ? "bestmove" : line);
    }
    EXPECT_EQ(replies, (Lines{"bestmove", "20", "readyok"}));
    EXPECT_EQ(code, 0);
}

}  // namespace
