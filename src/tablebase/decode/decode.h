// Compressed tablebase files: the header and block index of a part file, the Huffman code
// tables, and the one block decoder that turns a file's blocks into their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// 0 for success, else site * 256 + kind; the site names the failure point.
using DecodeResult = uint32_t;

inline constexpr uint32_t decodeReadError = 2;
inline constexpr uint32_t decodeNoMemory = 5;
inline constexpr uint32_t decodeCorrupt = 6;
inline constexpr uint32_t decodeBadArgument = 7;

constexpr DecodeResult DecodeFailure(uint32_t site, uint32_t kind) { return site * 256 + kind; }

// Every failure the subsystem reports, by function.
namespace decode_code {
inline constexpr DecodeResult openNullResult = DecodeFailure(701, decodeBadArgument);
inline constexpr DecodeResult openShortRead = DecodeFailure(708, decodeReadError);
inline constexpr DecodeResult openBanner = DecodeFailure(712, decodeReadError);
inline constexpr DecodeResult openBlockBitsOrHeaderSize = DecodeFailure(721, decodeCorrupt);
inline constexpr DecodeResult openDistanceCount = DecodeFailure(724, decodeCorrupt);
inline constexpr DecodeResult openFormatMark = DecodeFailure(729, decodeCorrupt);
// A file without blocks has nothing to index.
inline constexpr DecodeResult openNoBlocks = DecodeFailure(730, decodeCorrupt);
// The block lengths and distances do not end before the header's checksum.
inline constexpr DecodeResult openFieldsPastHeader = DecodeFailure(731, decodeCorrupt);
inline constexpr DecodeResult openNoHeaderMemory = DecodeFailure(732, decodeNoMemory);
// The header runs on past the longest code-length stream that could follow its fields: checked
// before its buffer is allocated.
inline constexpr DecodeResult openHeaderTooLong = DecodeFailure(733, decodeCorrupt);
// Also given, before anything is allocated, when the header is longer than the file.
inline constexpr DecodeResult openHeaderShortRead = DecodeFailure(737, decodeReadError);
inline constexpr DecodeResult openHeaderChecksum = DecodeFailure(743, decodeCorrupt);
inline constexpr DecodeResult openNoLengthMemory = DecodeFailure(757, decodeNoMemory);
inline constexpr DecodeResult openNoStateMemory = DecodeFailure(765, decodeNoMemory);
inline constexpr DecodeResult openCodeLengths = DecodeFailure(816, decodeCorrupt);
// The code-length stream runs into the header's checksum.
inline constexpr DecodeResult openCodeLengthsPastHeader = DecodeFailure(818, decodeCorrupt);
inline constexpr DecodeResult openHuffmanCode = DecodeFailure(823, decodeCorrupt);
// The blocks of the index do not end where the file does.
inline constexpr DecodeResult openBlocksNotAtFileEnd = DecodeFailure(826, decodeCorrupt);

inline constexpr DecodeResult huffmanLengthAbove31 = DecodeFailure(336, decodeCorrupt);
inline constexpr DecodeResult huffmanSingleNotLength1 = DecodeFailure(347, decodeCorrupt);
inline constexpr DecodeResult huffmanOddNodes = DecodeFailure(363, decodeCorrupt);
inline constexpr DecodeResult huffmanNotOneRoot = DecodeFailure(367, decodeCorrupt);
inline constexpr DecodeResult lengthsZeroRunPastCount = DecodeFailure(447, decodeCorrupt);
inline constexpr DecodeResult lengthsRepeatPastCount = DecodeFailure(491, decodeCorrupt);

inline constexpr DecodeResult resetNullDecoder = DecodeFailure(864, decodeBadArgument);
inline constexpr DecodeResult createNullResult = DecodeFailure(881, decodeBadArgument);
inline constexpr DecodeResult createNoMemory = DecodeFailure(884, decodeNoMemory);
inline constexpr DecodeResult createResetFailed = DecodeFailure(887, decodeBadArgument);
// Also a null table or stream, or a decoder bound to no output buffer.
inline constexpr DecodeResult readNotInitialised = DecodeFailure(902, decodeBadArgument);
inline constexpr DecodeResult readBlockNumber = DecodeFailure(905, decodeBadArgument);
// Decoded blocks larger than the input area do not fit the cache's block buffers.
inline constexpr DecodeResult readBlockSizeTooLarge = DecodeFailure(906, decodeBadArgument);
inline constexpr DecodeResult readSeek = DecodeFailure(916, decodeReadError);
// A compressed block longer than the input area is broken, never read.
inline constexpr DecodeResult readBlockTooLong = DecodeFailure(917, decodeCorrupt);
inline constexpr DecodeResult readShort = DecodeFailure(918, decodeReadError);
// Also when no block has been loaded since the last reset, or a null table.
inline constexpr DecodeResult decodeNotInitialised = DecodeFailure(942, decodeBadArgument);
inline constexpr DecodeResult decodeByteCount = DecodeFailure(945, decodeBadArgument);
// A match whose source lies before the block's first byte or not behind the bytes decoded.
inline constexpr DecodeResult decodeMatchOutsideBlock = DecodeFailure(946, decodeCorrupt);
// The code needs bits beyond the block's compressed bytes.
inline constexpr DecodeResult decodeBitsPastBlock = DecodeFailure(947, decodeCorrupt);
// A coded block of a file whose code has no symbol (given by the cache's loading of a block).
inline constexpr DecodeResult loadEmptyCode = DecodeFailure(948, decodeCorrupt);
}  // namespace decode_code

// The first 64 bytes of every compressed file this engine reads: 60 characters of text ending
// in CR LF, then 4 zero bytes. Files written with any other banner are refused.
extern const uint8_t compressedFileBanner[64];

inline constexpr uint32_t kCompressedFormatMark = 0x004001F5;
inline constexpr uint32_t kMatchDistanceCount = 24;
inline constexpr uint32_t kBlockSymbolCount = 1024;
inline constexpr uint32_t kBlockFirstBits = 13;
// The input area holds one compressed block of at most 2^13 bytes.
inline constexpr uint32_t kDecoderInputSize = 8192;

struct CompressedTableState {
    int16_t decodeTable[(1u << kBlockFirstBits) + 2 * kBlockSymbolCount];
    int32_t distances[kMatchDistanceCount];  // negated: added to the output position
    // (blockCount >> 4) + 2 file offsets: of block 16 j, and the end of the data at the last.
    uint64_t* anchors;
    // blockCount + 1 offsets from the nearer anchor. 32 bits hold any span of 16 blocks of at
    // most 2^16 bytes each, so no delta wraps, whatever the blocks 8 to 15 of a group hold.
    uint32_t* deltas;
    uint32_t blockBits;
    uint32_t blockSize;
    uint32_t lastBlockSize;
    uint32_t blockCount;
    // Symbols with a code; 0 for an empty code, which decodes every block to zeros unread.
    uint32_t codeSymbols;
};

// A file's blocks as its first bytes give them, before anything is allocated for its header.
struct CompressedTableShape {
    uint32_t blockBits;
    uint32_t blockCount;
    uint32_t lastBlockSize;
};

struct BlockDecoderState {
    uint8_t* output;
    uint32_t expectedSize;  // 0 while no block is loaded
    uint8_t* input;
    uint32_t compressedLength;
    uint8_t* writePos;
    const uint8_t* copySource;
    uint32_t pendingCopy;
    uint32_t window;
    int32_t spare;
    const uint8_t* next;
    uint32_t tag;
    // The bit reader looks at most 4 bytes past the bits it takes, and a symbol with its extra
    // bits takes at most 48; the block's bits are checked after every symbol.
    uint8_t inputArea[kDecoderInputSize + 16];
};

inline constexpr uint32_t kBlockDecoderTag = 0x79A3F29D;

// Bits are read most significant first; `spare` is the number of valid bits in `window` less 16,
// and two more bytes are loaded whenever it drops to 0 or below.
struct BitReader {
    uint32_t window;
    int32_t spare;
    const uint8_t* next;
};

inline void StartBitReader(BitReader& reader, const uint8_t* bytes) {
    reader.window = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    reader.spare = 16;
    reader.next = bytes + 4;
}

// count 0..16
inline void SkipBits(BitReader& reader, uint32_t count) {
    reader.window <<= count;
    reader.spare -= int32_t(count);
    if (reader.spare <= 0) {
        reader.window |= (uint32_t(reader.next[0]) << 8 | reader.next[1]) << -reader.spare;
        reader.next += 2;
        reader.spare += 16;
    }
}

// count 0..16
inline uint32_t TakeBits(BitReader& reader, uint32_t count) {
    uint32_t value = count == 0 ? 0 : reader.window >> (32 - count);
    SkipBits(reader, count);
    return value;
}

// count 0..32
inline uint32_t TakeWideBits(BitReader& reader, uint32_t count) {
    if (count <= 16) return TakeBits(reader, count);
    uint32_t high = TakeBits(reader, 16);
    return high << (count - 16) | TakeBits(reader, count - 16);
}

// Bits taken since the reader was started on `start`.
inline uint64_t BitsTaken(const BitReader& reader, const uint8_t* start) {
    return uint64_t(reader.next - start) * 8 - uint64_t(reader.spare + 16);
}

// One symbol through a table of BuildHuffmanDecodeTable: a first level of FirstBits, then the
// tree bit by bit for longer codes.
template <uint32_t FirstBits>
inline uint32_t DecodeSymbol(const int16_t* table, BitReader& reader) {
    int32_t entry = table[reader.window >> (32 - FirstBits)];
    if (entry >= 0) {
        SkipBits(reader, uint32_t(entry) & 31);
        return uint32_t(entry) >> 5;
    }
    SkipBits(reader, FirstBits);
    do {
        entry = table[-entry + int32_t(TakeBits(reader, 1))];
    } while (entry < 0);
    return uint32_t(entry);
}

// Allocation of the subsystem (header, length array, table state, decoder); replaceable so
// tests can make it fail. Blocks are released with std::free.
extern void* (*tbDecodeAllocate)(size_t size);

void BuildChecksumTable();
uint32_t ComputeBlockChecksum(const uint8_t* data, int32_t length);
extern uint32_t checksumTable[256];

DecodeResult BuildHuffmanDecodeTable(int16_t* table, const uint8_t* lengths, uint32_t symbolCount,
                                     uint32_t firstBits);
DecodeResult ReadCodeLengths(BitReader* reader, uint8_t* lengths, uint32_t count);

// Reads the header from the stream's current position (the start of the file).
DecodeResult OpenCompressedTable(CompressedTableState** out, std::FILE* stream);
// The checks of OpenCompressedTable that need no allocation, and the file's shape from its first
// 80 bytes and the last block's size field; the stream is left where it was.
DecodeResult ReadCompressedTableShape(std::FILE* stream, CompressedTableShape* shape);
void ReleaseCompressedTable(CompressedTableState* state);
// Block blockCount gives the end of the data.
uint64_t GetBlockOffset(const CompressedTableState* state, uint32_t block);

DecodeResult CreateBlockDecoder(BlockDecoderState** out);
void ReleaseBlockDecoder(BlockDecoderState* decoder);
DecodeResult ResetBlockDecoder(BlockDecoderState* decoder, uint8_t* output);
DecodeResult ReadCompressedBlock(BlockDecoderState* decoder, const CompressedTableState* table,
                                 std::FILE* stream, uint32_t block);
// Output needs room for 15 bytes past the block: short matches and matches of up to 16 bytes
// are written whole before the limit is tested.
DecodeResult DecodeLoadedBlock(BlockDecoderState* decoder, const CompressedTableState* table,
                               uint32_t count);
