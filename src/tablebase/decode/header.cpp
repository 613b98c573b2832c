// Header of a compressed part file: the checksum, the code tables and the block index.
#include <sys/types.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tablebase/decode/decode.h"

using namespace decode_code;

// Reads and checks the header of a block-compressed table and turns it into the state that finds
// and decodes blocks. ReadHeaderStart validates the fixed 80 bytes and works out where the later
// sections lie. ReadCompressedTableShape adds only the last block's size to that, while
// OpenCompressedTable loads the whole header, verifies its checksum, decodes the code lengths into
// a Huffman table and sums the block lengths into an offset index. A result of 0 means success,
// and other codes tell which check failed. GetBlockOffset needs only the finished index.
const uint8_t compressedFileBanner[64] =
    "Vantorel block-compressed endgame table: Huffman+LZ77 8 KB\r\n\0\0\0";

// Memory obtained here is released with std::free, so a replacement has to return blocks that
// std::free accepts, and null on failure.
void* (*tbDecodeAllocate)(size_t size) = std::malloc;

uint32_t checksumTable[256];

namespace {

bool checksumTableBuilt = false;

uint32_t ReadBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// ReadCodeLengths takes at most about 11,000 bytes of bits for 1024 lengths: the header buffer is
// followed by this many zero bytes, so a stream that runs past the header stays inside the buffer
// until its end is checked, and no header holds more than this after its fields.
constexpr size_t kHeaderSlack = 16384;

// What the open checks before it allocates anything.
struct HeaderStart {
    uint8_t first[80];
    int32_t headerSize;
    uint32_t blockBits;
    uint32_t blockCount;
    uint64_t fieldsAt;    // the block lengths, the last block's size and the distances
    uint64_t lengthsAt;   // the code-length stream
    uint64_t checksumAt;  // headerSize - 4
    uint64_t fileSize;
};

// Reads the first 80 bytes from the stream's position and leaves it behind them.
DecodeResult ReadHeaderStart(std::FILE* stream, HeaderStart& h) {
    if (std::fread(h.first, 1, 80, stream) != 80) return openShortRead;
    if (std::memcmp(h.first, compressedFileBanner, 64) != 0) return openBanner;
    // A stored size with its top bit set turns negative here, so the minimum of 84 (80 fixed bytes
    // and the 4-byte checksum) refuses it too.
    h.headerSize = int32_t(ReadBigEndian32(h.first + 64));
    h.blockBits = h.first[70];
    if (h.blockBits > 16 || h.headerSize < 84) return openBlockBitsOrHeaderSize;
    if (h.first[71] != kMatchDistanceCount) return openDistanceCount;
    h.blockCount = ReadBigEndian32(h.first + 72);
    if (ReadBigEndian32(h.first + 76) != kCompressedFormatMark) return openFormatMark;
    if (h.blockCount == 0) return openNoBlocks;

    h.checksumAt = uint64_t(h.headerSize) - 4;
    h.fieldsAt = 80 + 8 * uint64_t(h.blockCount);
    // The fields are packed b bits each and rounded up to a whole byte; the 25 is the last block's
    // size plus 24 distances. With 3 blocks and b = 13 they take 28 * 13 = 364 bits, or 46 bytes,
    // so the code lengths start at 80 + 24 + 46 = 150.
    h.lengthsAt = h.fieldsAt + ((uint64_t(h.blockCount) + 25) * h.blockBits + 7) / 8;
    if (h.lengthsAt > h.checksumAt) return openFieldsPastHeader;

    // The header cannot be longer than the file.
    const off_t here = ftello(stream);
    if (here < 0 || fseeko(stream, 0, SEEK_END) != 0) return openHeaderShortRead;
    const off_t end = ftello(stream);
    if (end < 0 || fseeko(stream, here, SEEK_SET) != 0) return openHeaderShortRead;
    // Compared before the caller allocates by headerSize, so a size field larger than the file
    // never reaches the allocator.
    if (uint64_t(end - here) < uint64_t(h.headerSize) - 80) return openHeaderShortRead;
    // An absolute file position. OpenCompressedTable compares it with offsets counted from
    // headerSize, which agrees only when the header starts at position 0 of the stream.
    h.fileSize = uint64_t(end);
    if (h.checksumAt - h.lengthsAt > kHeaderSlack) return openHeaderTooLong;
    return 0;
}

}  // namespace

void BuildChecksumTable() {
    if (checksumTableBuilt) return;
    // CRC-32's bit test inverted: existing files carry this exact checksum.
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? c >> 1 : (c >> 1) ^ 0xEDB88320u;
        checksumTable[i] = c;
    }
    checksumTableBuilt = true;
}

// Starts from 0 with no final inversion, and needs BuildChecksumTable to have run. A length of 0
// gives 0.
uint32_t ComputeBlockChecksum(const uint8_t* data, int32_t length) {
    uint32_t c = 0;
    for (int32_t i = 0; i < length; ++i) c = (c >> 8) ^ checksumTable[(c ^ data[i]) & 0xFF];
    return c;
}

// Fills a table of 2^firstBits direct entries followed by 2 * symbolCount entries for longer
// codes. A direct entry is symbol * 32 + code length, or the negated index of a pair in the second
// area; there, a leaf is the bare symbol and a node is again a negated pair index. Symbols up to
// 1023 fit, since 1023 * 32 + 31 = 32767.
DecodeResult BuildHuffmanDecodeTable(int16_t* table, const uint8_t* lengths, uint32_t symbolCount,
                                     uint32_t firstBits) {
    uint64_t count[32] = {};
    uint32_t used = 0;
    uint32_t onlySymbol = 0;
    for (uint32_t s = 0; s < symbolCount; ++s) {
        if (lengths[s] > 31) return huffmanLengthAbove31;
        if (lengths[s] == 0) continue;
        ++count[lengths[s]];
        ++used;
        onlySymbol = s;
    }
    const int32_t firstSize = int32_t(1) << firstBits;
    if (used == 0) {
        for (int32_t i = 0; i < firstSize; ++i) table[i] = 0;
        return 0;
    }
    if (used == 1) {
        if (lengths[onlySymbol] != 1) return huffmanSingleNotLength1;
        // The low five bits stay 0: a lone symbol is recognised without taking any bits, although
        // its stored length must be 1.
        for (int32_t i = 0; i < firstSize; ++i) table[i] = int16_t(onlySymbol * 32);
        return 0;
    }
    uint64_t nodes = 0;
    // Folds the code tree from the deepest level up: two nodes of one length make one node of the
    // length above. Lengths 1, 2, 2 give 2 / 2 = 1 at length 2, then (1 + 1) / 2 = 1 root. An odd
    // count or another root count means an incomplete or oversubscribed code, which would leave
    // gaps in the table or overrun it.
    for (int32_t length = 31; length >= 1; --length) {
        nodes += count[length];
        if (nodes & 1) return huffmanOddNodes;
        nodes /= 2;
    }
    if (nodes != 1) return huffmanNotOneRoot;

    // Canonical codes put a length's leaves below the deeper subtrees of the same length, so
    // the tree is built bottom-up from the top of the area: each level's run holds its leaves
    // in symbol order, then its nodes in the order of the pairs they point to.
    int32_t runEnd = firstSize + 2 * int32_t(symbolCount);
    int32_t pairStart = 0;
    int32_t pairCount = 0;
    for (int32_t length = 31; length > int32_t(firstBits); --length) {
        const int32_t items = int32_t(count[length]) + pairCount;
        if (items == 0) continue;
        const int32_t runStart = runEnd - items;
        int32_t at = runStart;
        for (uint32_t s = 0; s < symbolCount; ++s)
            if (lengths[s] == length) table[at++] = int16_t(s);
        // Each run has an even number of items, as checked above, so it splits into whole pairs.
        // Pair indexes are at least firstSize, which keeps links below zero and distinct from
        // symbol 0.
        for (int32_t j = 0; j < pairCount; ++j) table[at++] = int16_t(-(pairStart + 2 * j));
        pairStart = runStart;
        pairCount = items / 2;
        runEnd = runStart;
    }
    // The direct entries are filled from the top down: links to longer codes first, then ever
    // shorter codes with symbols in reverse. Completeness makes the last write land on index 0.
    int32_t at = firstSize;
    for (int32_t j = pairCount - 1; j >= 0; --j) table[--at] = int16_t(-(pairStart + 2 * j));
    for (int32_t length = std::min<int32_t>(int32_t(firstBits), 31); length >= 1; --length) {
        // A code shorter than firstBits owns every entry that begins with it. With firstBits = 8
        // and lengths 1, 2, 2, symbol 0 fills 0-127, symbol 1 fills 128-191 and symbol 2 fills
        // 192-255.
        const int32_t span = int32_t(1) << (int32_t(firstBits) - length);
        for (int32_t s = int32_t(symbolCount) - 1; s >= 0; --s) {
            if (lengths[s] != length) continue;
            for (int32_t k = 0; k < span; ++k) table[--at] = int16_t(s * 32 + length);
        }
    }
    return 0;
}

// Decodes count lengths in one of three forms: a flag bit for all zero, plain fields with zero
// runs for up to 128, or Huffman-coded lengths and repeats above that. The end of the stream is
// not checked here; the caller compares the bits taken afterwards.
DecodeResult ReadCodeLengths(BitReader* reader, uint8_t* lengths, uint32_t count) {
    if (TakeBits(*reader, 1) == 1) {
        std::memset(lengths, 0, count);
        return 0;
    }
    if (count <= 128) {
        // A width of 0 takes no bits: every length it gives is 0.
        const uint32_t width = TakeBits(*reader, 5);
        uint32_t i = 0;
        while (i < count) {
            const uint32_t length = TakeWideBits(*reader, width);
            if (length > 31) return huffmanLengthAbove31;
            lengths[i++] = uint8_t(length);
            if (length != 0) continue;
            // The run counts the zeros after the one just stored: a 0 followed by 3 gives four
            // zeros.
            const uint32_t zeros = TakeBits(*reader, 4);
            if (uint64_t(i) + zeros > count) return lengthsZeroRunPastCount;
            std::memset(lengths + i, 0, zeros);
            i += zeros;
        }
        return 0;
    }
    uint8_t small[128];
    // The recursion goes one level deep, because 128 lengths take the plain form. The first 64
    // describe the code of the lengths, the other 64 that of the repeat counts.
    if (DecodeResult r = ReadCodeLengths(reader, small, 128)) return r;
    int16_t lengthTable[256 + 2 * 64];
    int16_t repeatTable[256 + 2 * 64];
    if (DecodeResult r = BuildHuffmanDecodeTable(lengthTable, small, 64, 8)) return r;
    if (DecodeResult r = BuildHuffmanDecodeTable(repeatTable, small + 64, 64, 8)) return r;
    uint32_t i = 0;
    while (i < count) {
        const uint32_t s = DecodeSymbol<8>(lengthTable, *reader);
        if (s < 32) {
            lengths[i++] = uint8_t(s);
            continue;
        }
        uint64_t repeat = DecodeSymbol<8>(repeatTable, *reader);
        // Symbols below 32 stand for themselves, larger ones for a range with extra bits. Symbol
        // 34 with extra bits 3 gives 4 + 3 + 31 = 38, and the 2 added below makes 40 copies; with
        // s = 37 these are 40 lengths of 5.
        if (repeat >= 32) {
            const uint32_t extraBits = uint32_t(repeat) - 32;
            repeat = (uint64_t(1) << extraBits) + TakeWideBits(*reader, extraBits) + 31;
        }
        repeat += 2;
        if (i + repeat > count) return lengthsRepeatPastCount;
        std::memset(lengths + i, int(s - 32), size_t(repeat));
        i += uint32_t(repeat);
    }
    return 0;
}

// Each group of 16 blocks is measured from its nearer end: block 5 is anchors[0] + deltas[5],
// block 12 is anchors[1] - deltas[12]. Passing blockCount is valid and gives the end of the last
// block.
uint64_t GetBlockOffset(const CompressedTableState* state, uint32_t block) {
    if ((block & 8) == 0) return state->anchors[block >> 4] + state->deltas[block];
    return state->anchors[(block >> 4) + 1] - state->deltas[block];
}

// One free is enough, because the anchors and deltas lie in the same allocation as the state.
void ReleaseCompressedTable(CompressedTableState* state) { std::free(state); }

// Reports sizes without allocating or verifying the checksum. The shape is written only on
// success.
DecodeResult ReadCompressedTableShape(std::FILE* stream, CompressedTableShape* shape) {
    if (stream == nullptr || shape == nullptr) return openNullResult;
    const off_t start = ftello(stream);
    HeaderStart h;
    DecodeResult r = ReadHeaderStart(stream, h);
    // The last block's size: field n of the fields, at bit n x b. The distances follow it, so its
    // four bytes lie inside the header.
    uint32_t last = 0;
    if (r == 0) {
        // With 3 blocks and b = 13 the field starts at bit 39: byte 4, shifted left by 7. A width
        // of 0 is left out because a shift by 32 is undefined.
        const uint64_t bit = uint64_t(h.blockCount) * h.blockBits;
        uint8_t bytes[4];
        if (fseeko(stream, start + off_t(h.fieldsAt + bit / 8), SEEK_SET) != 0 || std::fread(bytes, 1, 4, stream) != 4)
            r = openHeaderShortRead;
        else if (h.blockBits != 0)
            last = (ReadBigEndian32(bytes) << (bit % 8)) >> (32 - h.blockBits);
    }
    // The position is restored after a failed read too, and the earlier error wins over a failed
    // seek.
    if (start < 0 || fseeko(stream, start, SEEK_SET) != 0) return r != 0 ? r : openHeaderShortRead;
    if (r != 0) return r;
    shape->blockBits = h.blockBits;
    shape->blockCount = h.blockCount;
    shape->lastBlockSize = last == 0 ? uint32_t(1) << h.blockBits : last;
    return 0;
}

DecodeResult OpenCompressedTable(CompressedTableState** out, std::FILE* stream) {
    if (out == nullptr) return openNullResult;
    BuildChecksumTable();
    *out = nullptr;
    if (stream == nullptr) return openNullResult;

    HeaderStart h;
    if (DecodeResult r = ReadHeaderStart(stream, h)) return r;
    const int32_t headerSize = h.headerSize;
    const uint32_t blockBits = h.blockBits;
    const uint32_t blockCount = h.blockCount;
    const uint64_t rest = uint64_t(headerSize) - 80;

    uint8_t* header = static_cast<uint8_t*>(tbDecodeAllocate(size_t(headerSize) + kHeaderSlack));
    if (header == nullptr) return openNoHeaderMemory;
    if (std::fread(header + 80, 1, size_t(rest), stream) != rest) {
        std::free(header);
        return openHeaderShortRead;
    }
    // The checksum also covers the fixed 80 bytes, so they must be in place before it is computed.
    std::memcpy(header, h.first, 80);
    std::memset(header + headerSize, 0, kHeaderSlack);
    if (ComputeBlockChecksum(header, headerSize - 4) != ReadBigEndian32(header + h.checksumAt)) {
        std::free(header);
        return openHeaderChecksum;
    }

    uint32_t* sizes = static_cast<uint32_t*>(tbDecodeAllocate((size_t(blockCount) + 1) * sizeof(uint32_t)));
    if (sizes == nullptr) {
        std::free(header);
        return openNoLengthMemory;
    }
    // One anchor for each group up to that of index blockCount, plus one for the end: 20 blocks
    // need 1 + 2 = 3.
    const size_t anchorCount = (blockCount >> 4) + 2;
    const size_t stateBytes =
        sizeof(CompressedTableState) + anchorCount * sizeof(uint64_t) + (size_t(blockCount) + 1) * sizeof(uint32_t);
    auto* state = static_cast<CompressedTableState*>(tbDecodeAllocate(stateBytes));
    if (state == nullptr) {
        std::free(sizes);
        std::free(header);
        return openNoStateMemory;
    }
    // The 64-bit anchors come before the 32-bit deltas so that both arrays are aligned.
    state->anchors = reinterpret_cast<uint64_t*>(state + 1);
    state->deltas = reinterpret_cast<uint32_t*>(state->anchors + anchorCount);
    state->blockBits = blockBits;
    state->blockSize = uint32_t(1) << blockBits;
    state->blockCount = blockCount;

    // Usable only from here on, when all three allocations exist.
    auto fail = [&](DecodeResult code) {
        std::free(state);
        std::free(sizes);
        std::free(header);
        return code;
    };

    BitReader reader;
    StartBitReader(reader, header + h.fieldsAt);
    // Reads one more than blockCount: the extra field is the last block's size. A size of 2^b does
    // not fit in b bits and is stored as 0.
    for (uint32_t i = 0; i <= blockCount; ++i) {
        const uint32_t size = TakeWideBits(reader, blockBits);
        sizes[i] = size == 0 ? state->blockSize : size;
    }
    for (int32_t& distance : state->distances) distance = -int32_t(TakeWideBits(reader, blockBits));

    const uint8_t* lengthStream = header + h.lengthsAt;
    StartBitReader(reader, lengthStream);
    uint8_t lengths[kBlockSymbolCount];
    if (ReadCodeLengths(&reader, lengths, kBlockSymbolCount) != 0) return fail(openCodeLengths);
    if (h.lengthsAt * 8 + BitsTaken(reader, lengthStream) > h.checksumAt * 8) return fail(openCodeLengthsPastHeader);
    if (BuildHuffmanDecodeTable(state->decodeTable, lengths, kBlockSymbolCount, kBlockFirstBits) != 0)
        return fail(openHuffmanCode);
    state->codeSymbols =
        uint32_t(std::count_if(lengths, lengths + kBlockSymbolCount, [](uint8_t l) { return l != 0; }));

    // Taken out of the list and zeroed, so that the sums below count only the compressed blocks.
    state->lastBlockSize = sizes[blockCount];
    sizes[blockCount] = 0;
    // Offsets are 64-bit: a side's compressed data may lie beyond 4 GiB.
    const uint32_t lastGroup = blockCount >> 4;
    uint64_t offset = uint64_t(headerSize);
    for (uint32_t i = 0; i <= blockCount; ++i) {
        if ((i & 15) == 0) state->anchors[i >> 4] = offset;
        offset += sizes[i];
    }
    state->anchors[lastGroup + 1] = offset;
    // Bytes past the last block, or blocks past the end, mean lengths that are not the file's.
    if (offset != h.fileSize) return fail(openBlocksNotAtFileEnd);
    offset = uint64_t(headerSize);
    for (uint32_t i = 0; i <= blockCount; ++i) {
        // A delta spans at most 8 blocks of up to 65536 bytes, so it fits in 32 bits even where
        // the offsets do not.
        state->deltas[i] = uint32_t((i & 8) == 0 ? offset - state->anchors[i >> 4]
                                                 : state->anchors[(i >> 4) + 1] - offset);
        offset += sizes[i];
    }
    std::free(sizes);
    std::free(header);
    *out = state;
    return 0;
}
