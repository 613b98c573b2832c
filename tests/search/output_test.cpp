// The principal-variation table and the "info" lines of the search, with an injected clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/position_setup.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

uint32_t fakeNow = 0;
uint32_t FakeClock() { return fakeNow; }

const PackedMove e2e4 = 25 | 45 << 8 | kFlagPawnMove << 16;
const PackedMove e7e5 = 75 | 55 << 8 | kFlagPawnMove << 16;
const PackedMove g1f3 = 17 | 36 << 8;

class InfoLines : public ::testing::Test {
protected:
    void SetUp() override {
        board_test::InitTablesOnce();
        InitSquareNames();
        saved = timeSource;
        timeSource = FakeClock;
        searchStartTick = 5000;
        minTimeStopDepth = 4;
        iterationDepth = 5;
        nodeCount = 1000;
        quiescenceNodeCount = 234;
        tablebaseHits = 0;
        rootPly = 0;
        moveHistory[1] = -1;
        lastStatusSentTick = 0;
        pendingInfoLine.clear();
        for (PackedMove& m : pvTable) m = -1;
        pvTable[0] = e2e4;
        pvTable[1] = e7e5;
    }
    void TearDown() override {
        timeSource = saved;
        tablebaseHits = 0;
    }

    // Lines sent by `call`, the clock standing at `elapsed` ms after the search started.
    template <typename F>
    static std::vector<std::string> Sent(uint32_t elapsed, F call) {
        fakeNow = searchStartTick + elapsed;
        ::testing::internal::CaptureStdout();
        call();
        const std::string out = ::testing::internal::GetCapturedStdout();
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(out.substr(start, end - start));
        }
        return lines;
    }

    TimeSource saved = nullptr;
};

TEST_F(InfoLines, PrincipalVariationLineScores) {
    const struct {
        int16_t score;
        bool lowerBound;
        std::string part;
    } cases[] = {
        {9998, false, " score mate 1"},     // mate with the first move
        {-9997, false, " score mate -1"},   // mated after the opponent's first move
        {9996, false, " score mate 2"},
        {9601, false, " score mate 199"},
        {-9601, false, " score mate -199"},
        {9600, false, " score cp 9600"},    // still centipawns
        {-9600, false, " score cp -9600"},
        {0, false, " score cp 0"},
        {-35, true, " score cp -35 lowerbound"},
        {9998, true, " score mate 1 lowerbound"},
    };
    for (const auto& c : cases) {
        const auto lines = Sent(42, [&] { SendPv(c.score, c.lowerBound); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "info depth 5 time 43 nodes 1234" + c.part + " pv e2e4 e7e5 ");
    }
}

TEST_F(InfoLines, PrincipalVariationLineGatesAndParts) {
    pvTable[1] = -1;
    lastStatusSentTick = 777;
    // One move: the text still ends with a blank.
    EXPECT_EQ(Sent(0, [] { SendPv(17, false); }),
              std::vector<std::string>{"info depth 5 time 1 nodes 1234 score cp 17 pv e2e4 "});
    EXPECT_EQ(lastStatusSentTick, 0u);

    tablebaseHits = 9;
    EXPECT_EQ(Sent(0, [] { SendPv(17, false); }),
              std::vector<std::string>{"info depth 5 time 1 nodes 1234 tbhits 9 score cp 17 pv e2e4 "});
    tablebaseHits = 0;

    // Below the first time-stop depth only after 100 ms; at that depth always.
    iterationDepth = 3;
    lastStatusSentTick = 777;
    EXPECT_TRUE(Sent(98, [] { SendPv(17, false); }).empty());
    EXPECT_EQ(lastStatusSentTick, 0u);
    EXPECT_EQ(Sent(99, [] { SendPv(17, false); }),
              std::vector<std::string>{"info depth 3 time 100 nodes 1234 score cp 17 pv e2e4 "});
    iterationDepth = 4;
    EXPECT_EQ(Sent(0, [] { SendPv(17, false); }).size(), 1u);
}

TEST_F(InfoLines, StatusLinesDuringAndBetweenIterations) {
    moveHistory[1] = g1f3;
    EXPECT_EQ(Sent(10, [] { SendSearchStatus(1); }),
              std::vector<std::string>{"info depth 5 currmove g1f3 currmovenumber 1 nodes 1234 time 11"});
    EXPECT_TRUE(pendingInfoLine.empty());
    EXPECT_EQ(lastStatusSentTick, searchStartTick + 10);

    // Later root moves wait for a second since the last line sent, or for a PV line.
    moveHistory[1] = e2e4;
    EXPECT_TRUE(Sent(1009, [] { SendSearchStatus(2); }).empty());
    EXPECT_EQ(pendingInfoLine, "info depth 5 currmove e2e4 currmovenumber 2 nodes 1234 time 1010");
    tablebaseHits = 3;
    EXPECT_EQ(Sent(1010, [] { SendSearchStatus(3); }),
              std::vector<std::string>{"info depth 5 currmove e2e4 currmovenumber 3 nodes 1234 time 1011 tbhits 3"});
    EXPECT_TRUE(pendingInfoLine.empty());
    tablebaseHits = 0;
    lastStatusSentTick = 0;
    EXPECT_EQ(Sent(1020, [] { SendSearchStatus(4); }).size(), 1u);

    // Up to the first time-stop depth nothing is reported during the root search.
    iterationDepth = 4;
    pendingInfoLine = "kept";
    EXPECT_TRUE(Sent(5000, [] { SendSearchStatus(1); }).empty());
    EXPECT_EQ(pendingInfoLine, "kept");

    // Between iterations: the speed instead of the move, at any depth.
    iterationDepth = 1;
    moveHistory[1] = -1;
    EXPECT_EQ(Sent(616, [] { SendSearchStatus(0); }),
              std::vector<std::string>{"info depth 1 nps 2000 nodes 1234 time 617"});
    nodeCount = 3'000'000'000ull;
    quiescenceNodeCount = 0;
    EXPECT_EQ(Sent(999, [] { SendSearchStatus(0); }),
              std::vector<std::string>{"info depth 1 nps -1294967296 nodes 3000000000 time 1000"});
}

TEST_F(InfoLines, RowUpdateAndTextOfTheVariation) {
    // A node at ply 2 takes its move and its child's row.
    pvRowIndex = 81;
    historyPly = 7;
    moveHistory[7] = e7e5;
    pvTable[162] = g1f3;
    pvTable[163] = e2e4;
    pvTable[164] = -1;
    pvTable[84] = g1f3;  // stale entry beyond the new end
    UpdatePv();
    EXPECT_EQ(pvTable[81], e7e5);
    EXPECT_EQ(pvTable[82], g1f3);
    EXPECT_EQ(pvTable[83], e2e4);
    EXPECT_EQ(pvTable[84], -1);

    pvTable[162] = -1;  // a child without a move leaves this row one move long
    UpdatePv();
    EXPECT_EQ(pvTable[81], e7e5);
    EXPECT_EQ(pvTable[82], -1);

    EXPECT_EQ(FormatPv(), "e2e4 e7e5 ");
    pvTable[0] = -1;
    EXPECT_EQ(FormatPv(), "nothing ");
    // A row without an end mark stops at its 81 entries.
    for (int32_t i = 0; i < 81; ++i) pvTable[i] = g1f3;
    EXPECT_EQ(FormatPv().size(), 81u * 5u);
    pvRowIndex = -81;
}

}  // namespace
