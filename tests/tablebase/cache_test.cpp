// The block cache: entry counts, recency order, value coding, short reads, split and large files,
// files that vanish and a small limit of open files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "tb_files.h"

namespace {

using tbtest::MakeFile;
using tbtest::TablebaseState;

// Plants known bytes in table files in a fresh folder, registers the folder and checks what
// ReadTablebaseValue returns, together with the global counters and records it changes. All tests
// but the first keep one order: Enable sets the position counts, MakeFile writes the files,
// UseCache sizes the cache, and Register finds the files before the first read. Register's result
// is compared with the number of men, kings included, of the largest table found.
constexpr int32_t kKqk = 5;
constexpr int32_t kKrk = 4;

class TablebaseCache : public TablebaseState {};

// Runs in a child process: at most two more open files than now, each table read twice over.
void ReadAllUnderAFileLimit(const std::vector<int32_t>& ids) {
    // The limit includes descriptors already open, so only two table files fit at a time while the
    // list holds thirty. Exit code 3 means the limit could not be set, 2 a wrong value.
    const rlim_t open = static_cast<rlim_t>(tbtest::OpenDescriptors());
    const rlimit limit{open + 2, open + 2};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(3);
    for (int32_t round = 0; round < 2; ++round) {
        // Without the reset the second round would be answered from cached blocks and open no
        // file.
        ResetTablebaseCache();
        for (const int32_t id : ids) {
            if (ReadTablebaseValue(id, 0, 7) != ConvertTableByte(id % 100)) _exit(2);
        }
    }
    _exit(0);  // no destructors: they may need files that the limit no longer allows
}

TEST_F(TablebaseCache, EntryCountComesFromTheBufferSize) {
    struct Case {
        uint32_t bytes;
        bool built;
        uint32_t entries;
    };
    // 8260 bytes pay for one entry and 8259 for none; 126 x 8260 = 1040760 fits into 1048576, 127
    // x 8260 = 1049020 does not. With 100 bytes initialisation still succeeds without entries,
    // with 31 it returns false.
    const Case cases[] = {{1048576, true, 126}, {8260, true, 1}, {8259, true, 0}, {100, true, 0}, {31, false, 0}};
    for (const Case& c : cases) {
        UseCache(c.bytes);
        EXPECT_EQ(tbCacheEntryCount, c.entries) << c.bytes;
        tbCacheSize = c.bytes;
        EXPECT_EQ(InitTablebaseCache(), c.built) << c.bytes;
    }
}

TEST_F(TablebaseCache, WithoutEntriesEveryValueIsUnavailableAndNoFileOpens) {
    const std::string dir = tbtest::FreshDir("noentries");
    Enable(kKqk, 9000, 0);
    MakeFile(dir + "/kqk.nbw", 9000, {{5, 1}});
    UseCache(100);
    ASSERT_EQ(Register(dir), 3);
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, 5), kTablebaseUnavailable);
    EXPECT_EQ(tbRecords[kKqk].file[0][0], nullptr);
    EXPECT_EQ(tbCacheMisses, 0u);
}

TEST_F(TablebaseCache, EvictsTheLeastRecentlyUsedBlock) {
    const std::string dir = tbtest::FreshDir("lru");
    Enable(kKqk, 4 * 8192, 0);
    MakeFile(dir + "/kqk.nbw", 4 * 8192, {{0, 1}, {8192, 2}, {2 * 8192, 3}});
    UseCache(2 * kCacheEntryCharge);
    ASSERT_EQ(Register(dir), 3);
    tbCacheMisses = 0;
    // One index in each of blocks 0, 1 and 2. A and B fill the two entries, the second read of A
    // makes B the oldest, and C takes B's place: three misses. A then hits, and B is loaded again
    // as the fourth.
    const uint64_t a = 0, b = 8192, c = 2 * 8192;
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, a), 32641);
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, b), 32642);
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, a), 32641);
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, c), 32643);
    EXPECT_EQ(tbCacheMisses, 3u);
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, a), 32641);  // A stayed
    EXPECT_EQ(tbCacheMisses, 3u);
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, b), 32642);  // B was evicted
    EXPECT_EQ(tbCacheMisses, 4u);
}

TEST_F(TablebaseCache, ConvertsOneAndTwoByteEntries) {
    // Bytes 1 to 127 become 32640 + byte and -1 to -126 become -32640 + byte. The two lowest break
    // the pattern: -127 gives -32640 and -128 gives 32640.
    const std::pair<int32_t, int32_t> bytes[] = {{0, 0},           {1, 32641},       {126, 32766},
                                                 {127, 32767},     {-1, -32641},     {-126, -32766},
                                                 {-127, -32640},   {-128, 32640}};
    for (const auto& [byte, value] : bytes) EXPECT_EQ(ConvertTableByte(byte), value) << byte;

    // Read from files: one byte per entry in kqk, two (low first) in the symmetric kppkpp.
    const std::string dir = tbtest::FreshDir("coding");
    std::vector<std::pair<uint64_t, uint8_t>> planted;
    for (size_t i = 0; i < std::size(bytes); ++i) planted.push_back({i, static_cast<uint8_t>(bytes[i].first)});
    Enable(kKqk, 100, 0);
    MakeFile(dir + "/kqk.nbw", 100, planted);
    constexpr int32_t kKppkpp = 201;
    Enable(kKppkpp, 5000, 5000);
    // Two-byte entries hold the value itself. Index 4097 lies at bytes 8194 and 8195, in the
    // second block: FE 7F is 0x7FFE = 32766. Index 10 lies at bytes 20 and 21: 02 80 is 0x8002, as
    // a signed number -32766.
    MakeFile(dir + "/kppkpp.nbw", 10000, {{2 * 4097, 0xFE}, {2 * 4097 + 1, 0x7F}, {20, 0x02}, {21, 0x80}});
    UseCache(1048576);
    ASSERT_GT(Register(dir), 0);
    for (size_t i = 0; i < std::size(bytes); ++i) EXPECT_EQ(ReadTablebaseValue(kKqk, 0, i), bytes[i].second);
    EXPECT_EQ(ReadTablebaseValue(kKppkpp, 1, 4097), 32766);   // either side reads the one file
    EXPECT_EQ(ReadTablebaseValue(kKppkpp, 0, 10), -32766);
    EXPECT_EQ(ReadTablebaseValue(kKppkpp, 0, 11), 0);
}

TEST_F(TablebaseCache, BytesPastAShortReadAreUnavailableNotStale) {
    const std::string dir = tbtest::FreshDir("short");
    Enable(kKrk, 8192, 0);
    Enable(kKqk, 100, 0);
    std::vector<std::pair<uint64_t, uint8_t>> full;
    for (uint64_t i = 0; i < 8192; ++i) full.push_back({i, 5});
    MakeFile(dir + "/krk.nbw", 8192, full);
    MakeFile(dir + "/kqk.nbw", 100, {{99, 9}});
    UseCache(kCacheEntryCharge);  // one entry, reused by the second table
    ASSERT_EQ(Register(dir), 3);
    EXPECT_EQ(ReadTablebaseValue(kKrk, 0, 200), 32645);
    // The kqk file fills only 100 bytes of the entry that krk had filled with fives, so a stale
    // byte at offset 200 would read as 32645. The table must stay usable, as index 99 is read
    // next.
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, 200), kTablebaseUnavailable);
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, 99), 32649);
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, 100), kTablebaseUnavailable);
}

TEST_F(TablebaseCache, ReadsSplitPartsAndOffsetsBeyondFourGigabytes) {
    const std::string dir = tbtest::FreshDir("large");
    constexpr int32_t kKrbkbn = 187;  // split, one byte per entry
    constexpr uint64_t kPart = uint64_t{1} << 31;
    Enable(kKrbkbn, kPart + 100, 0);
    MakeFile(dir + "/krbkbn.0.nbw", kPart, {{kPart - 1, 7}});
    MakeFile(dir + "/krbkbn.1.nbw", 100, {{5, 8}});
    constexpr int32_t kKbnkbn = 180;  // symmetric, unsplit, 5,489,194,800 entries per side
    constexpr uint64_t kKbnkbnCount = 5489194800;
    Enable(kKbnkbn, kKbnkbnCount, kKbnkbnCount);
    // Index 5489188864 = 670067 x 8192 starts the last block, which holds only 5936 bytes. Both
    // planted indices exceed 2^32 and would land elsewhere if cut to 32 bits.
    MakeFile(dir + "/kbnkbn.nbw", kKbnkbnCount, {{5489188864, 11}, {kKbnkbnCount - 1, 12}});
    UseCache(1048576);
    ASSERT_EQ(Register(dir), 6);
    EXPECT_EQ(ReadTablebaseValue(kKrbkbn, 0, kPart + 5), 32648);  // part 1, its block 0, offset 5
    EXPECT_EQ(ReadTablebaseValue(kKrbkbn, 0, kPart - 1), 32647);
    EXPECT_EQ(ReadTablebaseValue(kKbnkbn, 1, 5489188864), 32651);
    EXPECT_EQ(ReadTablebaseValue(kKbnkbn, 0, kKbnkbnCount - 1), 32652);
}

TEST_F(TablebaseCache, KppkpHoldsSevenLossesBeyondTheByteCoding) {
    const std::string dir = tbtest::FreshDir("kppkp");
    constexpr int32_t kKppkp = 36;
    Enable(kKppkp, 84219361, 89391280);
    MakeFile(dir + "/kppkp.nbw", 84219361, {{56802428, 3}});
    MakeFile(dir + "/kppkp.nbb", 89391280, {{56802428, 3}, {56802429, 4}});
    UseCache(1048576);
    ASSERT_EQ(Register(dir), 5);
    // The planted 3 would normally read as 32643, as it does for side 0 below, but at these side 1
    // indices the stored byte is overruled. No byte converts to -32639: -127 gives -32640 and -1
    // already -32641.
    EXPECT_EQ(ReadTablebaseValue(kKppkp, 1, 56802428), -32639);
    EXPECT_EQ(ReadTablebaseValue(kKppkp, 1, 71071628), -32639);
    EXPECT_EQ(ReadTablebaseValue(kKppkp, 1, 56802429), 32644);
    EXPECT_EQ(ReadTablebaseValue(kKppkp, 0, 56802428), 32643);
}

TEST_F(TablebaseCache, AVanishedFileClosesAllTablesAndIsGivenUp) {
    const std::string dir = tbtest::FreshDir("vanished");
    Enable(kKqk, 100, 0);
    Enable(kKrk, 100, 0);
    MakeFile(dir + "/kqk.nbw", 100, {{1, 1}});
    MakeFile(dir + "/krk.nbw", 100, {{3, 3}});
    UseCache(1048576);
    ASSERT_EQ(Register(dir), 3);
    EXPECT_EQ(ReadTablebaseValue(kKrk, 0, 3), 32643);
    EXPECT_NE(tbRecords[kKrk].file[0][0], nullptr);
    std::filesystem::remove(dir + "/kqk.nbw");
    // Registration only noted the name, so the missing file shows up at this first read. When the
    // retry fails too, the emptied name marks the part as given up.
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, 1), kTablebaseUnavailable);
    EXPECT_EQ(tbRecords[kKrk].file[0][0], nullptr);  // every table file was closed for the retry
    EXPECT_TRUE(tbRecords[kKqk].fileName[0][0].empty());
    // The file coming back does not matter until the directories are set again.
    MakeFile(dir + "/kqk.nbw", 100, {{1, 1}});
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, 1), kTablebaseUnavailable);
    ResetTablebaseCache();
    EXPECT_EQ(ReadTablebaseValue(kKrk, 0, 3), 32643);  // reopened on its next miss
    ASSERT_EQ(Register(dir), 3);
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, 1), 32641);
}

TEST_F(TablebaseCache, KeepsWorkingUnderASmallOpenFileLimit) {
    const std::string dir = tbtest::FreshDir("fdlimit");
    // Thirty tables of four men without pawns and five men, each with its own file.
    std::vector<int32_t> ids;
    // Gives the ids 8 to 20 and 36 to 52: 13 + 17 = 30.
    for (int32_t id = 8; ids.size() < 30; ++id) {
        if (id == 21) id = 36;
        ids.push_back(id);
    }
    for (const int32_t id : ids) {
        Enable(id, 100, 100);
        MakeFile(dir + "/" + tbRecords[id].name + ".nbw", 100, {{7, static_cast<uint8_t>(id % 100)}});
    }
    UseCache(1048576);
    ASSERT_EQ(Register(dir), 5);
    EXPECT_EXIT(ReadAllUnderAFileLimit(ids), testing::ExitedWithCode(0), "");
}

}  // namespace
