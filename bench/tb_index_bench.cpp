// Tablebase index benchmark: random legal positions of all 290 table sides of 3 to 5 men (those
// with pawns on both sides half of them with an en-passant capture), indexed round after round
// on one thread. Prints nanoseconds of thread CPU time per index and a checksum of the indexes.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "tablebase/index_positions.h"

namespace {

struct Probe {
    TablebaseIndexFunction function;
    uint32_t first[16], second[16];
    int32_t ep;
};

}  // namespace

int main(int argc, char** argv) {
    const int32_t rounds = argc > 1 ? std::atoi(argv[1]) : 500;
    const int32_t perSide = 100;
    BuildEnumerationTables();
    std::mt19937_64 rng(1);
    std::vector<Probe> probes;
    for (const IndexedTable& table : indexedTables) {
        const TableMaterial material = ParseTableName(table.name);
        const bool bothPawns = material.first[1] > 0 && material.second[1] > 0;
        for (int32_t side = 0; side < 2; ++side) {
            for (int32_t n = 0; n < perSide; ++n) {
                Probe p{table.side[side], {}, {}, 127};
                p.ep = RandomLegalPosition(material, side, bothPawns && n % 2 == 1, rng, p.first, p.second);
                probes.push_back(p);
            }
        }
    }
    // Thread CPU time: other work on a shared machine does not count against the functions.
    const auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    uint64_t checksum = 0;
    const auto nanoseconds = [&] {
        const double start = cpuSeconds();
        for (int32_t r = 0; r < rounds; ++r)
            for (const Probe& p : probes) checksum += p.function(p.first, p.second, p.ep, 0);
        return (cpuSeconds() - start) * 1e9 / (static_cast<double>(probes.size()) * rounds);
    };
    // One side after another (a search probing one endgame), then shuffled (no two calls alike).
    const double grouped = nanoseconds();
    std::shuffle(probes.begin(), probes.end(), rng);
    const double shuffled = nanoseconds();
    std::printf("%zu positions of 290 sides, %d rounds: %.1f ns per index by side, %.1f ns shuffled (checksum %llu)\n",
                probes.size(), rounds, grouped, shuffled, static_cast<unsigned long long>(checksum));
    return 0;
}
