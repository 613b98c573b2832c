// Walks every legal position of the 5-man table sides (or of the tables named on the command
// line) through its index function on several threads and prints, per side, the positions met,
// the largest index against the side's position count, refusals, duplicates and the time taken.
// Exit code 0 when every side passed.
//
// Usage: tb_index_check [-j THREADS] [table ...]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tablebase/index_positions.h"

int main(int argc, char** argv) {
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc) threads = static_cast<unsigned>(std::atoi(argv[++i]));
        else names.push_back(argv[i]);
    }
    if (names.empty())
        for (const IndexedTable& t : indexedTables)
            if (t.record >= 36) names.push_back(t.name);
    BuildEnumerationTables();

    struct Job {
        const IndexedTable* table;
        int32_t side;
    };
    std::vector<Job> jobs;
    for (const std::string& name : names)
        for (int32_t side = 0; side < 2; ++side) jobs.push_back({&TableNamed(name), side});
    // Largest sides first so the threads finish together.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return tbPositionCounts3To5[a.table->record][a.side] > tbPositionCounts3To5[b.table->record][b.side];
    });

    std::atomic<size_t> next{0};
    std::atomic<int> failed{0};
    std::mutex output;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < threads; ++w) {
        pool.emplace_back([&] {
            for (size_t j; (j = next++) < jobs.size();) {
                const auto begin = std::chrono::steady_clock::now();
                const SideWalk walk = WalkTableSide(*jobs[j].table, jobs[j].side);
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                if (!walk.Passed()) ++failed;
                const std::lock_guard<std::mutex> lock(output);
                std::printf("%-6s side %d  %s  positions %12llu + ep %9llu  largest+1 %11llu  count %11llu  refused %llu"
                            "  beyond %llu  duplicates %llu  %7.1f s\n",
                            jobs[j].table->name, jobs[j].side + 1, walk.Passed() ? "ok  " : "FAIL",
                            static_cast<unsigned long long>(walk.positions),
                            static_cast<unsigned long long>(walk.enPassant),
                            static_cast<unsigned long long>(walk.largest + 1),
                            static_cast<unsigned long long>(walk.count), static_cast<unsigned long long>(walk.refused),
                            static_cast<unsigned long long>(walk.beyond),
                            static_cast<unsigned long long>(walk.duplicates), seconds);
                std::fflush(stdout);
            }
        });
    }
    for (std::thread& t : pool) t.join();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu sides, %d failed, %.1f s on %u threads\n", jobs.size(), failed.load(), total, threads);
    return failed == 0 ? 0 : 1;
}
