// Tablebase index benchmark: random legal positions of the 290 table sides of 3 to 5 men and of
// the 590 six-man sides (those with pawns on both sides half of them with an en-passant capture),
// indexed round after round on one thread. Prints nanoseconds of thread CPU time per index and a
// checksum of the indexes, for each class.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <vector>

#include "tablebase/index_positions.h"
#include "tablebase/six_man_support.h"

namespace {

struct Probe {
    TablebaseIndexFunction function;
    uint32_t first[16], second[16];
    int32_t ep;
};

std::vector<Probe> RandomProbes(const IndexedTable* tables, size_t count, int32_t perSide, std::mt19937_64& rng) {
    std::vector<Probe> probes;
    for (size_t t = 0; t < count; ++t) {
        const TableMaterial material = ParseTableName(tables[t].name);
        const bool bothPawns = material.first[1] > 0 && material.second[1] > 0;
        for (int32_t side = 0; side < 2; ++side) {
            for (int32_t n = 0; n < perSide; ++n) {
                Probe p{tables[t].side[side], {}, {}, 127};
                p.ep = RandomLegalPosition(material, side, bothPawns && n % 2 == 1, rng, p.first, p.second);
                probes.push_back(p);
            }
        }
    }
    return probes;
}

// Thread CPU time: other work on a shared machine does not count against the functions.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void Measure(std::vector<Probe>& probes, int32_t rounds, size_t sides, std::mt19937_64& rng) {
    uint64_t checksum = 0;
    const auto nanoseconds = [&] {
        const double start = CpuSeconds();
        for (int32_t r = 0; r < rounds; ++r)
            for (const Probe& p : probes) checksum += p.function(p.first, p.second, p.ep, 0);
        return (CpuSeconds() - start) * 1e9 / (static_cast<double>(probes.size()) * rounds);
    };
    // One side after another (a search probing one endgame), then shuffled (no two calls alike).
    const double grouped = nanoseconds();
    std::shuffle(probes.begin(), probes.end(), rng);
    const double shuffled = nanoseconds();
    std::printf("%zu positions of %zu sides, %d rounds: %.1f ns per index by side, %.1f ns shuffled (checksum %llu)\n",
                probes.size(), sides, rounds, grouped, shuffled, static_cast<unsigned long long>(checksum));
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t rounds = argc > 1 ? std::atoi(argv[1]) : 500;
    BuildEnumerationTables();
    std::mt19937_64 rng(1);
    std::vector<Probe> small = RandomProbes(indexedTables, std::size(indexedTables), 100, rng);
    Measure(small, rounds, 2 * std::size(indexedTables), rng);
    std::vector<Probe> six = RandomProbes(sixManTables, std::size(sixManTables), 50, rng);
    Measure(six, rounds, 2 * std::size(sixManTables), rng);
    return 0;
}
