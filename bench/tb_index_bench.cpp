// Tablebase index benchmark: random legal positions of all 290 table sides of 3 to 5 men (those
// with pawns on both sides half of them with an en-passant capture), indexed round after round
// on one thread. Prints nanoseconds per index and a checksum of the indexes.
#include <algorithm>
#include <chrono>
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
    const int32_t rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    const int32_t perSide = 1000;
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
    // Shuffled, as the search meets them: no run of one function for the branch predictor.
    std::shuffle(probes.begin(), probes.end(), rng);
    uint64_t checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t r = 0; r < rounds; ++r)
        for (const Probe& p : probes) checksum += p.function(p.first, p.second, p.ep, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double calls = static_cast<double>(probes.size()) * rounds;
    std::printf("%zu positions of 290 sides, %d rounds: %.1f ns per index (checksum %llu)\n", probes.size(), rounds,
                seconds * 1e9 / calls, static_cast<unsigned long long>(checksum));
    return 0;
}
