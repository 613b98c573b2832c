// Six-man position counts against an exhaustive walk of the positions that reach the top of each
// side's index range, on all cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "tablebase/index/index_core.h"
#include "tablebase/six_man_enumerate.h"

namespace {

using six_test::kSixTables;

// The king squares (the first-named side's, the second's) whose positions hold the top of a
// side's index range: the last king pair of the frame each section reads its pair in.
std::vector<std::pair<uint32_t, uint32_t>> TopKings(const six_test::SixTable& t, int side) {
    const TableMaterial material = ParseTableName(t.name);
    const uint32_t d4 = 27, h8 = 63, d8 = 59, d1 = 3, h1 = 7;
    const auto pair = [&](uint32_t mover, uint32_t other) {
        return side == 0 ? std::make_pair(mover, other) : std::make_pair(other, mover);
    };
    if (material.first[1] + material.second[1] == 0) return {pair(d4, h8)};
    std::vector<std::pair<uint32_t, uint32_t>> kings = {pair(d8, h8)};
    // A second-named side with pawns reads its king pair with the ranks reversed.
    if (side == 1 && material.second[1] > 0) kings.push_back(pair(d1, h1));
    return kings;
}

TEST(SixManCountsSlow, LargestLegalIndexIsCountLessOne) {
    BuildEnumerationTables();
    struct Item {
        int table, side;
        uint32_t k1, k2;
        int square;
    };
    std::vector<Item> items;
    const int tables = int(std::size(kSixTables));
    for (int t = 0; t < tables; ++t)
        for (int side = 0; side < 2; ++side)
            for (const auto& [k1, k2] : TopKings(kSixTables[t], side))
                for (int s = 0; s < 64; ++s) items.push_back({t, side, k1, k2, s});
    std::vector<std::atomic<uint64_t>> largest(2 * tables), rejected(2 * tables), walked(2 * tables);
    std::atomic<size_t> next{0};
    const auto start = std::chrono::steady_clock::now();
    const auto work = [&] {
        for (size_t i; (i = next++) < items.size();) {
            const Item& it = items[i];
            const six_test::SixTable& table = kSixTables[it.table];
            const six_test::Walk walk(table.name, it.side, it.k1, it.k2);
            uint64_t top = 0, bad = 0, n = 0;
            six_test::WalkPositions(walk, it.square, [&](const six_test::Position& p) {
                const uint64_t index = table.index[it.side](p.first.data(), p.second.data(), p.epSquare, 0);
                ++n;
                if (index == kNoTablebaseIndex) ++bad;
                else top = std::max(top, index);
            });
            const int slot = 2 * it.table + it.side;
            for (uint64_t seen = largest[slot]; top > seen && !largest[slot].compare_exchange_weak(seen, top);) {
            }
            rejected[slot] += bad;
            walked[slot] += n;
        }
    };
    std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
    for (std::thread& th : threads) th = std::thread(work);
    for (std::thread& th : threads) th.join();
    uint64_t positions = 0;
    for (int t = 0; t < tables; ++t)
        for (int side = 0; side < 2; ++side) {
            const int slot = 2 * t + side;
            positions += walked[slot];
            EXPECT_EQ(rejected[slot], 0u) << kSixTables[t].name << " side " << side;
            EXPECT_EQ(largest[slot] + 1, kSixTables[t].count[side]) << kSixTables[t].name << " side " << side;
        }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d table sides, %llu positions walked in %.1f s on %zu threads\n", 2 * tables,
                static_cast<unsigned long long>(positions), seconds, threads.size());
}

}  // namespace
