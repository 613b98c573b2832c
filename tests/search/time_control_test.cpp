// IsTimeUp with an injected clock over the three callers' factors and every search mode.
#include <gtest/gtest.h>

#include <cstdint>

#include "board/board.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

uint32_t fakeNow = 0;
uint32_t FakeClock() { return fakeNow; }

struct TimeCase {
    const char* name;
    SearchMode mode;
    int32_t depth;            // iterationDepth; minTimeStopDepth is 4
    bool rootMoveInProgress;  // moveHistory[rootPly + 1] != -1
    uint8_t side;
    int32_t timeLeft;         // of the side to move; the other side has 1
    int32_t increment;        // of the side to move; the other side has the opposite choice
    int32_t toGo;
    int32_t stable;
    float factor;
    uint32_t elapsed;
    bool expected;
};

constexpr SearchMode kClock = kSearchModeClock;

const TimeCase kCases[] = {
    // 60 s, no increment, no moves to go: divisor 17, the quota shrinking with the time used.
    {"half the move's time before an iteration", kClock, 5, false, 1, 60000, 0, 0, 0, 2.0f, 1713, false},
    {"half the move's time before an iteration", kClock, 5, false, 1, 60000, 0, 0, 0, 2.0f, 1714, true},
    {"after a root move", kClock, 5, true, 1, 60000, 0, 0, 0, 1.0f, 3332, false},
    {"after a root move", kClock, 5, true, 1, 60000, 0, 0, 0, 1.0f, 3333, true},
    {"hard limit in the tree", kClock, 5, true, 1, 60000, 0, 0, 0, 0.2f, 13634, false},
    {"hard limit in the tree", kClock, 5, true, 1, 60000, 0, 0, 0, 0.2f, 13635, true},
    // Stable best moves stretch the budget by 1.05 each, at most four times.
    {"one stable iteration", kClock, 5, true, 1, 60000, 0, 0, 1, 1.0f, 3182, false},
    {"one stable iteration", kClock, 5, true, 1, 60000, 0, 0, 1, 1.0f, 3183, true},
    {"four stable iterations", kClock, 5, true, 1, 60000, 0, 0, 4, 1.0f, 2769, false},
    {"four stable iterations", kClock, 5, true, 1, 60000, 0, 0, 4, 1.0f, 2770, true},
    {"more than four count as four", kClock, 5, true, 1, 60000, 0, 0, 9, 1.0f, 2769, false},
    {"more than four count as four", kClock, 5, true, 1, 60000, 0, 0, 9, 1.0f, 2770, true},
    // The divisors: 12 with an increment, 13 with moves to go, 11 with both.
    {"increment", kClock, 5, true, 1, 60000, 500, 0, 0, 1.0f, 4614, false},
    {"increment", kClock, 5, true, 1, 60000, 500, 0, 0, 1.0f, 4615, true},
    {"moves to go", kClock, 5, true, 1, 60000, 0, 30, 0, 1.0f, 4284, false},
    {"moves to go", kClock, 5, true, 1, 60000, 0, 30, 0, 1.0f, 4285, true},
    {"moves to go and increment", kClock, 5, true, 1, 60000, 500, 1, 0, 1.0f, 4999, false},
    {"moves to go and increment", kClock, 5, true, 1, 60000, 500, 1, 0, 1.0f, 5000, true},
    // Side 2's own time and increment decide when it is to move.
    {"side 2 with an increment", kClock, 5, true, 2, 60000, 500, 0, 0, 1.0f, 4614, false},
    {"side 2 with an increment", kClock, 5, true, 2, 60000, 500, 0, 0, 1.0f, 4615, true},
    {"side 2 without an increment", kClock, 5, true, 2, 60000, 0, 0, 0, 1.0f, 3333, true},
    // Time already gone: true at once. Past the budget, depths up to 4 still complete.
    {"negative remaining time", kClock, 5, true, 1, 100, 0, 0, 0, 1.0f, 200, true},
    {"negative clock at go", kClock, 5, true, 1, -50, 0, 0, 0, 1.0f, 0, true},
    {"below the first time-stop depth", kClock, 3, false, 1, 60000, 0, 0, 0, 1.0f, 9000, false},
    {"root move of the first time-stop depth", kClock, 4, true, 1, 60000, 0, 0, 0, 1.0f, 9000, false},
    {"end of the first time-stop depth", kClock, 4, false, 1, 60000, 0, 0, 0, 2.0f, 9000, true},
    // ... but never into the last 50 ms of the side's time, at any depth.
    {"clock margin below the first time-stop depth", kClock, 1, true, 1, 1000, 0, 0, 0, 0.2f, 949, false},
    {"clock margin below the first time-stop depth", kClock, 1, true, 1, 1000, 0, 0, 0, 0.2f, 950, true},
    {"clock margin on side 2's time", kClock, 3, true, 2, 1000, 500, 0, 0, 0.2f, 950, true},
    // A clock shorter than twice the margin keeps half of itself for the search.
    {"full margin from 100 ms on", kClock, 1, true, 1, 100, 0, 0, 0, 0.2f, 49, false},
    {"full margin from 100 ms on", kClock, 1, true, 1, 100, 0, 0, 0, 0.2f, 50, true},
    {"short clock keeps half", kClock, 1, true, 1, 30, 0, 0, 0, 0.2f, 14, false},
    {"short clock keeps half", kClock, 1, true, 1, 30, 0, 0, 0, 0.2f, 15, true},
    {"short clock keeps half", kClock, 1, true, 1, 5, 0, 0, 0, 0.2f, 2, false},
    {"short clock keeps half", kClock, 1, true, 1, 5, 0, 0, 0, 0.2f, 3, true},
    {"no clock left", kClock, 1, true, 1, 0, 0, 0, 0, 0.2f, 0, true},
    {"clock already gone below the first time-stop depth", kClock, 2, false, 1, -50, 0, 0, 0, 2.0f, 0, true},
    // Mode 2 (no limit word since start-up) follows the clock rule.
    {"start-up mode", kSearchModeStartUp, 5, true, 1, 60000, 0, 0, 0, 1.0f, 3333, true},
    // Depth and infinite searches never run out of time.
    {"depth mode", kSearchModeDepth, 9, true, 1, -50, 0, 0, 0, 0.2f, 4000000000u, false},
    // Move time: strictly more than the limit.
    {"move time reached", kSearchModeMoveTime, 1, true, 1, 0, 0, 0, 0, 0.2f, 1000, false},
    {"move time passed", kSearchModeMoveTime, 1, true, 1, 0, 0, 0, 0, 0.2f, 1001, true},
};

TEST(TimeControl, IsTimeUpFollowsFormulaOverCases) {
    const TimeSource saved = timeSource;
    timeSource = FakeClock;
    rootPly = 10;
    minTimeStopDepth = 4;
    moveTimeLimit = 1000;
    for (const uint32_t start : {1000u, 0xFFFFFF00u}) {  // the second start wraps the 32-bit clock
        for (const TimeCase& c : kCases) {
            activeSearchMode = c.mode;
            iterationDepth = c.depth;
            moveHistory[rootPly + 1] = c.rootMoveInProgress ? (12 | 22 << 8) : -1;
            sideToMove = c.side;
            side1TimeLeft = side2TimeLeft = 1;
            side1Increment = side2Increment = c.increment == 0 ? 700 : 0;
            (c.side == 1 ? side1TimeLeft : side2TimeLeft) = c.timeLeft;
            (c.side == 1 ? side1Increment : side2Increment) = c.increment;
            movesToGo = c.toGo;
            bestMoveStableIterations = c.stable;
            searchStartTick = start;
            fakeNow = start + c.elapsed;
            EXPECT_EQ(IsTimeUp(c.factor), c.expected) << c.name << " at " << c.elapsed << " ms, start " << start;
        }
    }
    timeSource = saved;
}

TEST(TimeControl, NodeLimitCountsBothKindsOfNodes) {
    activeSearchMode = kSearchModeNodes;
    nodeLimit = 500;
    const struct {
        uint64_t main, quiescence;
        bool expected;
    } cases[] = {{300, 200, false}, {300, 201, true}, {0, 0, false}, {501, 0, true}};
    for (const auto& c : cases) {
        nodeCount = c.main;
        quiescenceNodeCount = c.quiescence;
        EXPECT_EQ(IsTimeUp(1.0f), c.expected) << c.main << "+" << c.quiescence;
    }
    nodeLimit = 0;
    nodeCount = quiescenceNodeCount = 0;
    EXPECT_FALSE(IsTimeUp(1.0f));
    nodeCount = 1;
    EXPECT_TRUE(IsTimeUp(1.0f));
    nodeCount = 0;
}

}  // namespace
