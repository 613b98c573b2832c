/*
 * Turns a plain table into a compressed file. CompressTable picks 24 match distances, parses each
 * block into literals and matches, builds one Huffman code from the token counts of the whole
 * table, and then decides block by block whether coding pays. The resulting Layout goes to
 * WriteCompressedFile, which writes header, length fields, code lengths, checksums and block data,
 * and which also accepts a hand-built Layout. Each fault is applied at the stage that decides what
 * else still agrees with it: damage done before a checksum is computed is covered by that
 * checksum, damage done afterwards is not.
 */
#include "tbcompress/compressor.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <stdexcept>

#include "tablebase/decode/decode.h"

namespace tbcompress {

namespace {

// 256 literal bytes plus 32 match symbols for each of the 24 distances: 256 + 24 * 32 = 1024.
constexpr uint32_t kSymbols = 1024;
// The last of a distance's 32 symbols has 17 extra bits, so it reaches 14 + 2^17 + (2^17 - 1) =
// 2^18 + 13 bytes.
constexpr uint32_t kLongestMatch = (1u << 18) + 13;

void PutBigEndian32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t GetBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The code values of RFC 1951, section 3.2.2.
std::vector<uint32_t> CanonicalCodes(const uint8_t* lengths, uint32_t count) {
    // Indexed by code length, so no length may exceed 32.
    uint32_t perLength[33] = {};
    for (uint32_t s = 0; s < count; ++s) ++perLength[lengths[s]];
    // Unused symbols must not count as codes of length 0, or they would shift the first code of
    // every length.
    perLength[0] = 0;
    uint32_t nextCode[33] = {};
    uint32_t code = 0;
    for (uint32_t length = 1; length <= 32; ++length) {
        // Lengths {1, 2, 2} give first codes 0 for length 1 and (0 + 1) << 1 = 2 for length 2, so
        // the codes are 0, 10 and 11.
        code = (code + perLength[length - 1]) << 1;
        nextCode[length] = code;
    }
    std::vector<uint32_t> codes(count, 0);
    for (uint32_t s = 0; s < count; ++s)
        if (lengths[s] != 0) codes[s] = nextCode[lengths[s]]++;
    return codes;
}

// A code with one used symbol decodes it without taking bits.
class SymbolWriter {
public:
    SymbolWriter(const uint8_t* lengths, uint32_t count) : lengths_(lengths, lengths + count) {
        codes_ = CanonicalCodes(lengths, count);
        single_ = std::count_if(lengths_.begin(), lengths_.end(), [](uint8_t l) { return l != 0; }) == 1;
    }
    void Put(BitWriter& out, uint32_t symbol) const {
        // Without this check a symbol of length 0 would put no bits and its token would silently
        // vanish from the stream. It catches lengths that were built from other counts than the
        // symbols being written.
        if (lengths_.at(symbol) == 0) throw std::logic_error("symbol without a code");
        if (!single_) out.Put(codes_[symbol], lengths_[symbol]);
    }

private:
    std::vector<uint8_t> lengths_;
    std::vector<uint32_t> codes_;
    bool single_ = false;
};

// Run-length items of the 1024 code lengths: a literal length, or a length and its repeat count.
struct LengthItem {
    uint32_t length;
    uint64_t repeat;  // 1 for a literal
};

// Repeat counts 2..33 are coded directly, longer ones as 2^e + e extra bits + 33.
void RepeatCode(uint64_t repeat, uint32_t& symbol, uint32_t& extraBits, uint32_t& extra) {
    // The repeat must be at least 2, since the subtraction below would wrap. A repeat of 100
    // leaves rest 67 = 2^6 + 3, which gives symbol 38 and the value 3 in 6 extra bits.
    if (repeat <= 33) {
        symbol = uint32_t(repeat - 2);
        extraBits = extra = 0;
        return;
    }
    const uint64_t rest = repeat - 33;
    uint32_t e = 0;
    while ((uint64_t(2) << e) <= rest) ++e;
    symbol = 32 + e;
    extraBits = e;
    extra = uint32_t(rest - (uint64_t(1) << e));
}

// Writes a single 1 bit when all lengths are zero. Otherwise come a 0 bit, a 5-bit width and each
// length in that width, where a zero is followed by a 4-bit count of further zeros. Lengths {3, 0,
// 0, 0, 1} take width 2 and become 3, 0 with count 2, 1.
void WriteSmallLengths(BitWriter& out, const uint8_t* lengths, uint32_t count, Fault fault) {
    const bool any = std::any_of(lengths, lengths + count, [](uint8_t l) { return l != 0; });
    if (!any) {
        out.Put(1, 1);
        return;
    }
    out.Put(0, 1);
    uint32_t width = 0;
    // The width ends as the bits of the largest length: 5 needs 3 bits, 31 needs 5.
    for (uint32_t i = 0; i < count; ++i)
        while ((1u << width) <= lengths[i]) ++width;
    out.Put(width, 5);
    bool faultWritten = false;
    uint32_t i = 0;
    while (i < count) {
        const uint32_t length = lengths[i++];
        out.Put(length, width);
        if (length != 0) continue;
        // The count stops at 15, the most 4 bits hold, so one item covers up to 16 zeros and a
        // longer run starts again with another zero.
        uint32_t zeros = 0;
        while (i + zeros < count && zeros < 15 && lengths[i + zeros] == 0) ++zeros;
        // The fault makes the final run claim one zero more than remains. A count of 15 cannot be
        // raised within 4 bits, so it is cut to 14; the one zero left over then forms the last
        // run, with count 1 where 0 would be right.
        if (fault == Fault::zeroRunPastCount && i + zeros == count) {
            if (zeros == 15) {
                zeros = 14;
            } else {
                out.Put(zeros + 1, 4);
                faultWritten = true;
                break;
            }
        }
        out.Put(zeros, 4);
        i += zeros;
    }
    // A nonzero last length leaves no final run to overstate, so the fault cannot be expressed.
    if (fault == Fault::zeroRunPastCount && !faultWritten)
        throw std::runtime_error("zero-run fault needs the small lengths to end in a zero");
}

// Splits the 1024 lengths into runs, codes them with two small Huffman codes, one for lengths and
// one for repeats, and writes those two codes ahead of the items.
void WriteCodeLengths(BitWriter& out, const uint8_t* lengths, Fault fault) {
    if (std::all_of(lengths, lengths + kSymbols, [](uint8_t l) { return l == 0; })) {
        out.Put(1, 1);
        return;
    }
    out.Put(0, 1);
    std::vector<LengthItem> items;
    for (uint32_t i = 0; i < kSymbols;) {
        uint32_t run = 1;
        while (i + run < kSymbols && lengths[i + run] == lengths[i]) ++run;
        items.push_back({lengths[i], run});
        i += run;
    }
    if (fault == Fault::repeatPastCount) {
        // The items then add up to 1025 lengths. A literal at the end turns into a pair with
        // repeat 2.
        items.back().repeat = std::max<uint64_t>(items.back().repeat, 1) + 1;
    }
    // Symbols 0 to 31 are a literal length, 32 to 63 the same length with a repeat symbol after
    // it. Code lengths therefore have to stay below 32.
    std::vector<uint64_t> lengthFrequency(64, 0);
    std::vector<uint64_t> repeatFrequency(64, 0);
    for (const LengthItem& item : items) {
        if (item.repeat == 1) {
            ++lengthFrequency[item.length];
            continue;
        }
        uint32_t symbol, extraBits, extra;
        RepeatCode(item.repeat, symbol, extraBits, extra);
        ++lengthFrequency[32 + item.length];
        ++repeatFrequency[symbol];
    }
    uint8_t small[128];
    const std::vector<uint8_t> lengthCode = HuffmanLengths(lengthFrequency, 31);
    const std::vector<uint8_t> repeatCode = HuffmanLengths(repeatFrequency, 31);
    std::copy(lengthCode.begin(), lengthCode.end(), small);
    std::copy(repeatCode.begin(), repeatCode.end(), small + 64);
    // The 128 lengths of the two small codes, in the short form with its own leading bit.
    WriteSmallLengths(out, small, 128, fault);
    const SymbolWriter lengthWriter(small, 64);
    const SymbolWriter repeatWriter(small + 64, 64);
    // This loop must sort items into literals and pairs exactly as the counting loop did, or a
    // symbol turns up that has no code.
    for (const LengthItem& item : items) {
        if (item.repeat == 1) {
            lengthWriter.Put(out, item.length);
            continue;
        }
        uint32_t symbol, extraBits, extra;
        RepeatCode(item.repeat, symbol, extraBits, extra);
        lengthWriter.Put(out, 32 + item.length);
        repeatWriter.Put(out, symbol);
        out.Put(extra, extraBits);
    }
}

// Match code for a length of 1 .. kLongestMatch bytes.
Token MatchToken(uint32_t distanceIndex, uint32_t length) {
    // Lengths 1 to 15 have a symbol each; longer ones use 14 + e with e extra bits. Length 100 at
    // distance index 2 leaves 86 = 2^6 + 22, so the symbol is 256 + 64 + 20 = 340 with the value
    // 22 in 6 extra bits. A length of 0 is not allowed.
    if (length <= 15) return Token{uint16_t(256 + distanceIndex * 32 + (length - 1)), 0, 0};
    uint32_t e = 1;
    while ((uint32_t(2) << e) <= length - 14) ++e;
    return Token{uint16_t(256 + distanceIndex * 32 + 14 + e), uint8_t(e), length - 14 - (1u << e)};
}

// The 24 distances with the most four-byte matches at sampled positions: every distance up to
// 512, then multiples of 8 (the strides of the index layouts) up to the block size.
void ChooseDistances(const std::vector<uint8_t>& plain, uint32_t blockSize, uint32_t* distances) {
    std::vector<uint32_t> candidates;
    // Candidates stay below the block size, so each fits a field of blockBits bits. Their rising
    // order lets the scan below stop at the first one that reaches too far.
    for (uint32_t d = 1; d < blockSize; d += d < 512 ? 1 : 8) candidates.push_back(d);
    std::vector<uint64_t> hits(candidates.size(), 0);
    // Samples about 2000 positions whatever the table's size: 100,000 bytes give a step of 50.
    const size_t step = std::max<size_t>(1, plain.size() / 2000);
    for (size_t p = 0; p + 4 <= plain.size(); p += step) {
        // Blocks cannot refer to one another, so only distances that stay inside the sample's own
        // block count.
        const size_t inBlock = p % blockSize;
        for (size_t k = 0; k < candidates.size() && candidates[k] <= inBlock; ++k)
            if (std::memcmp(&plain[p], &plain[p - candidates[k]], 4) == 0) ++hits[k];
    }
    std::vector<size_t> order(candidates.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    // The stable sort keeps the shorter distance first among equal hit counts, so the choice is
    // repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return hits[a] > hits[b]; });
    // Very small blocks have fewer than 24 candidates; the spare places get 1, which fits even a
    // one-bit field.
    for (uint32_t k = 0; k < 24; ++k) distances[k] = k < order.size() ? candidates[order[k]] : 1;
}

// Greedy parse: at each position the longest match over the 24 distances is taken, without looking
// ahead for a better split.
std::vector<Token> ParseBlock(const uint8_t* block, uint32_t size, const uint32_t* distances) {
    std::vector<Token> tokens;
    uint32_t p = 0;
    while (p < size) {
        uint32_t bestLength = 0;
        uint32_t bestIndex = 0;
        const uint32_t most = std::min(size - p, kLongestMatch);
        for (uint32_t k = 0; k < 24; ++k) {
            const uint32_t d = distances[k];
            // A match may not start before the block, so the first byte of a non-empty block comes
            // out as a literal.
            if (d == 0 || d > p) continue;
            // Source and target may overlap. With distance 1, a run of 100 equal bytes becomes one
            // literal and one match of 99.
            const uint8_t* from = block + p - d;
            uint32_t length = 0;
            while (length < most && from[length] == block[p + length]) ++length;
            // On a tie the lower distance index wins, which is the distance with more sampled
            // hits.
            if (length > bestLength) {
                bestLength = length;
                bestIndex = k;
            }
        }
        if (bestLength >= 2) {
            tokens.push_back(MatchToken(bestIndex, bestLength));
            p += bestLength;
        } else {
            tokens.push_back(Token{block[p], 0, 0});
            ++p;
        }
    }
    return tokens;
}

}  // namespace

// Bits go in from the highest down, filling each byte from its top: Put(5, 3) into an empty writer
// leaves 0xA0. A count of 0 writes nothing.
void BitWriter::Put(uint32_t value, uint32_t count) {
    for (int32_t bit = int32_t(count) - 1; bit >= 0; --bit) {
        if (used_ == 0) bytes_.push_back(0);
        if ((value >> bit) & 1) bytes_.back() |= uint8_t(0x80 >> used_);
        used_ = (used_ + 1) & 7;
    }
}

// An unknown name returns false and leaves the caller's fault unchanged.
bool ParseFault(const std::string& name, Fault& fault) {
    static const std::pair<const char*, Fault> names[] = {
        {"none", Fault::none},
        {"banner", Fault::banner},
        {"header-83", Fault::headerSize83},
        {"header-84", Fault::headerSize84},
        {"block-bits-17", Fault::blockBits17},
        {"distance-count", Fault::distanceCount},
        {"format-mark", Fault::formatMark},
        {"no-blocks", Fault::noBlocks},
        {"fields-past-header", Fault::fieldsPastHeader},
        {"lengths-past-header", Fault::lengthsPastHeader},
        {"flip-byte-68", Fault::flipByte68},
        {"zero-run-past-count", Fault::zeroRunPastCount},
        {"repeat-past-count", Fault::repeatPastCount},
        {"huffman-overfull", Fault::huffmanOverfull},
        {"match-before-start", Fault::matchBeforeStart},
        {"bits-past-block", Fault::bitsPastBlock},
    };
    for (const auto& [text, value] : names) {
        if (name == text) {
            fault = value;
            return true;
        }
    }
    return false;
}

// Returns a length for each symbol, 0 for unused ones. When the tree is deeper than maxLength, the
// weights are flattened and the tree is built again. maxLength must allow a balanced tree over the
// used symbols, 10 for all 1024, because only a tree that fits ends the loop.
std::vector<uint8_t> HuffmanLengths(const std::vector<uint64_t>& frequencies, uint32_t maxLength) {
    const size_t count = frequencies.size();
    std::vector<uint8_t> lengths(count, 0);
    std::vector<uint64_t> weight(frequencies);
    std::vector<size_t> used;
    for (size_t s = 0; s < count; ++s)
        if (weight[s] != 0) used.push_back(s);
    if (used.empty()) return lengths;
    // A lone symbol would sit at the root with depth 0, which means unused, so it gets length 1.
    if (used.size() == 1) {
        lengths[used[0]] = 1;
        return lengths;
    }
    for (;;) {
        // Tree nodes: leaves first, then merged nodes; parent links give the depths.
        std::vector<size_t> parent(2 * used.size(), 0);
        using Entry = std::pair<uint64_t, size_t>;
        // Pairs compare by weight and then by node number, so equal weights merge in a fixed order
        // and the same counts give the same lengths.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        for (size_t i = 0; i < used.size(); ++i) queue.push({weight[used[i]], i});
        size_t nextNode = used.size();
        while (queue.size() > 1) {
            const Entry a = queue.top();
            queue.pop();
            const Entry b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = nextNode;
            queue.push({a.first + b.first, nextNode++});
        }
        const size_t root = nextNode - 1;
        uint32_t longest = 0;
        std::vector<uint32_t> depth(nextNode, 0);
        // A parent has a higher number than its children, so walking down from the root finds each
        // parent's depth already set.
        for (size_t node = root; node-- > 0;) depth[node] = depth[parent[node]] + 1;
        for (size_t i = 0; i < used.size(); ++i) {
            lengths[used[i]] = uint8_t(std::min<uint32_t>(depth[i], 255));
            longest = std::max(longest, depth[i]);
        }
        if (longest <= maxLength) return lengths;
        // Flatter weights until the code fits.
        for (size_t s : used) weight[s] = (weight[s] + 1) / 2;
    }
}

std::vector<uint8_t> EncodeTokens(const std::vector<Token>& tokens, const uint8_t* lengths, uint32_t count) {
    BitWriter out;
    const SymbolWriter writer(lengths, count);
    for (const Token& token : tokens) {
        writer.Put(out, token.symbol);
        // Only matches with 17 extra bits come here; they are put as 1 high bit and then 16 low
        // bits.
        if (token.extraBits > 16) {
            out.Put(token.extra >> 16, token.extraBits - 16);
            out.Put(token.extra & 0xFFFF, 16);
        } else {
            out.Put(token.extra, token.extraBits);
        }
    }
    // A length field of 0 means a full block: a code that takes no bits still needs one byte.
    if (out.Bytes().empty()) out.Bytes().push_back(0);
    return std::move(out.Bytes());
}

void RewriteHeaderChecksum(std::vector<uint8_t>& file) {
    BuildChecksumTable();
    const uint32_t headerSize = GetBigEndian32(&file[64]);
    // The smallest header is 80 fixed bytes and a 4-byte checksum. With a size field below that or
    // past the file there is no place for the checksum, and the file is left as it is.
    if (headerSize < 84 || headerSize > file.size()) return;
    PutBigEndian32(&file[headerSize - 4], ComputeBlockChecksum(file.data(), int32_t(headerSize - 4)));
}

std::vector<uint8_t> WriteCompressedFile(const Layout& layout) {
    BuildChecksumTable();
    const uint32_t n = uint32_t(layout.blocks.size());
    const uint32_t b = layout.blockBits;
    // A full block's size of 2^b does not fit b bits and is written as 0: with 13 bits, 8192 &
    // 8191 = 0. The separate case for 32 avoids an undefined shift.
    const uint32_t fieldMask = b >= 32 ? 0xFFFFFFFFu : (1u << b) - 1;

    std::vector<std::vector<uint8_t>> data;
    for (const Block& block : layout.blocks)
        data.push_back(block.stored ? block.plain : EncodeTokens(block.tokens, layout.lengths, kSymbols));
    // The byte is dropped before lengths and checksums are taken, so both match the shortened data
    // and only the decoding runs out of bits. A one-byte block is passed over because its length
    // would become 0, the mark of a full block.
    if (layout.fault == Fault::bitsPastBlock) {
        size_t i = 0;
        while (i < n && (layout.blocks[i].stored || data[i].size() < 2)) ++i;
        if (i == n) throw std::runtime_error("bits-past-block needs a coded block of 2 bytes or more");
        data[i].pop_back();
    }

    BitWriter fields;
    for (uint32_t i = 0; i < n; ++i) fields.Put(uint32_t(data[i].size()) & fieldMask, b);
    // One more field after the block lengths holds the plain size of the last block, which may be
    // short.
    fields.Put(n == 0 ? 0 : uint32_t(layout.blocks.back().plain.size()) & fieldMask, b);
    for (uint32_t distance : layout.distances) fields.Put(distance, b);

    uint8_t lengths[kSymbols];
    std::memcpy(lengths, layout.lengths, kSymbols);
    // Only this copy is changed, after the tokens were encoded with the real lengths. A complete
    // code has no room left, and a further one-bit code claims another half of the code space.
    if (layout.fault == Fault::huffmanOverfull) {
        uint32_t unused = 0;
        while (unused < kSymbols && lengths[unused] != 0) ++unused;
        if (unused == kSymbols) throw std::runtime_error("huffman-overfull needs an unused symbol");
        lengths[unused] = 1;
    }
    BitWriter codeLengths;
    WriteCodeLengths(codeLengths, lengths, layout.fault);

    // Each block has 8 bytes of checksums after the fixed 80. Three blocks at 13 bits put the
    // fields at 104; their 3 + 1 + 24 values take 364 bits, or 46 bytes, so the code lengths start
    // at 150.
    const size_t fieldsAt = 80 + 8 * size_t(n);
    const size_t lengthsAt = fieldsAt + fields.Bytes().size();
    uint32_t headerSize = uint32_t(lengthsAt + codeLengths.Bytes().size() + 4);
    if (layout.fault == Fault::lengthsPastHeader) --headerSize;

    std::vector<uint8_t> file(headerSize, 0);
    std::memcpy(file.data(), compressedFileBanner, 64);
    PutBigEndian32(&file[64], headerSize);
    file[70] = uint8_t(b);
    file[71] = 24;
    PutBigEndian32(&file[72], n);
    PutBigEndian32(&file[76], kCompressedFormatMark);
    for (uint32_t i = 0; i < n; ++i) {
        const Block& block = layout.blocks[i];
        // The first checksum covers the plain bytes, the second the bytes as they lie in the file;
        // for a stored block they are equal.
        PutBigEndian32(&file[80 + 8 * i], ComputeBlockChecksum(block.plain.data(), int32_t(block.plain.size())));
        PutBigEndian32(&file[84 + 8 * i], ComputeBlockChecksum(data[i].data(), int32_t(data[i].size())));
    }
    std::copy(fields.Bytes().begin(), fields.Bytes().end(), file.begin() + long(fieldsAt));
    const std::vector<uint8_t>& stream = codeLengths.Bytes();
    std::copy(stream.begin(), stream.end() - (layout.fault == Fault::lengthsPastHeader ? 1 : 0),
              file.begin() + long(lengthsAt));

    if (layout.fault == Fault::lengthsPastHeader) {
        // The stream's last byte is the checksum's first: the unchecked bytes 68 and 69 are
        // chosen so the checksum starts with it, and the reader sees the whole stream.
        const uint8_t wanted = stream.back();
        bool found = false;
        for (uint32_t v = 0; v < 65536 && !found; ++v) {
            file[68] = uint8_t(v >> 8);
            file[69] = uint8_t(v);
            // The checksum is stored high byte first, so its top byte is the one that lands where
            // the stream's last byte belongs.
            found = (ComputeBlockChecksum(file.data(), int32_t(headerSize - 4)) >> 24) == wanted;
        }
        if (!found) throw std::runtime_error("no checksum fits the code-length stream");
    }
    // Covers every header byte before it, so all header fields, bytes 68 and 69 included, must be
    // final by now.
    PutBigEndian32(&file[headerSize - 4], ComputeBlockChecksum(file.data(), int32_t(headerSize - 4)));
    if (layout.fault == Fault::flipByte68) file[68] ^= 0x10;

    // The file holds no block offsets: data lies back to back in block order, and a block's place
    // follows from the header size and the lengths before it.
    for (const std::vector<uint8_t>& d : data) file.insert(file.end(), d.begin(), d.end());

    // The header checksum is not renewed after these edits, so it remains that of the undamaged
    // header.
    switch (layout.fault) {
        case Fault::banner: file[10] ^= 1; break;
        case Fault::headerSize83: PutBigEndian32(&file[64], 83); break;
        case Fault::headerSize84: PutBigEndian32(&file[64], 84); break;
        case Fault::blockBits17: file[70] = 17; break;
        case Fault::distanceCount: file[71] = 23; break;
        case Fault::formatMark: file[79] ^= 1; break;
        case Fault::noBlocks: PutBigEndian32(&file[72], 0); break;
        // With the checksum taken as the last 4 bytes, this size makes it begin at lengthsAt - 1,
        // one byte before the fields end.
        case Fault::fieldsPastHeader: PutBigEndian32(&file[64], uint32_t(lengthsAt) + 3); break;
        default: break;
    }
    return file;
}

std::vector<uint8_t> CompressTable(const std::vector<uint8_t>& plain, const Options& options, Report* report) {
    if (plain.empty()) throw std::runtime_error("nothing to compress");
    if (options.blockBits < 1 || options.blockBits > 16) throw std::runtime_error("block bits must be 1 to 16");
    Layout layout;
    layout.blockBits = options.blockBits;
    layout.fault = options.fault;
    const uint32_t blockSize = 1u << options.blockBits;
    ChooseDistances(plain, blockSize, layout.distances);

    std::vector<uint64_t> frequency(kSymbols, 0);
    for (size_t at = 0; at < plain.size(); at += blockSize) {
        Block block;
        block.plain.assign(plain.begin() + long(at), plain.begin() + long(std::min(plain.size(), at + blockSize)));
        block.tokens = ParseBlock(block.plain.data(), uint32_t(block.plain.size()), layout.distances);
        // Nothing precedes the first byte, so even a match of length 1 reaches before the block.
        // The swap comes before the counting so that its symbol gets a code.
        if (options.fault == Fault::matchBeforeStart && at == 0) block.tokens.front() = MatchToken(0, 1);
        for (const Token& token : block.tokens) ++frequency[token.symbol];
        layout.blocks.push_back(std::move(block));
    }
    // No symbol is left unused afterwards, so the huffman-overfull fault cannot be combined with
    // this option.
    if (options.longCodes) {
        // Weighted real symbols beside every other symbol at weight 1 force a deep code.
        for (uint64_t& f : frequency) f = f * 4096 + 1;
    }
    // The limit of 31 comes from WriteCodeLengths, where 32 + length has to stay below 64.
    const std::vector<uint8_t> lengths = HuffmanLengths(frequency, 31);
    std::copy(lengths.begin(), lengths.end(), layout.lengths);

    Report stats;
    stats.blockCount = uint32_t(layout.blocks.size());
    for (uint8_t l : lengths) stats.longestCode = std::max<uint32_t>(stats.longestCode, l);
    for (uint32_t i = 0; i < layout.blocks.size(); ++i) {
        Block& block = layout.blocks[i];
        const bool forced = i >= options.storeFirst && i <= options.storeLast;
        // This block has to stay coded even inside the forced range, since storing it would drop
        // the bad match from the file.
        const bool faulty = options.fault == Fault::matchBeforeStart && i == 0;
        // Equal size also means stored: nothing but the length field tells the two kinds apart,
        // and a coded block as long as its plain bytes would carry the field of a stored one. The
        // code is not rebuilt after this choice, so tokens of stored blocks still count in it.
        if (!faulty && (forced || EncodeTokens(block.tokens, layout.lengths, kSymbols).size() >= block.plain.size())) {
            block.stored = true;
            ++stats.storedBlocks;
        }
    }
    std::vector<uint8_t> file = WriteCompressedFile(layout);
    // Read back from the finished file, so a fault that alters the size field shows in the report
    // too.
    stats.headerSize = GetBigEndian32(&file[64]);
    if (report) *report = stats;
    return file;
}

}  // namespace tbcompress
