// Header of compressed files: checksum, code tables, code-length streams, block index, and the
// failure code of every check.
#include <gtest/gtest.h>

#include <string>

#include "tablebase/compressed_support.h"

using tbcompress::Fault;

namespace {

// 17,618 bytes: two full blocks of 8192 and a short third one of 1,234.
std::vector<uint8_t> SmallTable() { return TableLikeBytes(2 * 8192 + 1234, 7); }

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& plain, Fault fault = Fault::none) {
    tbcompress::Options options;
    options.fault = fault;
    return tbcompress::CompressTable(plain, options);
}

TEST(CompressedChecksum, KnownValues) {
    BuildChecksumTable();
    EXPECT_EQ(checksumTable[0], 0x2D02EF8Du);
    EXPECT_EQ(checksumTable[255], 0u);
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(ComputeBlockChecksum(abc, 3), 0xCADBBEC2u);
    EXPECT_EQ(ComputeBlockChecksum(abc, 0), 0u);
}

TEST(CompressedBanner, SixtyCharactersEndingInCrLfThenFourZeros) {
    EXPECT_EQ(compressedFileBanner[58], '\r');
    EXPECT_EQ(compressedFileBanner[59], '\n');
    for (int i = 0; i < 58; ++i) EXPECT_GE(compressedFileBanner[i], 0x20) << i;
    // The four zeros carry the text to offset 64, where the first big-endian header field begins;
    // the tests below patch and read it there.
    for (int i = 60; i < 64; ++i) EXPECT_EQ(compressedFileBanner[i], 0) << i;
}

TEST(HuffmanDecodeTable, LengthSets) {
    struct Case {
        const char* name;
        std::vector<uint8_t> lengths;
        DecodeResult expected;
    };
    // A set is complete when its terms 1/2^length add up to 1: {2, 2, 2, 2} gives 4/4, {1, 2} only
    // 3/4, {1, 1, 1} already 3/2. Two incomplete sets are accepted all the same, no symbol at all
    // and a single symbol of length 1; a single symbol of length 2 is refused. Three codes of
    // length 1 get the same failure code as an incomplete set, four get another.
    const Case cases[] = {
        {"over-full at one length", {1, 1, 1}, 92934},
        {"over-full with even counts", {1, 1, 1, 1}, 93958},
        {"incomplete", {1, 2}, 92934},
        {"incomplete at the root", {2, 2}, 92934},
        {"empty", {0, 0, 0, 0}, 0},
        {"one symbol of length 1", {0, 0, 1, 0}, 0},
        {"one symbol of length 2", {0, 2, 0, 0}, 88838},
        {"a length of 32", {1, 32, 1}, 86022},
        {"complete", {2, 2, 2, 2}, 0},
    };
    for (const Case& c : cases) {
        // 2^8 entries for the first level and two per symbol for the tree area; 8192 + 2048 for 13
        // bits and 1024 symbols follows the same rule.
        std::vector<int16_t> table(256 + 2 * c.lengths.size(), 99);
        EXPECT_EQ(BuildHuffmanDecodeTable(table.data(), c.lengths.data(), uint32_t(c.lengths.size()), 8), c.expected)
            << c.name;
    }
}

TEST(HuffmanDecodeTable, NoSymbolOrOneSymbolTakesNoBits) {
    int16_t table[256 + 8];
    const uint8_t none[4] = {0, 0, 0, 0};
    ASSERT_EQ(BuildHuffmanDecodeTable(table, none, 4, 8), 0u);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 0);
    const uint8_t one[4] = {0, 0, 1, 0};
    ASSERT_EQ(BuildHuffmanDecodeTable(table, one, 4, 8), 0u);
    // An entry is symbol * 32 + bits to take. Symbol 2 has length 1 in the list, yet its entry is
    // 64 and not 65: with nothing to choose between, no bit is spent.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 2 * 32);
    const uint8_t bytes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    BitReader reader;
    StartBitReader(reader, bytes);
    EXPECT_EQ(DecodeSymbol<8>(table, reader), 2u);
    EXPECT_EQ(BitsTaken(reader, bytes), 0u);
}

// Lengths 1, 2, 3, 3 with a first level of 2 bits: codes 0, 10, 110, 111; the two 3-bit codes
// are a pair at the top of the tree area, pointed to from first-level entry 3.
TEST(HuffmanDecodeTable, TreeAreaLaidOutFromItsTop) {
    const uint8_t lengths[4] = {1, 2, 3, 3};
    int16_t table[4 + 8];
    for (int16_t& e : table) e = 99;
    ASSERT_EQ(BuildHuffmanDecodeTable(table, lengths, 4, 2), 0u);
    EXPECT_EQ(table[0], 0 * 32 + 1);
    EXPECT_EQ(table[1], 0 * 32 + 1);
    EXPECT_EQ(table[2], 1 * 32 + 2);
    // A negative entry is minus the index of a pair, and the next bit picks one of the two: 110
    // leads to table[10], symbol 2, and 111 to table[11], symbol 3. These tree entries hold the
    // bare symbol without a length.
    EXPECT_EQ(table[3], -10);
    EXPECT_EQ(table[10], 2);
    EXPECT_EQ(table[11], 3);
}

// A staircase code 1, 2, ..., 30, 31, 31 over scattered symbols: every code up to 31 bits long
// decodes back through the 13-bit first level and the tree.
TEST(HuffmanDecodeTable, CodesUpTo31BitsDecode) {
    uint8_t lengths[1024] = {};
    std::vector<uint32_t> symbols;
    for (uint32_t k = 0; k < 32; ++k) {
        // 37 is odd, so the 32 symbols are distinct modulo 1024. They wrap once (k = 27 gives
        // 1004, k = 28 gives 17), so symbol order is not length order.
        const uint32_t symbol = (k * 37 + 5) % 1024;
        // The second code of length 31 closes the set: 1/2 + 1/4 + ... + 1/2^31 + 1/2^31 is
        // exactly 1. With only one of them the set would be incomplete.
        lengths[symbol] = uint8_t(k < 31 ? k + 1 : 31);
        symbols.push_back(symbol);
    }
    std::vector<int16_t> table(8192 + 2048);
    ASSERT_EQ(BuildHuffmanDecodeTable(table.data(), lengths, 1024, 13), 0u);
    std::vector<tbcompress::Token> tokens;
    for (int round = 0; round < 3; ++round)
        for (uint32_t s : symbols) tokens.push_back({uint16_t(s), 0, 0});
    std::vector<uint8_t> bytes = tbcompress::EncodeTokens(tokens, lengths, 1024);
    bytes.resize(bytes.size() + 8, 0);
    BitReader reader;
    StartBitReader(reader, bytes.data());
    for (const tbcompress::Token& token : tokens) ASSERT_EQ(DecodeSymbol<13>(table.data(), reader), token.symbol);
}

struct LengthStreamCase {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> bits;  // value, width
    uint32_t count;
    DecodeResult expected;
    std::vector<uint8_t> lengths;
};

TEST(CodeLengthStream, ShortForm) {
    // A first bit of 1 means that all lengths are zero. Otherwise 5 bits give the width of a
    // length, and each zero length is followed by 4 bits holding the run less one. With width 2
    // and count 6, a length 1 and a run field of 4 give 1 + 5 = 6 lengths; a field of 5 gives 7
    // and is refused. Width 0 spends no bits on a length, so only run fields follow: 3 and 1 make
    // 4 + 2 zeros.
    const LengthStreamCase cases[] = {
        {"all zero", {{1, 1}}, 6, 0, {0, 0, 0, 0, 0, 0}},
        {"width 3 with a zero run", {{0, 1}, {3, 5}, {5, 3}, {0, 3}, {2, 4}, {1, 3}, {7, 3}}, 6, 0, {5, 0, 0, 0, 1, 7}},
        {"zero run ends at the count", {{0, 1}, {2, 5}, {1, 2}, {0, 2}, {4, 4}}, 6, 0, {1, 0, 0, 0, 0, 0}},
        {"zero run passes the count", {{0, 1}, {2, 5}, {1, 2}, {0, 2}, {5, 4}}, 6, 114438, {}},
        {"width 0 gives zero lengths", {{0, 1}, {0, 5}, {3, 4}, {1, 4}}, 6, 0, {0, 0, 0, 0, 0, 0}},
        {"a length above 31", {{0, 1}, {6, 5}, {32, 6}}, 2, 86022, {}},
    };
    for (const LengthStreamCase& c : cases) {
        tbcompress::BitWriter writer;
        for (auto [value, width] : c.bits) writer.Put(value, width);
        std::vector<uint8_t> bytes = writer.Bytes();
        bytes.resize(bytes.size() + 8, 0);
        BitReader reader;
        StartBitReader(reader, bytes.data());
        std::vector<uint8_t> lengths(c.count, 99);
        EXPECT_EQ(ReadCodeLengths(&reader, lengths.data(), c.count), c.expected) << c.name;
        if (c.expected == 0) {
            EXPECT_EQ(lengths, c.lengths) << c.name;
        }
    }
}

// The long form as the compressor writes it, and its two faults at the reader's own level.
// A header that claims more bytes than the file has is refused before anything is allocated.
TEST(OpenCompressedTable, HeaderLongerThanTheFileAllocatesNothing) {
    std::vector<uint8_t> file = Compressed(SmallTable());
    const uint32_t huge = 0x7FFFFF00;
    file[64] = uint8_t(huge >> 24);
    file[65] = uint8_t(huge >> 16);
    file[66] = uint8_t(huge >> 8);
    file[67] = uint8_t(huge);
    // Comes after the file is compressed, so building the input does not run under this object.
    FailingAllocation failing(1);
    OpenedTable table;
    OpenFromBytes(file, table);
    EXPECT_EQ(table.result, 188674u);
}

TEST(OpenCompressedTable, HeaderFieldsOfA12BitFile) {
    const std::vector<uint8_t> plain = SmallTable();
    tbcompress::Options options;
    options.blockBits = 12;
    OpenedTable table;
    OpenFromBytes(tbcompress::CompressTable(plain, options), table);
    ASSERT_EQ(table.result, 0u);
    EXPECT_EQ(table.state->blockBits, 12u);
    EXPECT_EQ(table.state->blockSize, 4096u);
    // 17,618 bytes make 21,713 / 4096, rounded down to 5 blocks: four full ones and 1,234 bytes.
    EXPECT_EQ(table.state->blockCount, uint32_t((plain.size() + 4095) / 4096));
    EXPECT_EQ(table.state->lastBlockSize, uint32_t(plain.size() % 4096));
}

// kqkr with White to move: 1,563,735 one-byte positions make 191 blocks, the last of 7,255.
TEST(OpenCompressedTable, KqkrSizedSide) {
    OpenedTable table;
    OpenFromBytes(Compressed(TableLikeBytes(1563735, 19)), table);
    ASSERT_EQ(table.result, 0u);
    EXPECT_EQ(table.state->blockCount, 191u);
    EXPECT_EQ(table.state->lastBlockSize, 7255u);
    EXPECT_EQ(uint64_t(table.state->blockCount - 1) * 8192 + table.state->lastBlockSize, 1563735u);
}

// n = 20: anchors at block 0, block 16 and the end; block 9 counts back from the second anchor,
// the end (20 & 8 is 0) forward from it.
TEST(BlockIndex, TwentyBlocks) {
    const std::vector<uint8_t> plain = TableLikeBytes(19 * 8192 + 100, 3);
    const std::vector<uint8_t> file = Compressed(plain);
    OpenedTable table;
    OpenFromBytes(file, table);
    ASSERT_EQ(table.result, 0u);
    const CompressedTableState* s = table.state;
    ASSERT_EQ(s->blockCount, 20u);
    EXPECT_EQ(s->anchors[0], BigEndian32(file, 64));
    EXPECT_EQ(s->anchors[2], file.size());
    EXPECT_EQ(GetBlockOffset(s, 16), s->anchors[1]);
    // 9 & 8 is not 0, so block 9 lies in the upper half of its group of 16 and its delta is
    // subtracted from the next anchor.
    EXPECT_EQ(GetBlockOffset(s, 9), s->anchors[1] - s->deltas[9]);
    EXPECT_EQ(GetBlockOffset(s, 20), s->anchors[1] + s->deltas[20]);
    // The index has an entry one past the last block, which is what gives block 19 its end.
    EXPECT_EQ(GetBlockOffset(s, 20), file.size());
    for (uint32_t i = 0; i < 20; ++i) EXPECT_LE(GetBlockOffset(s, i), GetBlockOffset(s, i + 1)) << i;
}

}  // namespace
