// Writes the seed corpora of the tablebase fuzz targets from the plain 3-man tables that
// tools/tbgen writes: each side as the compressor writes it (also with long codes and with stored
// blocks) and with each of its named faults; the plain files; two-byte sides holding every kind of
// entry; and one file for each kind of damage the readers were mended against.
//
// Usage: tablebase_seeds TABLE_DIR COMPRESSED_OUT PLAIN_OUT
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tablebase/decode/decode.h"
#include "tablebase_fuzz.h"
#include "tbcompress/compressor.h"

namespace {

using tbfuzz::Slot;
using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A seed: the slot's byte, then the file.
template <size_t N>
void WriteSeed(const std::string& dir, const Slot (&slots)[N], size_t slot, const std::string& what,
               const Bytes& file) {
    Bytes seed(1, uint8_t(slot));
    seed.insert(seed.end(), file.begin(), file.end());
    std::ofstream out(dir + "/" + slots[slot].fileName + "-" + what, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    if (!out) throw std::runtime_error("cannot write a seed in " + dir);
}

template <size_t N>
size_t SlotOf(const Slot (&slots)[N], const char* fileName) {
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(slots[i].fileName, fileName) == 0) return i;
    throw std::logic_error(std::string("no side ") + fileName);
}

uint32_t GetBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBigEndian32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (24 - 8 * k));
}

Bytes Compress(const Bytes& plain, tbcompress::Options options = {}) {
    return tbcompress::CompressTable(plain, options);
}

// Two-byte entries of every kind: draws, mates near and far (the longest real ones among them),
// the last distances a score can hold (a mate at ply 9,999 from a probe at ply 2 or 3, and one
// ply later), unavailable, and the distances no real table holds, whose scores once wrapped into
// false mates.
Bytes TwoByteEntries(uint64_t positions) {
    const int16_t kinds[] = {0, 0, 0, 32766, -32766, 32767 - 30, -32766 + 45, 32767 - 262, -32766 + 261, 32767 - 4999,
                             -32766 + 4998, 32767, 1, -1, -32767, -32768, 12345, -12345};
    Bytes bytes;
    for (uint64_t i = 0; i < positions; ++i) {
        const uint16_t entry = uint16_t(kinds[(i * 7 + i / 64) % (sizeof kinds / sizeof kinds[0])]);
        bytes.push_back(uint8_t(entry & 0xFF));
        bytes.push_back(uint8_t(entry >> 8));
    }
    return bytes;
}

void CompressedSeeds(const std::string& tables, const std::string& out) {
    const auto& slots = tbfuzz::kCompressedSlots;
    for (size_t slot = 0; slot < std::size(slots); ++slot) {
        if (slots[slot].positions != 0) {
            WriteSeed(out, slots, slot, "entries", Compress(TwoByteEntries(slots[slot].positions)));
            continue;
        }
        const Bytes plain = ReadFile(tables + "/" + slots[slot].table + (slots[slot].side == 0 ? ".nbw" : ".nbb"));
        WriteSeed(out, slots, slot, "default", Compress(plain));
        WriteSeed(out, slots, slot, "long-codes", Compress(plain, {.longCodes = true}));
        WriteSeed(out, slots, slot, "stored", Compress(plain, {.storeFirst = 0, .storeLast = 1}));
    }

    const size_t kqk = SlotOf(slots, "kqk.nbw.emd");
    const Bytes kqkPlain = ReadFile(tables + "/kqk.nbw");
    const char* const faults[] = {"banner", "header-83", "header-84", "block-bits-17", "distance-count",
                                  "format-mark", "no-blocks", "fields-past-header", "lengths-past-header",
                                  "flip-byte-68", "zero-run-past-count", "repeat-past-count", "huffman-overfull",
                                  "match-before-start", "bits-past-block"};
    for (const char* name : faults) {
        tbcompress::Options options;
        if (!tbcompress::ParseFault(name, options.fault)) throw std::logic_error(std::string("no fault ") + name);
        WriteSeed(out, slots, kqk, name, Compress(kqkPlain, options));
    }
    WriteSeed(out, slots, kqk, "block-bits-12", Compress(kqkPlain, {.blockBits = 12}));

    // A code without symbols over coded blocks, which it decoded to zeros without a bit, and a
    // code of one symbol, whose blocks take no bit either; the last block stored.
    const size_t kqkBlack = SlotOf(slots, "kqk_nbb.emd");
    const Bytes kqkBlackPlain = ReadFile(tables + "/kqk.nbb");
    for (const bool oneSymbol : {false, true}) {
        tbcompress::Layout layout;
        for (uint32_t k = 0; k < 24; ++k) layout.distances[k] = k + 1;
        layout.lengths[0] = oneSymbol ? 1 : 0;
        for (size_t at = 0; at < kqkBlackPlain.size(); at += 8192) {
            tbcompress::Block block;
            block.plain.assign(kqkBlackPlain.begin() + long(at),
                               kqkBlackPlain.begin() + long(std::min(kqkBlackPlain.size(), at + 8192)));
            block.stored = at + 8192 >= kqkBlackPlain.size();
            if (oneSymbol && !block.stored) block.tokens.assign(block.plain.size(), tbcompress::Token{0, 0, 0});
            layout.blocks.push_back(block);
        }
        const char* what = oneSymbol ? "one-symbol" : "empty-code";
        WriteSeed(out, slots, kqkBlack, what, tbcompress::WriteCompressedFile(layout));
    }

    // Block 0's length field 0 (a stored full block), the header checksum repaired: the index
    // runs past the file.
    const size_t kpk = SlotOf(slots, "kpknbw.emd");
    Bytes pastEnd = Compress(ReadFile(tables + "/kpk.nbw"));
    const uint32_t n = GetBigEndian32(&pastEnd[72]);
    pastEnd[80 + 8 * n] = 0;
    pastEnd[81 + 8 * n] &= 0x07;
    tbcompress::RewriteHeaderChecksum(pastEnd);
    WriteSeed(out, slots, kpk, "index-past-end", pastEnd);

    // A header that claims 200,000,000 blocks and 1,925,000,126 bytes.
    Bytes huge = Compress(kqkPlain);
    PutBigEndian32(&huge[64], 1925000126);
    PutBigEndian32(&huge[72], 200000000);
    WriteSeed(out, slots, kqk, "huge-header", huge);
}

void PlainSeeds(const std::string& tables, const std::string& out) {
    const auto& slots = tbfuzz::kPlainSlots;
    for (size_t slot = 0; slot < std::size(slots); ++slot) {
        const Slot& s = slots[slot];
        if (s.positions != 0) {
            WriteSeed(out, slots, slot, "entries", TwoByteEntries(s.positions));
        } else if (s.partsBefore == 0) {
            const Bytes plain = ReadFile(tables + "/" + s.table + (s.side == 0 ? ".nbw" : ".nbb"));
            WriteSeed(out, slots, slot, "table", plain);
            WriteSeed(out, slots, slot, "one-short", Bytes(plain.begin(), plain.end() - 1));
        } else if (std::strcmp(s.table, "krnkbn") == 0) {
            WriteSeed(out, slots, slot, "entries", TwoByteEntries(2 * 4096 + 10));
        } else {
            // A last part of two blocks and a little.
            const Bytes kqk = ReadFile(tables + "/kqk.nbw");
            WriteSeed(out, slots, slot, "part", Bytes(kqk.begin(), kqk.begin() + 2 * 8192 + 300));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tablebase_seeds TABLE_DIR COMPRESSED_OUT PLAIN_OUT\n");
        return 2;
    }
    try {
        CompressedSeeds(argv[1], argv[2]);
        PlainSeeds(argv[1], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tablebase_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
