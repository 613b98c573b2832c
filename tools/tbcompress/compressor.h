// Writes compressed tablebase files for the tests: the header with its block index and code
// lengths, Huffman-coded LZ77 blocks, stored blocks where coding does not make a block smaller,
// and on request the faults that real files rarely show. Never linked into the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tbcompress {

// Bits most significant first, as the reader takes them.
class BitWriter {
public:
    // count 0..32
    void Put(uint32_t value, uint32_t count);
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    uint32_t used_ = 0;
};

// One symbol of a coded block: a literal (below 256) or a match 256 + 32 * distance + code,
// with the extra length bits of codes 15 to 31.
struct Token {
    uint16_t symbol;
    uint8_t extraBits;
    uint32_t extra;
};

// The faults a written file can carry; each is refused by a different check of the reader.
enum class Fault {
    none,
    banner,               // one banner byte changed
    headerSize83,         // header length 83
    headerSize84,         // header length 84: passes the size test, nothing fits in it
    blockBits17,          // block size exponent 17
    distanceCount,        // 23 match distances
    formatMark,           // format mark changed
    noBlocks,             // block count 0
    fieldsPastHeader,     // header length ends inside the block fields
    lengthsPastHeader,    // the code-length stream runs into the header checksum
    flipByte68,           // one bit of the unchecked byte 68: only the checksum notices
    zeroRunPastCount,     // a run of zero lengths passes the symbol count
    repeatPastCount,      // a repeated length passes the symbol count
    huffmanOverfull,      // the block code's lengths are over-full
    matchBeforeStart,     // the first coded block starts with a match
    bitsPastBlock,        // a coded block's last byte is missing
};

// Name as given on the command line ("banner", "header-83", ...); false when unknown.
bool ParseFault(const std::string& name, Fault& fault);

struct Options {
    uint32_t blockBits = 13;
    // Every symbol gets a code and rare ones get codes longer than 13 bits.
    bool longCodes = false;
    // Blocks storeFirst..storeLast are written stored whatever coding gives.
    uint32_t storeFirst = 1;
    uint32_t storeLast = 0;
    Fault fault = Fault::none;
};

struct Report {
    uint32_t blockCount = 0;
    uint32_t storedBlocks = 0;
    uint32_t longestCode = 0;
    uint32_t headerSize = 0;
};

// The whole compressed file for the plain bytes (at least one byte).
std::vector<uint8_t> CompressTable(const std::vector<uint8_t>& plain, const Options& options, Report* report = nullptr);

// Lower layer, for files whose every symbol is chosen by hand.
struct Block {
    std::vector<uint8_t> plain;
    bool stored = false;
    std::vector<Token> tokens;  // coded blocks
};

struct Layout {
    uint32_t blockBits = 13;
    uint32_t distances[24] = {};
    uint8_t lengths[1024] = {};
    std::vector<Block> blocks;  // the last one may be shorter
    Fault fault = Fault::none;
};

// Bytes of a coded block: the tokens under the canonical code of `lengths`, padded to a byte.
std::vector<uint8_t> EncodeTokens(const std::vector<Token>& tokens, const uint8_t* lengths, uint32_t count);
std::vector<uint8_t> WriteCompressedFile(const Layout& layout);

// Code lengths, at most maxLength bits, for the frequencies (0 = unused symbol).
std::vector<uint8_t> HuffmanLengths(const std::vector<uint64_t>& frequencies, uint32_t maxLength);

// Rewrites the checksum at headerSize - 4 after bytes of the header were edited; a header
// length outside the file leaves the file as it is.
void RewriteHeaderChecksum(std::vector<uint8_t>& file);

}  // namespace tbcompress
