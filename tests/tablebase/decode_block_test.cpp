// The block decoder: stored and coded blocks, matches, resumed decoding, its failure codes, the
// round trip through the compressor, and damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tablebase/compressed_support.h"

using tbcompress::Fault;
using tbcompress::Token;

namespace {

// Builds compressed files in memory, token by token or through the compressor, and checks that
// decoding gives back the expected bytes or an expected kind of failure. Opening a file yields the
// table state; after that each block goes through the same order: reset the decoder with an output
// buffer, read the block from a stream, then decode up to a count. One decoder can serve many
// blocks, because the reset starts it afresh. Output buffers have 36 bytes beyond an 8192-byte
// block, as a match copy may write past its own end.
constexpr uint32_t kBuffer = 8192 + 36;

Token Literal(uint8_t byte) { return Token{byte, 0, 0}; }

// One coded block of the tokens (decoding to `size` bytes), under a code built from them.
std::vector<uint8_t> OneCodedBlock(const std::vector<Token>& tokens, uint32_t size, const uint32_t (&distances)[24],
                                   uint32_t blockBits = 13) {
    tbcompress::Layout layout;
    layout.blockBits = blockBits;
    std::copy(std::begin(distances), std::end(distances), layout.distances);
    // One counter for each symbol: 256 bytes, then 24 distances times 32 length codes, so the
    // highest is 256 + 32 * 23 + 31 = 1023.
    std::vector<uint64_t> frequency(1024, 0);
    for (const Token& t : tokens) ++frequency[t.symbol];
    const std::vector<uint8_t> lengths = tbcompress::HuffmanLengths(frequency, 31);
    std::copy(lengths.begin(), lengths.end(), layout.lengths);
    tbcompress::Block block;
    block.plain.assign(size, 0);  // only the header's checksum of it is written
    block.tokens = tokens;
    layout.blocks.push_back(block);
    return tbcompress::WriteCompressedFile(layout);
}

// Decodes block 0 of the file into a fresh buffer with one call for the whole block.
struct DecodedBlock {
    DecodeResult result = 0;
    std::vector<uint8_t> bytes;
};

DecodedBlock DecodeFirstBlock(const std::vector<uint8_t>& file) {
    DecodedBlock out;
    OpenedTable table;
    OpenFromBytes(file, table);
    if ((out.result = table.result) != 0) return out;
    MemoryStream stream(file);
    BlockDecoderState* decoder = nullptr;
    CreateBlockDecoder(&decoder);
    // The filler differs from every byte the callers expect, so a position the decoder skipped
    // cannot pass for a decoded one.
    std::vector<uint8_t> buffer(kBuffer, 0xEE);
    ResetBlockDecoder(decoder, buffer.data());
    out.result = ReadCompressedBlock(decoder, table.state, stream.get(), 0);
    if (out.result == 0) out.result = DecodeLoadedBlock(decoder, table.state, decoder->expectedSize);
    if (out.result == 0) out.bytes.assign(buffer.begin(), buffer.begin() + decoder->expectedSize);
    ReleaseBlockDecoder(decoder);
    return out;
}

// A match symbol is 256 + 32 * index + length code, and the index picks from this list, which need
// not ascend: index 3 gives 5 and index 19 gives 4. Each value has to fit the 13-bit field it is
// written to.
constexpr uint32_t kDistances[24] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233,
                                     377, 610, 987, 1597, 2584, 4181, 6765, 4, 6, 7, 9, 10};

// Symbol 272 has distance index 0, so the copy starts one byte back and reads bytes it has itself
// just written. One literal and 20 copied bytes make the 21.
TEST(BlockDecoder, DistanceOneRepeatsTheLastByte) {
    // Length 20 = 2^2 + 2 + 14: code 16 with two extra bits holding 2.
    const DecodedBlock d = DecodeFirstBlock(OneCodedBlock({Literal(0x41), Token{256 + 16, 2, 2}}, 21, kDistances));
    ASSERT_EQ(d.result, 0u);
    EXPECT_EQ(d.bytes, std::vector<uint8_t>(21, 0x41));
}

// Symbol 256 + 32 * 3 + 2 copies 3 bytes from the fourth distance (5); the short-match copy
// writes a fourth byte that the next literal overwrites.
TEST(BlockDecoder, ShortMatchWithTheFourthDistance) {
    std::vector<Token> tokens;
    for (uint8_t c : std::string("ABCDE")) tokens.push_back(Literal(c));
    // At position 5 a distance of 5 leads back to 'A', so the copy puts ABC at 5 to 7 and a stray
    // D at 8, where Z belongs.
    tokens.push_back(Token{256 + 32 * 3 + 2, 0, 0});
    tokens.push_back(Literal('Z'));
    const DecodedBlock d = DecodeFirstBlock(OneCodedBlock(tokens, 9, kDistances));
    ASSERT_EQ(d.result, 0u);
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), "ABCDEABCZ");
}

// Code 31 takes 17 extra bits (16, then 1): 2^17 + 131071 + 14 bytes, cut at the block's end.
TEST(BlockDecoder, LongestLengthCode) {
    // The literal leaves room for 8191 of the 262157 bytes the match asks for. Cutting it is not a
    // failure, and it has to happen during the copy, since the buffer has only 36 bytes to spare.
    const DecodedBlock d =
        DecodeFirstBlock(OneCodedBlock({Literal('x'), Token{256 + 31, 17, 0x1FFFF}}, 8192, kDistances));
    ASSERT_EQ(d.result, 0u);
    EXPECT_EQ(d.bytes, std::vector<uint8_t>(8192, 'x'));
}

TEST(BlockDecoder, StoredBlocksAreCopiedNotDecoded) {
    tbcompress::Layout layout;
    std::copy(std::begin(kDistances), std::end(kDistances), layout.distances);
    layout.lengths[0] = 1;  // a code that would decode nothing but zeros
    std::mt19937 random(5);
    for (uint32_t size : {8192u, 300u}) {
        tbcompress::Block block;
        for (uint32_t i = 0; i < size; ++i) block.plain.push_back(uint8_t(random()));
        block.stored = true;
        layout.blocks.push_back(block);
    }
    const std::vector<uint8_t> file = tbcompress::WriteCompressedFile(layout);
    OpenedTable table;
    OpenFromBytes(file, table);
    ASSERT_EQ(table.result, 0u);
    MemoryStream stream(file);
    BlockDecoderState* decoder = nullptr;
    ASSERT_EQ(CreateBlockDecoder(&decoder), 0u);
    std::vector<uint8_t> buffer(kBuffer);
    for (uint32_t block = 0; block < 2; ++block) {
        ResetBlockDecoder(decoder, buffer.data());
        ASSERT_EQ(ReadCompressedBlock(decoder, table.state, stream.get(), block), 0u);
        const uint32_t size = uint32_t(layout.blocks[block].plain.size());
        EXPECT_EQ(decoder->expectedSize, size);
        // The read has already put a stored block's bytes into the output buffer, so the write
        // position stands at the end before any decoding.
        EXPECT_EQ(decoder->writePos, buffer.data() + size);
        ASSERT_EQ(DecodeLoadedBlock(decoder, table.state, size), 0u);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + size, layout.blocks[block].plain.begin())) << block;
    }
    ReleaseBlockDecoder(decoder);
}

// Count 100, then the whole block, equals one call; the match running from byte 90 to the end
// is left pending at byte 100 and finished by the second call.
TEST(BlockDecoder, TwoCallsEqualOne) {
    std::vector<uint8_t> plain(8192);
    std::mt19937 random(11);
    for (size_t i = 0; i < 90; ++i) plain[i] = uint8_t(random());
    for (size_t i = 90; i < 8192; ++i) plain[i] = plain[89];
    const std::vector<uint8_t> file = tbcompress::CompressTable(plain, {});
    OpenedTable table;
    OpenFromBytes(file, table);
    ASSERT_EQ(table.result, 0u);
    MemoryStream stream(file);
    BlockDecoderState* decoder = nullptr;
    ASSERT_EQ(CreateBlockDecoder(&decoder), 0u);
    std::vector<uint8_t> once(kBuffer), twice(kBuffer);
    ResetBlockDecoder(decoder, once.data());
    ASSERT_EQ(ReadCompressedBlock(decoder, table.state, stream.get(), 0), 0u);
    ASSERT_EQ(DecodeLoadedBlock(decoder, table.state, 8192), 0u);
    ResetBlockDecoder(decoder, twice.data());
    ASSERT_EQ(ReadCompressedBlock(decoder, table.state, stream.get(), 0), 0u);
    // The count is a position from the block's start, not an amount to add, so the second call
    // below passes 8192 and not 8092.
    ASSERT_EQ(DecodeLoadedBlock(decoder, table.state, 100), 0u);
    EXPECT_EQ(decoder->writePos, twice.data() + 100);
    // Without a pending copy the call would have stopped between tokens, and resuming inside a
    // match would go untested.
    EXPECT_GT(decoder->pendingCopy, 0u);
    ASSERT_EQ(DecodeLoadedBlock(decoder, table.state, 8192), 0u);
    EXPECT_TRUE(std::equal(once.begin(), once.begin() + 8192, plain.begin()));
    EXPECT_TRUE(std::equal(twice.begin(), twice.begin() + 8192, plain.begin()));
    ReleaseBlockDecoder(decoder);
}

TEST(CompressedRoundTrip, SyntheticTables) {
    struct Case {
        const char* name;
        std::vector<uint8_t> plain;
        tbcompress::Options options;
    };
    std::mt19937 random(3);
    std::vector<uint8_t> noise(40000);
    for (uint8_t& b : noise) b = uint8_t(random());
    tbcompress::Options longCodes;
    longCodes.longCodes = true;
    tbcompress::Options storeGroup;
    storeGroup.storeFirst = 8;
    storeGroup.storeLast = 15;
    tbcompress::Options bits12;
    bits12.blockBits = 12;
    const Case cases[] = {
        {"40 blocks, odd last block", TableLikeBytes(39 * 8192 + 77, 1), {}},
        {"exact blocks", TableLikeBytes(17 * 8192, 9), {}},
        {"noise: every block stored", noise, {}},
        {"codes longer than 13 bits", TableLikeBytes(20 * 8192 + 5, 4), longCodes},
        {"blocks 8 to 15 stored", TableLikeBytes(40 * 8192 + 1, 6), storeGroup},
        {"4096-byte blocks", TableLikeBytes(33 * 4096 + 999, 8), bits12},
        {"one byte", {42}, {}},
        {"all draws", std::vector<uint8_t>(5 * 8192 + 3, 0), {}},
    };
    for (const Case& c : cases) {
        tbcompress::Report report;
        const std::vector<uint8_t> file = tbcompress::CompressTable(c.plain, c.options, &report);
        OpenedTable table;
        OpenFromBytes(file, table);
        ASSERT_EQ(table.result, 0u) << c.name;
        MemoryStream stream(file);
        std::vector<uint8_t> decoded;
        ASSERT_EQ(DecodeWholeFile(table.state, stream.get(), decoded), 0u) << c.name;
        EXPECT_TRUE(decoded == c.plain) << c.name;
        if (c.options.longCodes) {
            // Shows that the option took effect; otherwise the case could pass without a code over
            // 13 bits being decoded.
            EXPECT_GT(report.longestCode, 13u) << c.name;
        }
        if (c.options.storeFirst == 8) {
            // Eight stored blocks of 8192 bytes: the span a 16-bit delta could not hold.
            EXPECT_EQ(GetBlockOffset(table.state, 16) - GetBlockOffset(table.state, 8), 65536u) << c.name;
            EXPECT_GE(report.storedBlocks, 8u);
        }
        // The size serves to pick out the noise, the only case of 40000 bytes.
        if (c.plain.size() == noise.size()) {
            EXPECT_EQ(report.storedBlocks, report.blockCount) << c.name;
        }
    }
}

// 600,001 blocks with their data beyond 4 GiB in a sparse file: stored blocks of 8192 bytes and
// coded ones of 1 byte, which an empty code decodes to zeros; planted blocks come back.
TEST(CompressedRoundTrip, SparseFileBeyond4GiB) {
    const uint32_t n = 600001;
    tbcompress::BitWriter fields;
    std::vector<uint32_t> lengths(n);
    // 6186 blocks leave remainder 3 and take one byte; the 593814 full stored ones alone come to
    // 4,864,524,288 bytes, above 2^32 = 4,294,967,296.
    for (uint32_t i = 0; i < n; ++i) lengths[i] = (i % 97 == 3) ? 1 : 8192;
    lengths[n - 1] = 1000;  // the last block stored: its size equals its length
    // A length of 8192 does not fit 13 bits; the mask writes it as 0, which stands for a full
    // 8192.
    for (uint32_t i = 0; i < n; ++i) fields.Put(lengths[i] & 8191, 13);
    fields.Put(1000, 13);
    for (uint32_t d : kDistances) fields.Put(d, 13);
    std::vector<uint8_t> header(compressedFileBanner, compressedFileBanner + 64);
    // After the 80 fixed bytes come 8 bytes for each block. They stay zero here, and the blocks
    // are still expected to decode.
    header.resize(80 + 8 * size_t(n), 0);
    for (uint8_t byte : fields.Bytes()) header.push_back(byte);
    header.push_back(0x80);  // every code length 0
    header.resize(header.size() + 4);
    const uint32_t headerSize = uint32_t(header.size());
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) header[at + k] = uint8_t(v >> (24 - 8 * k));
    };
    put32(64, headerSize);
    header[70] = 13;
    header[71] = 24;
    put32(72, n);
    put32(76, kCompressedFormatMark);
    // This comes after every other header write, since the open refuses a header whose checksum
    // does not match.
    tbcompress::RewriteHeaderChecksum(header);

    std::vector<uint64_t> offsets(n + 1, headerSize);
    for (uint32_t i = 0; i < n; ++i) offsets[i + 1] = offsets[i] + lengths[i];
    ASSERT_GT(offsets[n - 2], uint64_t(1) << 32);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("vantorel_sparse_" + std::to_string(getpid()));
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    }
    // Growing the file makes the new part read as zeros without writing them, and file systems
    // with sparse files give it no disk space.
    std::filesystem::resize_file(path, offsets[n]);
    std::mt19937 random(1);
    // None of these numbers leaves 3 when divided by 97 (524289 leaves 4, 530000 leaves 89), so
    // each is a stored block and its random bytes should come back unchanged.
    const uint32_t planted[] = {524289, 530000, n - 2, n - 1};
    std::vector<std::vector<uint8_t>> plantedBytes;
    {
        // Opening for input as well keeps the contents; output alone would cut the file to nothing
        // and lose the header.
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        for (uint32_t block : planted) {
            std::vector<uint8_t> bytes(lengths[block]);
            for (uint8_t& b : bytes) b = uint8_t(random());
            out.seekp(std::streamoff(offsets[block]));
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            plantedBytes.push_back(bytes);
        }
    }
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    CompressedTableState* state = nullptr;
    ASSERT_EQ(OpenCompressedTable(&state, stream), 0u);
    // Block 524288 leaves 3 and so takes one byte, which puts its neighbour just one byte further
    // on; n asks for the end of the data.
    for (uint32_t block : {0u, 524288u, 524289u, n - 2, n - 1, n}) EXPECT_EQ(GetBlockOffset(state, block), offsets[block]);
    BlockDecoderState* decoder = nullptr;
    ASSERT_EQ(CreateBlockDecoder(&decoder), 0u);
    std::vector<uint8_t> buffer(kBuffer);
    for (size_t k = 0; k < 4; ++k) {
        ResetBlockDecoder(decoder, buffer.data());
        ASSERT_EQ(ReadCompressedBlock(decoder, state, stream, planted[k]), 0u);
        ASSERT_EQ(DecodeLoadedBlock(decoder, state, decoder->expectedSize), 0u);
        EXPECT_TRUE(std::equal(plantedBytes[k].begin(), plantedBytes[k].end(), buffer.begin())) << planted[k];
    }
    // A coded block beyond 4 GiB: one byte that the empty code decodes to 8192 zeros.
    uint32_t coded = n - 3;
    while (coded % 97 != 3) --coded;
    ASSERT_EQ(lengths[coded], 1u);
    ResetBlockDecoder(decoder, buffer.data());
    ASSERT_EQ(ReadCompressedBlock(decoder, state, stream, coded), 0u);
    ASSERT_EQ(DecodeLoadedBlock(decoder, state, 8192), 0u);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 8192), std::vector<uint8_t>(8192, 0));
    ReleaseBlockDecoder(decoder);
    ReleaseCompressedTable(state);
    std::fclose(stream);
    std::filesystem::remove(path);
}

// Thousands of damaged files: every one is either read block by block or refused with a code
// of a known kind, and nothing reads or writes outside its buffers (the sanitizer build).
TEST(CompressedDamage, RandomlyDamagedFiles) {
    const std::vector<uint8_t> plain = TableLikeBytes(6 * 8192 + 500, 12);
    tbcompress::Options longCodes;
    longCodes.longCodes = true;
    const std::vector<uint8_t> bases[] = {tbcompress::CompressTable(plain, {}),
                                          tbcompress::CompressTable(plain, longCodes)};
    std::mt19937 random(2024);
    int opened = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        // A fresh copy each round, so damage does not add up; even rounds take the ordinary file
        // and odd ones that with long codes, 1500 each.
        std::vector<uint8_t> file = bases[round % 2];
        const uint32_t headerSize = uint32_t(file[64]) << 24 | uint32_t(file[65]) << 16 | uint32_t(file[66]) << 8 | file[67];
        switch (random() % 5) {
            case 0:  // flipped bits anywhere
                for (uint32_t k = 0, flips = 1 + random() % 4; k < flips; ++k)
                    file[random() % file.size()] ^= uint8_t(1u << (random() % 8));
                break;
            case 1:  // cut
                // The new size may be 0, a case MemoryStream serves with an empty temporary file.
                file.resize(random() % file.size());
                break;
            case 2:  // a random header field, with the checksum made to fit
                file[64 + random() % 16] = uint8_t(random());
                if (random() % 2) tbcompress::RewriteHeaderChecksum(file);
                break;
            // The header stays intact, so the file opens and the damage is met only while blocks
            // are decoded.
            case 3:  // random bytes in the block data
                for (uint32_t k = 0, count = 1 + random() % 64; k < count; ++k)
                    file[headerSize + random() % (file.size() - headerSize)] = uint8_t(random());
                break;
            default: {  // random bytes in the header after the fixed fields, checksum fixed
                // headerSize - 84 leaves out the 80 fixed bytes and the 4 of the checksum at the
                // end. Block lengths, distances and code lengths can be hit, and the refitted
                // checksum lets the damage through to the code that parses them.
                for (uint32_t k = 0, count = 1 + random() % 8; k < count; ++k)
                    file[80 + random() % (headerSize - 84)] = uint8_t(random());
                tbcompress::RewriteHeaderChecksum(file);
                break;
            }
        }
        OpenedTable table;
        OpenFromBytes(file, table);
        if (table.result != 0) {
            ++refused;
            // The low byte of a code is its kind: 2 for input that ends early, cannot be sought or
            // lacks the banner, 5 for no memory, 6 for data that breaks the format, 7 for a
            // refused call. A damaged size or count may ask for too much memory, hence 5 here.
            const uint32_t kind = table.result & 0xFF;
            EXPECT_TRUE(kind == 2 || kind == 5 || kind == 6) << table.result;
            continue;
        }
        ++opened;
        MemoryStream stream(file);
        std::vector<uint8_t> decoded;
        const DecodeResult r = DecodeWholeFile(table.state, stream.get(), decoded);
        const uint32_t kind = r & 0xFF;
        // Kind 7 is possible although the calls are well formed: damaged block bits can announce
        // blocks above 8192 bytes, and a coded one of those is refused with 231943 = 906 * 256 +
        // 7.
        EXPECT_TRUE(r == 0 || kind == 2 || kind == 6 || kind == 7) << r;
    }
    // Both counts guard the test itself: if nearly all files were refused, the block decoder would
    // hardly run.
    EXPECT_GT(opened, 300);
    EXPECT_GT(refused, 300);
}

}  // namespace
