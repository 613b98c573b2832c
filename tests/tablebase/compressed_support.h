// Compressed files in memory for the decoder tests: streams over byte vectors, whole-file
// decoding through the block decoder, and plain data shaped like table files.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tablebase/decode/decode.h"
#include "tbcompress/compressor.h"

// The big-endian 32-bit field of a compressed file's header at byte `at`.
inline uint32_t BigEndian32(const std::vector<uint8_t>& file, size_t at) {
    return uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
}

// A read-only stream over bytes that outlive it.
class MemoryStream {
public:
    explicit MemoryStream(const std::vector<uint8_t>& bytes) {
        file_ = bytes.empty() ? std::tmpfile()
                              : fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    }
    ~MemoryStream() {
        if (file_) std::fclose(file_);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_ = nullptr;
};

struct OpenedTable {
    DecodeResult result = 0;
    CompressedTableState* state = nullptr;
    ~OpenedTable() { ReleaseCompressedTable(state); }
};

inline void OpenFromBytes(const std::vector<uint8_t>& file, OpenedTable& table) {
    MemoryStream stream(file);
    table.result = OpenCompressedTable(&table.state, stream.get());
}

// Every block decoded in turn, as the cache loads them; the first failing code, or 0.
inline DecodeResult DecodeWholeFile(const CompressedTableState* state, std::FILE* stream,
                                    std::vector<uint8_t>& plain) {
    BlockDecoderState* decoder = nullptr;
    if (DecodeResult r = CreateBlockDecoder(&decoder)) return r;
    std::vector<uint8_t> buffer(8192 + 36);
    plain.clear();
    DecodeResult result = 0;
    for (uint32_t block = 0; block < state->blockCount && result == 0; ++block) {
        ResetBlockDecoder(decoder, buffer.data());
        result = ReadCompressedBlock(decoder, state, stream, block);
        if (result == 0) result = DecodeLoadedBlock(decoder, state, decoder->expectedSize);
        if (result == 0) plain.insert(plain.end(), buffer.begin(), buffer.begin() + decoder->expectedSize);
    }
    ReleaseBlockDecoder(decoder);
    return result;
}

// Bytes like a one-byte table side: long runs of draws, stretches of slowly changing distances,
// and repeats at the strides of an index layout.
inline std::vector<uint8_t> TableLikeBytes(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    size_t i = 0;
    while (i < size) {
        const uint32_t kind = next() % 4;
        const size_t run = 1 + next() % 300;
        for (size_t k = 0; k < run && i < size; ++k, ++i) {
            if (kind == 0) bytes[i] = 0;
            else if (kind == 1) bytes[i] = uint8_t(120 - (next() % 5));
            else if (kind == 2 && i >= 64) bytes[i] = bytes[i - 64];
            else bytes[i] = uint8_t(next());
        }
    }
    return bytes;
}

// Makes the k-th allocation of the decoder subsystem fail (k counted from 1).
class FailingAllocation {
public:
    explicit FailingAllocation(int failAt) {
        countdown_ = failAt;
        tbDecodeAllocate = [](size_t size) -> void* { return --countdown_ == 0 ? nullptr : std::malloc(size); };
    }
    ~FailingAllocation() { tbDecodeAllocate = std::malloc; }

private:
    static inline int countdown_ = 0;
};
