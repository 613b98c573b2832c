// The command queue: capacity, order, and two producers against one consumer.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "shell/shell.h"

namespace {

// "DEBUG" with a word other than ON sends nothing, so these lines run silently.
std::string Line(char producer, int n) { return "debug " + std::string(1, producer) + std::to_string(n); }

// The line that ProcessCommand will execute next.
std::string NextLine() { return commandQueue[queueReadIndex.load(std::memory_order_acquire)]; }

TEST(CommandQueue, HoldsNineLinesInOrderAcrossTheWrap) {
    ASSERT_FALSE(CommandWaiting());
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 9; ++i) ASSERT_TRUE(TryQueueLine(Line('a', i))) << i;
        EXPECT_FALSE(TryQueueLine("debug full"));  // a tenth line would overwrite the oldest
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(CommandWaiting());
            EXPECT_EQ(NextLine(), Line('a', i));
            ProcessCommand();
        }
        EXPECT_FALSE(CommandWaiting());
    }
    // Nothing waiting: a call changes nothing.
    const int32_t read = queueReadIndex.load();
    ProcessCommand();
    EXPECT_EQ(queueReadIndex.load(), read);
    EXPECT_FALSE(debugMode);
}

TEST(CommandQueue, TwoProducersLoseNothingAndNeverDeadlock) {
    // Each producer's lines arrive whole and in its own order; a producer waiting on a full queue
    // never keeps the consumer from making room.
    constexpr int kLines = 3000;
    std::thread first([] {
        for (int i = 0; i < kLines; ++i) QueueLine(Line('a', i));
    });
    std::thread second([] {
        for (int i = 0; i < kLines; ++i) {
            while (!TryQueueLine(Line('b', i))) std::this_thread::yield();
        }
    });
    int nextA = 0, nextB = 0, unexpected = 0;
    for (int taken = 0; taken < 2 * kLines;) {
        if (!CommandWaiting()) {
            std::this_thread::yield();
            continue;
        }
        const std::string line = NextLine();
        if (line == Line('a', nextA)) {
            ++nextA;
        } else if (line == Line('b', nextB)) {
            ++nextB;
        } else if (unexpected++ == 0) {
            ADD_FAILURE() << "unexpected line " << line << " after a" << nextA << " and b" << nextB;
        }
        ProcessCommand();
        ++taken;
    }
    first.join();
    second.join();
    EXPECT_EQ(nextA, kLines);
    EXPECT_EQ(nextB, kLines);
    EXPECT_FALSE(CommandWaiting());
}

}  // namespace
