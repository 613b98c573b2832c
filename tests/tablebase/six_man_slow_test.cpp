// Six-man sides walked exhaustively around chosen king pairs, on all cores: the largest index of a
// legal position + 1 is the side's count (the walk covers the king pairs that hold the top of the
// index range), no legal position is refused, and no two positions share an index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "tablebase/index/index_core.h"
#include "tablebase/index_positions.h"
#include "tablebase/six_man_support.h"

namespace {

constexpr uint32_t a1 = 0, h1 = 7, d1 = 3, c2 = 10, b2 = 9, d4 = 27, f6 = 45, d8 = 59, h8 = 63;

struct Kings {
    uint32_t mover, other;  // the side to move's king and the other
};

// The kings whose positions hold the top of a side's index range: the last king pair in the frame
// each section reads its pair in (the ordinary part of a side to move with a pawn reads the pair
// with the ranks reversed when it is the second-named side).
std::vector<Kings> TopKings(const IndexedTable& t, int32_t side) {
    const TableMaterial material = ParseTableName(t.name);
    if (material.first[1] + material.second[1] == 0) return {{d4, h8}};
    std::vector<Kings> kings = {{d8, h8}};
    if (side == 1 && material.second[1] > 0) kings.push_back({d1, h1});
    return kings;
}

// Runs job(i) for i < n on every core.
void OnAllCores(size_t n, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
    for (std::thread& th : threads)
        th = std::thread([&] {
            for (size_t i; (i = next++) < n;) job(i);
        });
    for (std::thread& th : threads) th.join();
}

template <typename Visit>
void Walk(const IndexedTable& t, int32_t side, Kings k, Visit visit, int32_t firstSquare = -1) {
    if (side == 0)
        WalkAroundKings(t.name, side, k.mover, k.other, visit, firstSquare);
    else
        WalkAroundKings(t.name, side, k.other, k.mover, visit, firstSquare);
}

TEST(SixManSlow, LargestLegalIndexIsCountLessOne) {
    BuildEnumerationTables();
    struct Item {
        const IndexedTable* table;
        int32_t side;
        Kings kings;
        int32_t firstSquare;
        uint64_t largest = 0, refused = 0, walked = 0;
    };
    std::vector<Item> items;
    for (const IndexedTable& t : sixManTables)
        for (int32_t side = 0; side < 2; ++side)
            for (const Kings& k : TopKings(t, side))
                for (int32_t s = 0; s < 64; ++s) items.push_back({&t, side, k, s});
    const auto start = std::chrono::steady_clock::now();
    OnAllCores(items.size(), [&](size_t i) {
        Item& it = items[i];
        const TablebaseIndexFunction f = it.table->side[it.side];
        Walk(
            *it.table, it.side, it.kings,
            [&](const uint32_t* white, const uint32_t* black, int32_t ep) {
                const uint64_t index = f(white, black, ep, 0);
                ++it.walked;
                if (index == kNoTablebaseIndex)
                    ++it.refused;
                else
                    it.largest = std::max(it.largest, index);
            },
            it.firstSquare);
    });
    uint64_t walked = 0;
    for (const IndexedTable& t : sixManTables)
        for (int32_t side = 0; side < 2; ++side) {
            uint64_t largest = 0;
            for (const Item& it : items)
                if (it.table == &t && it.side == side) {
                    largest = std::max(largest, it.largest);
                    walked += it.walked;
                    EXPECT_EQ(it.refused, 0u) << t.name << " side " << side + 1;
                }
            EXPECT_EQ(largest + 1, SixManCount(t, side)) << t.name << " side " << side + 1;
        }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("590 sides: %llu positions around their top king pairs in %.1f s\n",
                static_cast<unsigned long long>(walked), seconds);
}

// Every legal position around a few king pairs of sample tables of each family gets an index of
// its own: a bitmap per king pair, and the king pairs' ranges apart.
TEST(SixManSlow, NoTwoPositionsShareAnIndex) {
    BuildEnumerationTables();
    const char* tables[] = {"kqrkqb", "kbbknn", "kbnknn", "kppkpp", "kqpkrp", "kbnkpp", "krpknn",
                            "kbpknp", "kqrnkq", "krrbkn", "kqqqkr", "kqrpkp", "kpppkp", "kbnnkp",
                            "knppkp", "kbnpkq", "kpppkr", "krrpkn", "kqppkb"};
    // Pawnless frames: the last pair, kings a knight's jump apart, both on the diagonal; pawn
    // frames: the last pairs of both rank orders, a king on the edge rank a knight's jump away.
    const std::vector<Kings> pawnless = {{d4, h8}, {a1, c2}, {b2, f6}};
    const std::vector<Kings> pawns = {{d8, h8}, {d1, h1}, {a1, c2}};
    struct Range {
        const char* table;
        int32_t side;
        uint64_t lo = UINT64_MAX, hi = 0, positions = 0, duplicates = 0;
        bool enPassant;
    };
    struct Item {
        const IndexedTable* table;
        int32_t side;
        Kings kings;
        Range range[2];  // ordinary, en passant
    };
    std::vector<Item> items;
    for (const char* name : tables) {
        const IndexedTable& t = SixManTable(name);
        const TableMaterial material = ParseTableName(name);
        for (int32_t side = 0; side < 2; ++side)
            for (const Kings& k : material.first[1] + material.second[1] ? pawns : pawnless)
                items.push_back(
                    {&t, side, k, {{name, side, UINT64_MAX, 0, 0, 0, false}, {name, side, UINT64_MAX, 0, 0, 0, true}}});
    }
    OnAllCores(items.size(), [&](size_t i) {
        Item& it = items[i];
        const TablebaseIndexFunction f = it.table->side[it.side];
        Walk(*it.table, it.side, it.kings, [&](const uint32_t* white, const uint32_t* black, int32_t ep) {
            Range& r = it.range[ep != 127];
            const uint64_t index = f(white, black, ep, 0);
            r.lo = std::min(r.lo, index);
            r.hi = std::max(r.hi, index);
        });
        std::vector<uint64_t> seen[2];
        for (int32_t s = 0; s < 2; ++s)
            if (it.range[s].lo <= it.range[s].hi) seen[s].assign((it.range[s].hi - it.range[s].lo) / 64 + 1, 0);
        Walk(*it.table, it.side, it.kings, [&](const uint32_t* white, const uint32_t* black, int32_t ep) {
            Range& r = it.range[ep != 127];
            const uint64_t bit = f(white, black, ep, 0) - r.lo;
            uint64_t& word = seen[ep != 127][bit >> 6];
            r.duplicates += (word >> (bit & 63)) & 1;
            word |= uint64_t{1} << (bit & 63);
            ++r.positions;
        });
    });
    std::vector<Range> ranges;
    for (const Item& it : items)
        for (const Range& r : it.range) {
            if (r.positions == 0) continue;
            EXPECT_EQ(r.duplicates, 0u) << r.table << " side " << r.side + 1;
            EXPECT_LT(r.hi, SixManCount(*it.table, it.side)) << r.table;
            ranges.push_back(r);
        }
    std::sort(ranges.begin(), ranges.end(), [](const Range& x, const Range& y) {
        return std::strcmp(x.table, y.table) != 0 ? std::strcmp(x.table, y.table) < 0
               : x.side != y.side                 ? x.side < y.side
                                                  : x.lo < y.lo;
    });
    for (size_t i = 1; i < ranges.size(); ++i) {
        if (std::strcmp(ranges[i].table, ranges[i - 1].table) == 0 && ranges[i].side == ranges[i - 1].side) {
            EXPECT_GT(ranges[i].lo, ranges[i - 1].hi) << ranges[i].table << " side " << ranges[i].side + 1;
        }
    }
    uint64_t positions = 0, enPassant = 0;
    for (const Range& r : ranges) (r.enPassant ? enPassant : positions) += r.positions;
    std::printf("%zu king pairs of %zu sides: %llu positions and %llu en-passant positions, each its own index\n",
                ranges.size(), 2 * std::size(tables), static_cast<unsigned long long>(positions),
                static_cast<unsigned long long>(enPassant));
}

}  // namespace
