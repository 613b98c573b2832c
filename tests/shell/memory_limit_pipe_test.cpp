// The engine under an address-space limit (as `ulimit -v`): it starts where its tables' fallbacks
// leave room, names the table sizes it really got, and never aborts. The sanitizers reserve far
// more address space than any of these limits, so their builds skip these tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "support/uci_driver.h"

namespace {

using Lines = std::vector<std::string>;

#ifdef VANTOREL_SANITIZE_BUILD
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "the sanitizers' shadow memory exceeds the limits"
#else
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

bool StartsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

TEST(MemoryLimit, StartsAndPlaysWhereTheTablesFallBack) {
    SKIP_UNDER_SANITIZERS();
    // 72,000 KB once left the tables room but not the input thread's stack.
    for (const uint64_t kb : {72000u, 40000u, 16000u}) {
        UciDriver engine(VANTOREL_ENGINE, "", kb);
        engine.Send("isready");
        engine.ReadUntil("readyok");
        engine.Send("position startpos");
        engine.Send("go depth 5");
        const Lines out = engine.ReadUntil("bestmove ");
        ASSERT_FALSE(out.empty()) << kb;
        EXPECT_TRUE(StartsWith(out.back(), "bestmove ")) << kb << ": " << out.back();
        engine.Send("quit");
        EXPECT_EQ(engine.Wait(10000), 0) << kb;
    }
}

// Below the smallest limit that plays, the process either cannot be loaded at all (the loader's
// 127) or ends with one line and exit code 1; never a signal.
TEST(MemoryLimit, NeverAbortsWhereNothingFits) {
    SKIP_UNDER_SANITIZERS();
    for (uint64_t kb = 7000; kb <= 12000; kb += 250) {
        int code = -2;
        const Lines out = RunEngine("quit\n", &code, "", 10000, kb);
        EXPECT_TRUE(code == 0 || code == 1 || code == 127) << kb << " KB: exit " << code;
        if (code == 1) {
            ASSERT_FALSE(out.empty()) << kb;
            EXPECT_EQ(out.back(), "info string Out of memory: the engine stops") << kb;
        }
    }
}

// A request the limit cannot hold falls back to a smaller size, and the reply names that size.
TEST(MemoryLimit, RepliesNameTheSizeAllocated) {
    SKIP_UNDER_SANITIZERS();
    constexpr uint64_t kLimitKb = 400000;
    UciDriver engine(VANTOREL_ENGINE, "", kLimitKb);
    engine.Send("debug on");
    engine.Send("setoption name Hash value 2048");
    engine.Send("setoption name NalimovCache value 99999999999");
    engine.Send("isready");
    const Lines out = engine.ReadUntil("readyok");
    const std::regex hashReply("info string Transposition tables set to ([0-9]+)MB \\(([0-9]+) entries\\)");
    const std::regex cacheReply("info string Cache set to ([0-9]+)(MB|KB)");
    bool hashFailed = false, cacheFailed = false, hashReplied = false, cacheReplied = false;
    for (const std::string& l : out) {
        std::smatch m;
        hashFailed = hashFailed || l == "info string Transposition table memory could not be allocated!";
        cacheFailed = cacheFailed || l == "info string Endgame tablebase cache memory could not be allocated!";
        if (std::regex_match(l, m, hashReply)) {
            hashReplied = true;
            const uint64_t megabytes = std::stoull(m[1]);
            const uint64_t entries = std::stoull(m[2]);
            EXPECT_EQ(megabytes * 1048576, entries * 13) << l;  // 12-byte entries and their tags
            EXPECT_LT(megabytes * 1024, kLimitKb) << l;
            EXPECT_GT(megabytes, 0u) << l;
        }
        if (std::regex_match(l, m, cacheReply)) {
            cacheReplied = true;
            const uint64_t kb = std::stoull(m[1]) * (m[2] == "MB" ? 1024 : 1);
            EXPECT_LT(kb, kLimitKb) << l;
            EXPECT_GT(kb, 0u) << l;
        }
    }
    EXPECT_TRUE(hashFailed && hashReplied && cacheFailed && cacheReplied) << ::testing::PrintToString(out);
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(10000), 0);
}

}  // namespace
