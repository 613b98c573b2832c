// Block cache benchmark: the time of a value read served from a full 512 MB cache, and of a miss
// that loads a block from a plain file.
//
// Usage: tb_cache_bench TABLE_DIR SCRATCH_DIR
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "tablebase/tablebase.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void UseCache(uint64_t bytes) {
    delete[] tbCacheBuffer;
    tbCacheBuffer = new uint8_t[bytes];
    tbCacheSize = static_cast<uint32_t>(bytes);
    InitTablebaseCache();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tb_cache_bench TABLE_DIR SCRATCH_DIR\n");
        return 2;
    }
    const std::string tables = argv[1], scratch = argv[2];

    // kbnkbn holds 5,489,194,800 one-byte entries a side: as a sparse file it offers far more
    // blocks than the cache holds, without reading a disk.
    constexpr int32_t kKbnkbn = 180;
    const std::string big = scratch + "/kbnkbn.nbw";
    const int fd = open(big.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(tbRecords[kKbnkbn].positionCount[0])) != 0) return 1;
    close(fd);

    nalimovPath = scratch;
    UseCache(512u * 1048576u);
    if (InitTablebases() != 6) return 1;
    const uint32_t entries = tbCacheEntryCount;
    std::vector<uint64_t> blocks(entries);
    for (uint32_t i = 0; i < entries; ++i) blocks[i] = static_cast<uint64_t>(i) * 7;  // spread over the file
    auto start = std::chrono::steady_clock::now();
    for (const uint64_t b : blocks) ReadTablebaseValue(kKbnkbn, 0, b * 8192 + 17);
    const double fill = Seconds(start);
    const uint64_t misses = tbCacheMisses;

    std::mt19937_64 rng(7);
    constexpr int32_t kReads = 20000000;
    std::vector<uint64_t> order(1 << 20);
    for (uint64_t& index : order) index = blocks[rng() % entries] * 8192 + rng() % 8192;
    int64_t sum = 0;
    start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kReads; ++i) sum += ReadTablebaseValue(kKbnkbn, 0, order[i & (order.size() - 1)]);
    const double hits = Seconds(start);
    const bool allHits = tbCacheMisses == misses;
    std::printf("cache entries %u (512 MB), filled with %u blocks in %.3f s\n", entries, entries, fill);
    std::printf("cached read: %.1f ns per value over %d random reads of the full cache%s (checksum %lld)\n",
                hits * 1e9 / kReads, kReads, allHits ? "" : ", NOT ALL HITS", static_cast<long long>(sum));

    // Misses from a plain table file in the page cache: a cache of 126 entries, blocks in turn.
    nalimovPath = tables;
    UseCache(1048576);
    if (InitTablebases() == 0) return 1;
    constexpr int32_t kKpkp = 6;
    const uint64_t count = tbRecords[kKpkp].positionCount[1];
    const uint64_t fileBlocks = (count + 8191) / 8192;
    for (uint64_t b = 0; b < fileBlocks; ++b) ReadTablebaseValue(kKpkp, 1, b * 8192);  // into the page cache
    const uint64_t before = tbCacheMisses;
    constexpr int32_t kRounds = 20;
    start = std::chrono::steady_clock::now();
    for (int32_t round = 0; round < kRounds; ++round) {
        for (uint64_t b = 0; b < fileBlocks; ++b) sum += ReadTablebaseValue(kKpkp, 1, b * 8192 + 3);
    }
    const double missTime = Seconds(start);
    const uint64_t loaded = tbCacheMisses - before;
    std::printf("miss: %.2f us per block loaded from a plain file (%llu misses, file in the page cache)\n",
                missTime * 1e6 / static_cast<double>(loaded), static_cast<unsigned long long>(loaded));
    std::remove(big.c_str());
    return sum == 42 ? 3 : 0;
}
