// Time control: whether the search has used its budget, for the three callers' factors.
#include <cstdint>

#include "board/board.h"
#include "platform/platform.h"
#include "search/search.h"
#include "shell/shell.h"

TimeSource timeSource = GetTickCount32;

namespace {
// What a search on the clock leaves of the side's time for the reply to reach the controller; a
// clock shorter than twice that keeps half of it for the search, so even a few milliseconds buy
// a searched move.
constexpr int64_t kClockMarginMs = 50;

int64_t ClockMargin(int64_t timeLeft) {
    const int64_t half = timeLeft > 0 ? timeLeft / 2 : 0;
    return half < kClockMarginMs ? half : kClockMarginMs;
}
}  // namespace

bool IsTimeUp(float factor) {
    switch (activeSearchMode) {
        case kSearchModeDepth:
            return false;
        case kSearchModeMoveTime:
            return SearchClock() - searchStartTick > static_cast<uint32_t>(moveTimeLimit);
        case kSearchModeNodes:
            return nodeCount + quiescenceNodeCount > static_cast<uint64_t>(nodeLimit);
        default:
            break;
    }
    const int32_t elapsed = static_cast<int32_t>(SearchClock() - searchStartTick);
    const int32_t timeLeft = sideToMove == 1 ? side1TimeLeft : side2TimeLeft;
    // A huge tree must not lose on time: whatever the depth, the clock's last moments stay unused.
    if (activeSearchMode == kSearchModeClock &&
        static_cast<int64_t>(elapsed) >= static_cast<int64_t>(timeLeft) - ClockMargin(timeLeft)) {
        return true;
    }

    // With a clock, the depths up to minTimeStopDepth always complete.
    if (iterationDepth < minTimeStopDepth) return false;
    if (iterationDepth == minTimeStopDepth && moveHistory[rootPly + 1] != -1) return false;

    const int32_t increment = sideToMove == 1 ? side1Increment : side2Increment;
    // 64 bits so that extreme clock values cannot overflow; equal to the 32-bit result otherwise.
    const int64_t remaining = static_cast<int64_t>(timeLeft) - elapsed;

    const int32_t stable = bestMoveStableIterations < 4 ? bestMoveStableIterations : 4;
    for (int32_t i = 0; i < stable; ++i) factor = static_cast<float>(static_cast<double>(factor) * 1.05);

    int32_t divisor;
    if (movesToGo == 0) {
        divisor = increment == 0 ? 17 : 12;
    } else {
        divisor = increment == 0 ? 13 : 11;
    }
    const int64_t quota = remaining / divisor;
    return static_cast<float>(elapsed) >= static_cast<float>(quota) / factor;
}

void StopWhenTimeUp(float factor) {
    if (!IsTimeUp(factor)) return;
    if (pondering) {
        ponderTimeUp = true;
    } else {
        abortSearch = true;
        stopAfterIteration = true;
    }
}
