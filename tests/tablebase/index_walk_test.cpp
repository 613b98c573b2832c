// Every legal position of the 3- and 4-man table sides through its index function.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tablebase/index_positions.h"

namespace {

// Runs WalkTableSide over both sides of the named tables on up to four threads and expects each
// walk to pass. The enumeration tables are built before a thread starts and stay shared by all of
// them. Results are read only after the joins, so the expectations run on the calling thread.
void WalkTables(const std::vector<std::string>& names) {
    BuildEnumerationTables();
    struct Job {
        const IndexedTable* table;
        int32_t side;
        SideWalk walk;
    };
    std::vector<Job> jobs;
    for (const std::string& name : names)
        for (int32_t side = 0; side < 2; ++side) jobs.push_back({&TableNamed(name), side, {}});
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the number is unknown; the clamp still leaves one
    // worker.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            // next++ hands out each job once, so no two threads write the same walk, and jobs no
            // longer grows while they run.
            for (size_t j; (j = next++) < jobs.size();) jobs[j].walk = WalkTableSide(*jobs[j].table, jobs[j].side);
        });
    }
    for (std::thread& t : threads) t.join();
    for (const Job& job : jobs) {
        const SideWalk& w = job.walk;
        EXPECT_TRUE(w.Passed()) << job.table->name << " side " << job.side + 1 << ": largest " << w.largest
                                << " count " << w.count << " refused " << w.refused << " beyond " << w.beyond
                                << " duplicates " << w.duplicates << " positions " << w.positions << " + "
                                << w.enPassant;
    }
}

TEST(IndexWalk, ThreeManSidesAndTheEnPassantTable) {
    WalkTables({"kpk", "knk", "kbk", "krk", "kqk", "kpkp", "kbnk"});
}

TEST(IndexWalk, EveryThreeAndFourManSideSlow) {
    std::vector<std::string> names;
    for (const IndexedTable& t : indexedTables)
        if (t.record <= 35) names.push_back(t.name);
    WalkTables(names);
}

}  // namespace
