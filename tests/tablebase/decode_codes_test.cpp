// Every failure code of the compressed reader and the block decoder, each reached by a crafted
// file or call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "tablebase/compressed_support.h"

namespace {

using tbcompress::Fault;

// Pairs each expected code with a closure that provokes it: a file with one planted fault, a cut
// or flipped copy of a good file, an allocation made to fail, or a call out of order. The cases
// run in turn and most block cases share one decoder, which they reset before use. Files and
// opened tables are built before the list and must outlive it, because the closures hold
// references. A table state may be paired with a shortened copy of its file, which is how a block
// comes up short.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& plain, Fault fault = Fault::none, uint32_t blockBits = 13,
                                uint32_t storeFirst = 1, uint32_t storeLast = 0) {
    tbcompress::Options options;
    options.fault = fault;
    options.blockBits = blockBits;
    // The defaults 1 to 0 are an empty range, so no block is forced to be stored; 0 to 0 forces
    // just the first.
    options.storeFirst = storeFirst;
    options.storeLast = storeLast;
    return tbcompress::CompressTable(plain, options);
}

// The open's code; a state left behind on failure (or none on success) gives a code of its own.
constexpr DecodeResult kStateMismatch = 0xFFFFFFFF;
DecodeResult Open(const std::vector<uint8_t>& file) {
    MemoryStream stream(file);
    uint8_t stale = 0;
    CompressedTableState* state = reinterpret_cast<CompressedTableState*>(&stale);  // cleared first
    const DecodeResult r = OpenCompressedTable(&state, stream.get());
    // This returns before the release, which would otherwise be handed the address of a local
    // byte.
    if (state == reinterpret_cast<CompressedTableState*>(&stale) || (r == 0) != (state != nullptr)) return kStateMismatch;
    // Reached after failed opens too, so the release has to accept null.
    ReleaseCompressedTable(state);
    return r;
}

// A stream that cannot seek.
struct PipeStream {
    PipeStream() {
        int fds[2];
        if (pipe(fds) == 0) {
            // With the write end closed, a read meets the end of the pipe at once instead of
            // waiting.
            close(fds[1]);
            file = fdopen(fds[0], "rb");
        }
    }
    ~PipeStream() {
        if (file) std::fclose(file);
    }
    std::FILE* file = nullptr;
};

// The code-length stream of a written file read on its own, at the reader's level.
DecodeResult ReadLengthsOf(std::vector<uint8_t> file) {
    const uint32_t n = uint32_t(file[72]) << 24 | uint32_t(file[73]) << 16 | uint32_t(file[74]) << 8 | file[75];
    // The lengths follow 80 fixed bytes, 8 for each block and n + 25 fields of 13 bits (n
    // compressed lengths, the last block's size, 24 distances), rounded up to a byte. For n = 3
    // that is 80 + 24 + (364 + 7) / 8 = 150.
    const size_t lengthsAt = 80 + 8 * size_t(n) + ((n + 25) * 13 + 7) / 8;
    // The bit reader is given a bare pointer and no end, so a broken stream needs zeros to run
    // into. The resize comes before StartBitReader because it may move the bytes.
    file.resize(file.size() + 16384, 0);
    BitReader reader;
    StartBitReader(reader, file.data() + lengthsAt);
    uint8_t lengths[1024];
    return ReadCodeLengths(&reader, lengths, 1024);
}

// A code is a tree built up from its longest lengths, two nodes to a parent. {1, 1, 1} leaves
// three nodes at length 1, which cannot all pair; {1, 1, 1, 1} pairs into two nodes at length 0,
// where one root is wanted.
DecodeResult BuildTable(std::vector<uint8_t> lengths) {
    std::vector<int16_t> table(256 + 2 * lengths.size());
    return BuildHuffmanDecodeTable(table.data(), lengths.data(), uint32_t(lengths.size()), 8);
}

// CreateBlockDecoder's 227079 (reset failed) has no case: the reset fails only for a null
// decoder, which the allocation that precedes it never yields.
TEST(DecodeResult, EveryCodeIsReached) {
    // Three blocks, of 8192, 8192 and 1234 bytes; the block numbers in the cases depend on this.
    const std::vector<uint8_t> plain = TableLikeBytes(2 * 8192 + 1234, 7);
    const std::vector<uint8_t> good = Compressed(plain);
    const uint32_t headerSize = uint32_t(good[64]) << 24 | uint32_t(good[65]) << 16 | uint32_t(good[66]) << 8 | good[67];
    // Blocks of 16384 bytes, the first stored: longer than the decoder's input area.
    const std::vector<uint8_t> wide = Compressed(TableLikeBytes(3 * 16384, 2), Fault::none, 14, 0, 0);
    const std::vector<uint8_t> matchBefore = Compressed(plain, Fault::matchBeforeStart);
    const std::vector<uint8_t> bitsPast = Compressed(plain, Fault::bitsPastBlock);
    const std::vector<uint8_t> cutBlocks(good.begin(), good.end() - 10);
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
    auto flip = [&](size_t at) {
        std::vector<uint8_t> file = good;
        file[at] ^= 0x04;
        return file;
    };
    // Allocations are counted in the order the open makes them: header, length array, state. A
    // change of that order moves the cases below. malloc is back in place once the call returns.
    auto openFailingAt = [&](int allocation) {
        FailingAllocation failing(allocation);
        return Open(good);
    };

    OpenedTable goodTable, wideTable, matchTable, bitsTable;
    OpenFromBytes(good, goodTable);
    OpenFromBytes(wide, wideTable);
    OpenFromBytes(matchBefore, matchTable);
    OpenFromBytes(bitsPast, bitsTable);
    ASSERT_EQ(goodTable.result | wideTable.result | matchTable.result | bitsTable.result, 0u);
    // Too small for a block of 16384 bytes, so both wide blocks that the cases load have to be
    // refused before output is written.
    std::vector<uint8_t> buffer(8192 + 36);
    BlockDecoderState* shared = nullptr;
    ASSERT_EQ(CreateBlockDecoder(&shared), 0u);
    BlockDecoderState neverReset{};
    // Every block of the file in turn into the shared decoder, `count` bytes of each (-1: whole).
    auto load = [&](const std::vector<uint8_t>& file, const CompressedTableState* state, uint32_t block,
                    int64_t count) {
        MemoryStream stream(file);
        ResetBlockDecoder(shared, buffer.data());
        DecodeResult r = ReadCompressedBlock(shared, state, stream.get(), block);
        if (r == 0) r = DecodeLoadedBlock(shared, state, count < 0 ? shared->expectedSize : uint32_t(count));
        return r;
    };
    auto loadAll = [&](const std::vector<uint8_t>& file, const CompressedTableState* state) {
        for (uint32_t block = 0; block < state->blockCount; ++block)
            if (DecodeResult r = load(file, state, block, -1)) return r;
        // A plain 0 would be an int, and the lambda's two returns would then deduce different
        // types.
        return DecodeResult(0);
    };

    struct Case {
        // The low byte is the kind of failure: 187397 = 732 * 256 + 5 for memory, 190214 = 743 *
        // 256 + 6 for a bad checksum.
        DecodeResult expected;
        const char* name;
        std::function<DecodeResult()> call;
    };
    // Neighbouring cases mark the limits: 79 bytes are one short of the fixed header, while 80
    // pass that test and fail at a later read; a header size of 84 is just the fixed bytes plus
    // the checksum. Byte H - 5 is the last one before the checksum.
    const Case cases[] = {
        {0, "a good file opens", [&] { return Open(good); }},
        {179463, "open into null", [&] {
             MemoryStream stream(good);
             return OpenCompressedTable(nullptr, stream.get());
         }},
        {181250, "79 bytes", [&] { return Open(cut(79)); }},
        {181250, "an empty file", [&] { return Open({}); }},
        {182274, "banner", [&] { return Open(Compressed(plain, Fault::banner)); }},
        {184582, "header size 83", [&] { return Open(Compressed(plain, Fault::headerSize83)); }},
        {184582, "block bits 17", [&] { return Open(Compressed(plain, Fault::blockBits17)); }},
        {185350, "23 distances", [&] { return Open(Compressed(plain, Fault::distanceCount)); }},
        {186630, "format mark", [&] { return Open(Compressed(plain, Fault::formatMark)); }},
        {186886, "no blocks", [&] { return Open(Compressed(plain, Fault::noBlocks)); }},
        {187142, "header size 84 passes the size test, then nothing fits",
         [&] { return Open(Compressed(plain, Fault::headerSize84)); }},
        {187142, "fields past the header", [&] { return Open(Compressed(plain, Fault::fieldsPastHeader)); }},
        {187397, "no memory for the header", [&] { return openFailingAt(1); }},
        {188674, "cut after byte 80", [&] { return Open(cut(80)); }},
        {188674, "cut before the checksum's last byte", [&] { return Open(cut(headerSize - 1)); }},
        {190214, "bit flipped in byte 68", [&] { return Open(Compressed(plain, Fault::flipByte68)); }},
        {190214, "bit flipped in byte 69", [&] { return Open(flip(69)); }},
        {190214, "bit flipped in byte 80", [&] { return Open(flip(80)); }},
        {190214, "bit flipped in byte H - 5", [&] { return Open(flip(headerSize - 5)); }},
        {193797, "no memory for the length array", [&] { return openFailingAt(2); }},
        {195845, "no memory for the state", [&] { return openFailingAt(3); }},
        {208902, "zero run past the count", [&] { return Open(Compressed(plain, Fault::zeroRunPastCount)); }},
        {208902, "repeat past the count", [&] { return Open(Compressed(plain, Fault::repeatPastCount)); }},
        {209414, "code lengths into the checksum", [&] { return Open(Compressed(plain, Fault::lengthsPastHeader)); }},
        {210694, "over-full block code", [&] { return Open(Compressed(plain, Fault::huffmanOverfull)); }},

        {86022, "a code length of 32", [] { return BuildTable({1, 32, 1}); }},
        {88838, "one symbol of length 2", [] { return BuildTable({0, 2, 0, 0}); }},
        {92934, "odd nodes at a length", [] { return BuildTable({1, 1, 1}); }},
        {93958, "not one root", [] { return BuildTable({1, 1, 1, 1}); }},
        {114438, "zero run past the count, read alone",
         [&] { return ReadLengthsOf(Compressed(plain, Fault::zeroRunPastCount)); }},
        {125702, "repeat past the count, read alone",
         [&] { return ReadLengthsOf(Compressed(plain, Fault::repeatPastCount)); }},

        {221191, "reset a null decoder", [] { return ResetBlockDecoder(nullptr, nullptr); }},
        {225543, "create into null", [] { return CreateBlockDecoder(nullptr); }},
        {226309, "create without memory", [] {
             FailingAllocation failing(1);
             // Any non-null address will do: a failed create must overwrite it with null, or the 0
             // returned below misses the expected code.
             BlockDecoderState* d = reinterpret_cast<BlockDecoderState*>(&failing);
             const DecodeResult r = CreateBlockDecoder(&d);
             return d == nullptr ? r : 0;
         }},
        {230919, "read with a decoder never reset", [&] {
             MemoryStream stream(good);
             return ReadCompressedBlock(&neverReset, goodTable.state, stream.get(), 0);
         }},
        {230919, "read without a table", [&] { return load(good, nullptr, 0, -1); }},
        {231687, "block number not below n", [&] { return load(good, goodTable.state, 3, -1); }},
        {231943, "coded block of 16384 bytes", [&] { return load(wide, wideTable.state, 1, -1); }},
        {234498, "seek fails", [&] {
             PipeStream pipe;
             ResetBlockDecoder(shared, buffer.data());
             return ReadCompressedBlock(shared, goodTable.state, pipe.file, 1);
         }},
        {234758, "compressed length above 8192", [&] { return load(wide, wideTable.state, 0, -1); }},
        {235010, "block not read in full", [&] { return load(cutBlocks, goodTable.state, 2, -1); }},
        {241159, "decode with a decoder never reset", [&] { return DecodeLoadedBlock(&neverReset, goodTable.state, 1); }},
        {241159, "decode with no block loaded since the reset", [&] {
             ResetBlockDecoder(shared, buffer.data());
             return DecodeLoadedBlock(shared, goodTable.state, 1);
         }},
        {241159, "decode again after a broken block", [&] {
             // The first decode fails with 242182, ignored here as it has its own case; after it
             // the decoder must refuse to go on from a partly written block.
             load(matchBefore, matchTable.state, 0, -1);
             return DecodeLoadedBlock(shared, matchTable.state, 10);
         }},
        {241927, "count 0", [&] { return load(good, goodTable.state, 0, 0); }},
        {241927, "count above the block", [&] { return load(good, goodTable.state, 2, 8193); }},
        {242182, "match from before the block", [&] { return load(matchBefore, matchTable.state, 0, -1); }},
        {242438, "bits past the block", [&] { return loadAll(bitsPast, bitsTable.state); }},
        {0, "every good block", [&] { return loadAll(good, goodTable.state); }},
    };
    // A mismatch does not stop the loop. The final case reads a good file with the same decoder,
    // which shows that it still works after the failures before it.
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
    ReleaseBlockDecoder(shared);
}

}  // namespace
