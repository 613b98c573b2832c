// The evaluation runs inside every quiescence node: it must allocate nothing (and so build no
// text) unless debug printing asks for the breakdown.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "eval_support.h"

namespace {
std::atomic<int64_t> allocations{0};
}

// ThreadSanitizer's static runtime defines these operators itself: that build skips the test.
#if !VANTOREL_SANITIZE_THREADS_BUILD

// The replacements pair malloc with free; GCC cannot see that through inlining and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif

namespace {

TEST(EvaluationHotPath, AllocatesNothingWithoutDebugPrint) {
#if VANTOREL_SANITIZE_THREADS_BUILD
    GTEST_SKIP() << "the allocation operators are ThreadSanitizer's own";
#endif
    const std::vector<std::string> fens = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "4k3/8/8/pp6/8/8/8/2B1K3 w - -",
        "2b1k3/8/8/8/8/8/8/2B1K3 w - -",
        "8/P7/8/8/8/8/8/4K2k b - -",
    };
    evalDebugPrint = 0;
    for (const auto& fen : fens) {
        eval_test::SetFen(fen);
        ClearPawnHash();
        const int64_t before = allocations.load();
        EvaluatePosition();
        StandPatValueSide1(-20000, 20000);
        StandPatValueSide2(-1, 0);
        IsMaterialDraw();
        EvaluatePawnKingRace(1, 0, 0);
        EXPECT_EQ(allocations.load() - before, 0) << fen;
    }
    // The counter sees the breakdown's text, so a silent counter cannot pass the test above.
    const int64_t before = allocations.load();
    eval_test::EvaluateWithBreakdown();
    EXPECT_GT(allocations.load() - before, 0);
}

}  // namespace
