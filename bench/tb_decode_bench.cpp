// Compressed tablebase benchmark: compresses the plain table files of a folder (the generated
// 3- and 4-man tables; without one, a kqkr-sized side of table-like bytes), then prints
//   - the block decoder's speed in MB per second of decoded data, every block of every table
//     read from memory and decoded whole, as the cache does;
//   - the time of one cache miss on a compressed table (open file, seek, read, decode) beside
//     the time of a miss on the same table stored plain, with a cache of two entries that every
//     read in turn misses.
//
// Usage: tb_decode_bench [plain-table-folder] [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "shell/shell.h"
#include "tablebase/compressed_support.h"
#include "tablebase/tablebase.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Table {
    std::string fileName;  // kqkr.nbw
    int32_t id = 0;
    int32_t side = 0;
    std::vector<uint8_t> plain;
    std::vector<uint8_t> compressed;
};

int32_t RecordByName(const std::string& name) {
    for (int32_t id = 1; id < kTablebaseRecordCount; ++id)
        if (name == tbRecords[id].name) return id;
    return 0;
}

std::vector<Table> LoadTables(const std::string& folder) {
    std::vector<Table> tables;
    if (!folder.empty() && fs::is_directory(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            const std::string extension = entry.path().extension().string();
            if (extension != ".nbw" && extension != ".nbb") continue;
            Table t;
            t.fileName = file;
            t.id = RecordByName(entry.path().stem().string());
            t.side = extension == ".nbw" ? 0 : 1;
            std::ifstream in(entry.path(), std::ios::binary);
            t.plain.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (t.id != 0 && !t.plain.empty()) tables.push_back(std::move(t));
        }
    }
    if (tables.empty()) {
        Table t;
        t.fileName = "kqkr.nbw";
        t.id = RecordByName("kqkr");
        t.plain = TableLikeBytes(size_t(tbRecords[t.id].positionCount[0]), 1);
        tables.push_back(std::move(t));
    }
    return tables;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Nanoseconds per read of the table through a two-entry cache, each read on the next block.
double MissNanoseconds(const Table& table, const fs::path& folder, uint32_t reads) {
    nalimovPath = folder.string();
    if (InitTablebases() == 0) return -1;
    const uint32_t blocks = uint32_t((table.plain.size() + 8191) / 8192);
    volatile int32_t sink = 0;
    tbCacheMisses = 0;
    const Clock::time_point start = Clock::now();
    for (uint32_t k = 0; k < reads; ++k) sink = sink + ReadCachedTableByte(table.id, table.side, k % blocks, 17);
    const double ns = Seconds(start) * 1e9 / reads;
    if (tbCacheMisses != reads) std::fprintf(stderr, "expected %u misses, saw %llu\n", reads, (unsigned long long)tbCacheMisses);
    return ns;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<Table> tables = LoadTables(folder);

    uint64_t plainBytes = 0, compressedBytes = 0;
    const Clock::time_point compressStart = Clock::now();
    for (Table& t : tables) {
        t.compressed = tbcompress::CompressTable(t.plain, {});
        plainBytes += t.plain.size();
        compressedBytes += t.compressed.size();
    }
    std::printf("%zu table sides, %.1f MB plain, %.1f MB compressed (%.1f%%), compressed in %.1f s\n", tables.size(),
                double(plainBytes) / 1e6, double(compressedBytes) / 1e6, 100.0 * double(compressedBytes) / double(plainBytes),
                Seconds(compressStart));

    // Decoder speed: blocks read from memory streams and decoded whole.
    BlockDecoderState* decoder = nullptr;
    CreateBlockDecoder(&decoder);
    std::vector<uint8_t> buffer(kCacheBlockBytes);
    double decodeSeconds = 0;
    uint64_t decoded = 0;
    uint64_t check = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const Table& t : tables) {
            OpenedTable table;
            OpenFromBytes(t.compressed, table);
            if (table.result != 0) {
                std::fprintf(stderr, "%s: open failed %u\n", t.fileName.c_str(), table.result);
                return 1;
            }
            MemoryStream stream(t.compressed);
            const Clock::time_point start = Clock::now();
            for (uint32_t block = 0; block < table.state->blockCount; ++block) {
                ResetBlockDecoder(decoder, buffer.data());
                if (ReadCompressedBlock(decoder, table.state, stream.get(), block) != 0 ||
                    DecodeLoadedBlock(decoder, table.state, decoder->expectedSize) != 0) {
                    std::fprintf(stderr, "%s: block %u failed\n", t.fileName.c_str(), block);
                    return 1;
                }
                decoded += decoder->expectedSize;
                check += buffer[block % decoder->expectedSize];
            }
            decodeSeconds += Seconds(start);
        }
    }
    ReleaseBlockDecoder(decoder);
    std::printf("decoder: %.1f MB/s of decoded data (%.1f MB in %.3f s, check %llu)\n", double(decoded) / 1e6 / decodeSeconds,
                double(decoded) / 1e6, decodeSeconds, (unsigned long long)check);

    // Cache misses on the largest side, compressed and then plain, each in a folder of its own.
    const Table* largest = &tables[0];
    for (const Table& t : tables)
        if (t.plain.size() > largest->plain.size()) largest = &t;
    const fs::path root = fs::temp_directory_path() / ("vantorel_tb_decode_bench_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "compressed");
    fs::create_directories(root / "plain");
    WriteFile(root / "compressed" / (largest->fileName + ".emd"), largest->compressed);
    WriteFile(root / "plain" / largest->fileName, largest->plain);
    tbCacheSize = 2 * kCacheEntryCharge;
    tbCacheBuffer = new uint8_t[tbCacheSize];
    InitTablebaseCache();
    const uint32_t reads = 20000;
    const double compressedMiss = MissNanoseconds(*largest, root / "compressed", reads);
    const double plainMiss = MissNanoseconds(*largest, root / "plain", reads);
    std::printf("cache miss on %s: compressed %.1f us, plain %.1f us\n", largest->fileName.c_str(), compressedMiss / 1000,
                plainMiss / 1000);
    fs::remove_all(root);
    return 0;
}
