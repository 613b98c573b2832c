// The block decoder: loads one block of a compressed part file and decodes its Huffman-coded
// LZ77 stream into a cache entry's buffer, resumably up to any output limit.
#include <sys/types.h>

#include <cstdlib>
#include <cstring>

#include "tablebase/decode/decode.h"

using namespace decode_code;

DecodeResult ResetBlockDecoder(BlockDecoderState* decoder, uint8_t* output) {
    if (decoder == nullptr) return resetNullDecoder;
    decoder->output = output;
    decoder->input = decoder->inputArea;
    decoder->expectedSize = 0;
    decoder->compressedLength = 0;
    decoder->writePos = output;
    decoder->copySource = nullptr;
    decoder->pendingCopy = 0;
    decoder->tag = kBlockDecoderTag;
    return 0;
}

DecodeResult CreateBlockDecoder(BlockDecoderState** out) {
    if (out == nullptr) return createNullResult;
    *out = nullptr;
    auto* decoder = static_cast<BlockDecoderState*>(tbDecodeAllocate(sizeof(BlockDecoderState)));
    if (decoder == nullptr) return createNoMemory;
    // The slack behind a short block is read by the bit reader: keep it defined.
    std::memset(decoder, 0, sizeof(BlockDecoderState));
    if (ResetBlockDecoder(decoder, nullptr) != 0) {
        std::free(decoder);
        return createResetFailed;
    }
    *out = decoder;
    return 0;
}

void ReleaseBlockDecoder(BlockDecoderState* decoder) { std::free(decoder); }

DecodeResult ReadCompressedBlock(BlockDecoderState* decoder, const CompressedTableState* table,
                                 std::FILE* stream, uint32_t block) {
    if (decoder == nullptr || decoder->tag != kBlockDecoderTag || table == nullptr || stream == nullptr ||
        decoder->output == nullptr)
        return readNotInitialised;
    if (block >= table->blockCount) return readBlockNumber;
    decoder->expectedSize = 0;
    const uint32_t expected = block + 1 == table->blockCount ? table->lastBlockSize : table->blockSize;
    const uint64_t offset = GetBlockOffset(table, block);
    const uint64_t length = GetBlockOffset(table, block + 1) - offset;
    if (length > kDecoderInputSize) return readBlockTooLong;
    if (table->blockSize > kDecoderInputSize) return readBlockSizeTooLarge;
    if (offset > uint64_t(INT64_MAX) || fseeko(stream, off_t(offset), SEEK_SET) != 0) return readSeek;
    if (std::fread(decoder->input, 1, size_t(length), stream) != length) return readShort;
    decoder->compressedLength = uint32_t(length);
    decoder->pendingCopy = 0;
    if (length == expected) {
        std::memcpy(decoder->output, decoder->input, size_t(length));
        decoder->writePos = decoder->output + length;
    } else {
        decoder->writePos = decoder->output;
    }
    decoder->expectedSize = expected;
    return 0;
}

namespace {
DecodeResult DecodeBlockData(const CompressedTableState* table, BlockDecoderState* decoder, const uint8_t* limit);
}  // namespace

DecodeResult DecodeLoadedBlock(BlockDecoderState* decoder, const CompressedTableState* table, uint32_t count) {
    // A decoder with no block loaded since its reset has nothing to decode.
    if (decoder == nullptr || decoder->tag != kBlockDecoderTag || decoder->expectedSize == 0 || table == nullptr)
        return decodeNotInitialised;
    if (count == 0 || count > decoder->expectedSize) return decodeByteCount;
    return DecodeBlockData(table, decoder, decoder->output + count);
}

namespace {

// Byte by byte in ascending order, so an overlapping source repeats what it has just written.
inline void CopyMatch(uint8_t* to, const uint8_t* from, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) to[i] = from[i];
}

DecodeResult DecodeBlockData(const CompressedTableState* table, BlockDecoderState* decoder, const uint8_t* limit) {
    uint8_t* write = decoder->writePos;
    if (write >= limit) return 0;
    uint8_t* const output = decoder->output;
    const uint8_t* const input = decoder->input;
    const uint64_t inputBits = uint64_t(decoder->compressedLength) * 8;
    // While the reader has loaded no byte past the block, it has taken none of the slack's bits
    // (it holds at least 17 loaded bits it has not taken): the exact count is needed only then.
    const uint8_t* const inputEnd = input + decoder->compressedLength;
    auto pastBlock = [&](const BitReader& r) { return r.next > inputEnd && BitsTaken(r, input) > inputBits; };
    BitReader reader;
    const uint8_t* source = decoder->copySource;
    uint32_t copy = 0;
    if (write == output) {
        StartBitReader(reader, input);
        decoder->pendingCopy = 0;
    } else {
        reader.window = decoder->window;
        reader.spare = decoder->spare;
        reader.next = decoder->next;
        copy = decoder->pendingCopy;
        decoder->pendingCopy = 0;
    }
    // A broken block stays unloaded: later calls fail instead of decoding on from it.
    auto broken = [&](DecodeResult code) {
        decoder->expectedSize = 0;
        return code;
    };

    for (;;) {
        if (copy == 0) {
            const uint32_t symbol = DecodeSymbol<kBlockFirstBits>(table->decodeTable, reader);
            if (symbol < 256) {
                if (pastBlock(reader)) return broken(decodeBitsPastBlock);
                *write++ = uint8_t(symbol);
                if (write >= limit) break;
                continue;
            }
            const uint32_t match = symbol - 256;
            const int32_t distance = table->distances[match >> 5];
            const uint32_t code = match & 31;
            if (code <= 14) {
                copy = code + 1;
            } else {
                const uint32_t extraBits = code - 14;
                copy = (uint32_t(1) << extraBits) + TakeWideBits(reader, extraBits) + 14;
            }
            if (pastBlock(reader)) return broken(decodeBitsPastBlock);
            // The source must lie inside what this block has decoded so far.
            if (distance >= 0 || int64_t(write - output) + distance < 0) return broken(decodeMatchOutsideBlock);
            source = write + distance;
            if (code <= 3) {
                // Four bytes whatever the length: what follows overwrites the extra ones.
                CopyMatch(write, source, 4);
                write += copy;
                copy = 0;
                if (write >= limit) break;
                continue;
            }
        }
        uint32_t now = copy;
        if (copy > 16 && copy > uint32_t(limit - write)) now = uint32_t(limit - write);
        CopyMatch(write, source, now);
        write += now;
        source += now;
        copy -= now;
        if (write >= limit) break;
    }
    decoder->window = reader.window;
    decoder->spare = reader.spare;
    decoder->next = reader.next;
    decoder->writePos = write;
    decoder->copySource = source;
    decoder->pendingCopy = copy;
    return 0;
}

}  // namespace
