// Compressed table files in registration and the cache: the name forms, the header checks and
// their messages, values read through the decoder, mixed directories and damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

#include "tablebase/compressed_support.h"
#include "tb_files.h"

namespace {

using tbcompress::Fault;
using tbtest::TablebaseState;
using tbtest::WriteBytes;

// Compresses made-up tables with the test compressor, writes them under the names registration
// looks for, and compares what ReadTablebaseValue returns with the plain bytes. Registration
// checks the header and ends the process with a message when it fails, so those cases run in child
// processes. A block that fails to decode later only makes values unavailable. The position counts
// set by Enable have to agree with the plain size of a file, or its header is refused. The last
// test runs the command-line compressor and opens its output directly.
constexpr int32_t kKrk = 4;
constexpr int32_t kKqk = 5;
constexpr int32_t kKqkr = 19;
constexpr int32_t kKnnknn = 146;
constexpr int32_t kKrnkbn = 186;  // split, two-byte entries
constexpr uint64_t kKqkrSide0 = 1563735;

// A block holds 2^blockBits bytes: 13 gives the 8192 that registration accepts, 12 the 4096 it
// refuses.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& plain, Fault fault = Fault::none, uint32_t blockBits = 13) {
    tbcompress::Options options;
    options.fault = fault;
    options.blockBits = blockBits;
    return tbcompress::CompressTable(plain, options);
}

// Built on first use and then kept, so all four name forms are checked against one copy of this
// large side.
const std::vector<uint8_t>& KqkrPlain() {
    static const std::vector<uint8_t> plain = TableLikeBytes(kKqkrSide0, 21);
    return plain;
}

const std::vector<uint8_t>& KqkrCompressed() {
    static const std::vector<uint8_t> file = Compress(KqkrPlain());
    return file;
}

class CompressedTables : public TablebaseState {
protected:
    void SetUp() override {
        TablebaseState::SetUp();
        Enable(kKrk, 27030, 28644);
        Enable(kKqk, 25629, 28644);
        Enable(kKqkr, kKqkrSide0, 1649196);
        UseCache(1 << 20);
    }

    // Every `step`-th value of a one-byte side against its plain bytes.
    static void ExpectValues(int32_t id, int32_t side, const std::vector<uint8_t>& plain, size_t step = 1) {
        size_t wrong = 0;
        for (size_t index = 0; index < plain.size(); index += step) {
            // The byte passes through int8_t because 0xFF has to convert as -1, not as 255.
            const int32_t expected = ConvertTableByte(static_cast<int8_t>(plain[index]));
            // Each mismatch is counted, but only the first four are reported one by one, which
            // keeps a fully broken table from flooding the output.
            if (ReadTablebaseValue(id, side, index) != expected && ++wrong < 5)
                ADD_FAILURE() << tbRecords[id].name << " side " << side << " index " << index;
        }
        EXPECT_EQ(wrong, 0u) << tbRecords[id].name;
    }
};

TEST_F(CompressedTables, EachNameFormIsFound) {
    const char* forms[] = {"kqkr.nbw.emd", "kqkr_nbw.emd", "kqkr_nbw_emd", "kqkrnbw.emd"};
    for (const char* form : forms) {
        const std::string dir = tbtest::FreshDir(std::string("form_") + form);
        WriteBytes(dir + "/" + form, KqkrCompressed());
        EXPECT_EQ(Register(dir), 4) << form;
        EXPECT_EQ(tbRecords[kKqkr].fileName[0][0], dir + "/" + form);
        ASSERT_NE(tbRecords[kKqkr].compressedState[0][0], nullptr) << form;
        // 191 blocks, the last of 7,255 bytes: (191 - 1) x 8192 + 7255 positions.
        EXPECT_EQ(tbRecords[kKqkr].compressedState[0][0]->blockCount, 191u);
        ExpectValues(kKqkr, 0, KqkrPlain(), 97);
    }
}

TEST_F(CompressedTables, NameFormsInOrderAndWhereTheyApply) {
    const std::vector<uint8_t> kqk = TableLikeBytes(25629, 4);
    std::vector<uint8_t> other = kqk;
    // Every byte differs from kqk, so values taken from the wrong file would show.
    for (uint8_t& b : other) b = uint8_t(b + 1);
    const std::string dir = tbtest::FreshDir("form_order");
    WriteBytes(dir + "/kqk_nbw.emd", Compress(other));
    WriteBytes(dir + "/kqk.nbw.emd", Compress(kqk));
    WriteBytes(dir + "/kqknbb.emd", Compress(TableLikeBytes(28644, 5)));
    EXPECT_EQ(Register(dir), 3);
    EXPECT_EQ(tbRecords[kKqk].fileName[0][0], dir + "/kqk.nbw.emd");
    EXPECT_EQ(tbRecords[kKqk].fileName[1][0], dir + "/kqknbb.emd");
    ExpectValues(kKqk, 0, kqk);

    // Split tables take only the first form; six-man tables not the run-together one.
    Enable(kKrnkbn, 3000, 3000);
    Enable(kKnnknn, 9000, 9000);
    const std::string six = tbtest::FreshDir("form_six");
    WriteBytes(six + "/krnkbn.0_nbw.emd", Compress(std::vector<uint8_t>(6000, 1)));
    WriteBytes(six + "/knnknnnbw.emd", Compress(std::vector<uint8_t>(9000, 1)));
    // Neither name is accepted, so nothing is registered and the result is 0. The two files stay
    // in the folder when the accepted forms are added.
    EXPECT_EQ(Register(six), 0);
    WriteBytes(six + "/krnkbn.0.nbb.emd", Compress(std::vector<uint8_t>(6000, 1)));
    WriteBytes(six + "/knnknn_nbw_emd", Compress(std::vector<uint8_t>(9000, 1)));
    EXPECT_EQ(Register(six), 6);
    EXPECT_EQ(tbRecords[kKrnkbn].fileName[1][0], six + "/krnkbn.0.nbb.emd");
    EXPECT_EQ(tbRecords[kKnnknn].fileName[0][0], six + "/knnknn_nbw_emd");
}

// Two-byte entries: the positions are (n - 1) x 4096 + last / 2, values the little-endian words.
TEST_F(CompressedTables, TwoByteEntries) {
    // Four blocks, the last of 1400 bytes: 3 x 4096 + 1400 / 2 = 12988 positions.
    const uint64_t count = 3 * 4096 + 700;
    Enable(kKrnkbn, count, count);
    std::vector<uint8_t> plain(2 * count);
    std::mt19937 random(8);
    for (uint8_t& b : plain) b = uint8_t(random() % 7 == 0 ? random() : 0);
    const std::string dir = tbtest::FreshDir("two_byte");
    WriteBytes(dir + "/krnkbn.0.nbw.emd", Compress(plain));
    EXPECT_EQ(Register(dir), 6);
    for (uint64_t index = 0; index < count; ++index) {
        // The low byte comes first and int16_t restores the sign; ConvertTableByte plays no part
        // in two-byte tables.
        const int32_t expected = int32_t(int16_t(plain[2 * index] | plain[2 * index + 1] << 8));
        ASSERT_EQ(ReadTablebaseValue(kKrnkbn, 0, index), expected) << index;
    }
}

TEST_F(CompressedTables, PlainAndCompressedFilesInOneDirectory) {
    const std::vector<uint8_t> kqk = TableLikeBytes(25629, 1);
    const std::vector<uint8_t> krk = TableLikeBytes(27030, 2);
    const std::vector<uint8_t> krkBlack = TableLikeBytes(28644, 3);
    const std::string dir = tbtest::FreshDir("mixed");
    WriteBytes(dir + "/kqk.nbw", kqk);
    WriteBytes(dir + "/kqk.nbw.emd", Compress(TableLikeBytes(25629, 9)));  // the plain file wins
    WriteBytes(dir + "/krk.nbw.emd", Compress(krk));
    WriteBytes(dir + "/krk.nbb", krkBlack);
    EXPECT_EQ(Register(dir), 3);
    EXPECT_EQ(tbRecords[kKqk].compressedState[0][0], nullptr);
    EXPECT_NE(tbRecords[kKrk].compressedState[0][0], nullptr);
    EXPECT_EQ(tbRecords[kKrk].compressedState[1][0], nullptr);
    ASSERT_NE(tbDecodeBlock, nullptr);
    // The three sides take 4 + 4 + 4 blocks, fewer than the cache has entries, so the second pass
    // reads blocks kept from the first.
    for (int pass = 0; pass < 2; ++pass) {
        ExpectValues(kKqk, 0, kqk);
        ExpectValues(kKrk, 0, krk);
        ExpectValues(kKrk, 1, krkBlack);
    }
}

TEST_F(CompressedTables, BrokenFilesEndTheProcessWithTheirMessage) {
    const std::vector<uint8_t> kqk = TableLikeBytes(25629, 6);
    const std::vector<uint8_t> good = Compress(kqk);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int failAllocation;
        const char* message;
    };
    // The number in each row picks the allocation that fails, counted from 1; 0 lets all succeed.
    // In the patterns the stars are escaped and DIR stands for the folder, filled in below.
    const Case cases[] = {
        {"banner", Compress(kqk, Fault::banner), 0, "\\*\\*\\* Unable to read DIR/kqk.nbw.emd - read error"},
        {"cut after byte 80", std::vector<uint8_t>(good.begin(), good.begin() + 80), 0,
         "\\*\\*\\* Unable to read DIR/kqk.nbw.emd - read error"},
        {"flipped bit in byte 68", Compress(kqk, Fault::flipByte68), 0,
         "\\*\\*\\* Unable to read DIR/kqk.nbw.emd - file broken"},
        {"no memory for the header", good, 1, "\\*\\*\\* Unable to read DIR/kqk.nbw.emd - out of memory"},
        {"4096-byte blocks", Compress(kqk, Fault::none, 12), 0, "\\*\\*\\* DIR/kqk.nbw.emd: Unsupported block size 4096"},
        {"one position short", Compress(std::vector<uint8_t>(kqk.begin(), kqk.end() - 1)), 0,
         "\\*\\*\\* DIR/kqk.nbw.emd corrupted 25629 25629 25628"},
        // The header, the length array and the state come first.
        {"no memory for the decoder", good, 4, "\\*\\*\\* Cannot allocate decode block: error code 226309"},
    };
    for (const Case& c : cases) {
        const std::string dir = tbtest::FreshDir("broken");
        WriteBytes(dir + "/kqk.nbw.emd", c.file);
        // The anchors require the message to be the whole output, so an extra line would fail the
        // case.
        std::string message = std::string("^") + c.message + "\n$";
        if (const size_t at = message.find("DIR"); at != std::string::npos) message.replace(at, 3, dir);
        // The pattern is matched against stderr only, so the child first sends its stdout there.
        // FailingAllocation lives in the child and leaves the parent's allocations alone.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                FailingAllocation failing(c.failAllocation);
                Register(dir);
            },
            testing::ExitedWithCode(1), message)
            << c.name;
    }
}

// A block that does not decode gives its part up: that value and every later one read as
// unavailable, while other tables go on.
TEST_F(CompressedTables, ABrokenBlockGivesThePartUp) {
    const std::vector<uint8_t> kqk = TableLikeBytes(25629, 7);
    const std::vector<uint8_t> krk = TableLikeBytes(27030, 8);
    const std::string dir = tbtest::FreshDir("broken_block");
    WriteBytes(dir + "/kqk.nbw.emd", Compress(kqk, Fault::matchBeforeStart));
    WriteBytes(dir + "/krk.nbw.emd", Compress(krk));
    EXPECT_EQ(Register(dir), 3);
    // Index 9000 lies in block 1, which decodes, and has to be read first. Index 5 then needs the
    // damaged block 0, and from there on index 20000 in block 2 is unavailable too, although
    // nothing had read that block before.
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, 9000), ConvertTableByte(int8_t(kqk[9000])));
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, 5), kTablebaseUnavailable);
    EXPECT_TRUE(tbRecords[kKqk].fileName[0][0].empty());
    EXPECT_EQ(ReadTablebaseValue(kKqk, 0, 20000), kTablebaseUnavailable);
    ExpectValues(kKrk, 0, krk);
}

// Damaged files through registration and the cache: a file whose header passes is registered
// and every value reads (a value of the scale, or unavailable once a block fails); one that does not is refused with
// the message of its failure, shown for a sample in a child process.
TEST_F(CompressedTables, RandomlyDamagedFilesAreProbedOrRefused) {
    const std::vector<uint8_t> kqk = TableLikeBytes(25629, 10);
    const std::vector<uint8_t> base = Compress(kqk);
    // The header length is stored big-endian in bytes 64 to 67; the damage below uses it to aim at
    // the header or at the block data.
    const uint32_t headerSize = uint32_t(base[64]) << 24 | uint32_t(base[65]) << 16 | uint32_t(base[66]) << 8 | base[67];
    const std::string dir = tbtest::FreshDir("damaged");
    const std::string path = dir + "/kqk.nbw.emd";
    WriteBytes(path, base);
    EXPECT_EQ(Register(dir), 3);  // the start-up every later registration builds on
    std::mt19937 random(77);
    int registered = 0, refusedShown = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> file = base;
        // One flipped bit anywhere, a cut to any shorter length including 0, one header byte with
        // the checksum made to match, or eight bytes of block data.
        switch (random() % 4) {
            case 0:
                file[random() % file.size()] ^= uint8_t(1u << (random() % 8));
                break;
            case 1:
                file.resize(random() % file.size());
                break;
            case 2:
                // Leaves the first 80 bytes and the last four of the header alone. With the
                // checksum renewed, the damage gets past that check and reaches the ones behind
                // it.
                file[80 + random() % (headerSize - 84)] = uint8_t(random());
                tbcompress::RewriteHeaderChecksum(file);
                break;
            default:
                for (int k = 0; k < 8; ++k) file[headerSize + random() % (file.size() - headerSize)] = uint8_t(random());
                break;
        }
        WriteBytes(path, file);
        OpenedTable table;
        // Opening the same bytes in memory predicts what registration will do: the file must open,
        // have 8192-byte blocks and add up to 25629 positions.
        OpenFromBytes(file, table);
        const bool fits = table.result == 0 && table.state->blockSize == 8192 &&
                          uint64_t(table.state->blockCount - 1) * 8192 + table.state->lastBlockSize == kqk.size();
        if (!fits) {
            // A refusal ends the process, so the first six are run in child processes and the
            // others are skipped.
            if (refusedShown < 6) {
                ++refusedShown;
                EXPECT_EXIT(
                    {
                        dup2(2, 1);
                        Register(dir);
                    },
                    testing::ExitedWithCode(1), "^\\*\\*\\* (Unable to read |" + dir + ").*\n$");
            }
            continue;
        }
        ++registered;
        // Replaces the previous round's table by hand: cached blocks are dropped so they cannot
        // answer for the new file, the names are emptied, and the old state is released and its
        // pointer cleared before the new file is registered. PrepareBlockDecoder follows before
        // the first read.
        ResetTablebaseCache();
        for (std::string& name : tbRecords[kKqk].fileName[0]) name.clear();
        ReleaseCompressedState(tbRecords[kKqk].compressedState[0][0]);
        tbRecords[kKqk].compressedState[0][0] = nullptr;
        ASSERT_TRUE(RegisterTablebaseFile(dir, kKqk, 0, 0));
        PrepareBlockDecoder();
        // Block checksums are not read, so damaged bytes that still decode give other values.
        for (uint64_t index = 0; index < kqk.size(); index += 3) {
            const int32_t value = ReadTablebaseValue(kKqk, 0, index);
            ASSERT_TRUE(value >= -32766 && value <= kTablebaseUnavailable) << round;
        }
    }
    // Guards against a run in which nearly every file is refused and hardly a value gets read.
    EXPECT_GT(registered, 100);
    EXPECT_EQ(refusedShown, 6);
}

}  // namespace

namespace {

// The command-line compressor: its switches reach the file it writes.
TEST(CompressorTool, SwitchesReachTheFile) {
    const std::string dir = tbtest::FreshDir("tool");
    const std::vector<uint8_t> plain = TableLikeBytes(30 * 8192, 13);
    WriteBytes(dir + "/kqk.nbw", plain);
    struct Case {
        const char* switches;
        uint32_t blockCount, lastBlockSize, blockSize;
        DecodeResult open;
    };
    // The plain 30 x 8192 = 245760 bytes are also 60 x 4096. Cut to 140000 bytes, 17 full blocks
    // cover 139264 and the 18th holds 736. In the two damaged rows the tool itself still succeeds;
    // only opening its file fails.
    const Case cases[] = {
        {"", 30, 8192, 8192, 0},
        {"--length 140000 --store 8-15", 18, 140000 - 17 * 8192, 8192, 0},
        {"--block-bits 12 --long-codes", 60, 4096, 4096, 0},
        {"--fault flip-byte-68", 0, 0, 0, 190214},
        {"--cut 80", 0, 0, 0, 188674},
    };
    for (const Case& c : cases) {
        const std::string command = std::string(VANTOREL_TBCOMPRESS) + " " + c.switches + " " + dir + "/kqk.nbw " + dir +
                                    "/kqk.nbw.emd > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(dir + "/kqk.nbw.emd", std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        OpenedTable table;
        OpenFromBytes(file, table);
        ASSERT_EQ(table.result, c.open) << c.switches;
        if (c.open != 0) continue;
        EXPECT_EQ(table.state->blockCount, c.blockCount) << c.switches;
        EXPECT_EQ(table.state->lastBlockSize, c.lastBlockSize) << c.switches;
        EXPECT_EQ(table.state->blockSize, c.blockSize) << c.switches;
        MemoryStream stream(file);
        std::vector<uint8_t> decoded;
        ASSERT_EQ(DecodeWholeFile(table.state, stream.get(), decoded), 0u) << c.switches;
        // Compares as many bytes as were decoded, since --length keeps only the front of the plain
        // file; the block counts above fix the length.
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), plain.begin())) << c.switches;
        if (std::string(c.switches).find("--store 8-15") != std::string::npos) {
            // Blocks 8 to 15 are stored uncompressed: 8 x 8192 = 65536 bytes.
            EXPECT_EQ(GetBlockOffset(table.state, 16) - GetBlockOffset(table.state, 8), 65536u);
        }
    }
    // An unknown fault name must make the tool return a failure status.
    EXPECT_NE(std::system((std::string(VANTOREL_TBCOMPRESS) + " --fault nonsense a b 2> /dev/null").c_str()), 0);
}

}  // namespace
