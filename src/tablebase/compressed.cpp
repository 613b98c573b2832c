// Compressed table files in registration and the cache: the name forms of a part, the checks
// of its header, and its blocks decoded through the one shared decoder.
#include <string>

#include "platform/platform.h"
#include "tablebase/decode/decode.h"
#include "tablebase/tablebase.h"

BlockDecoderState* tbDecodeBlock = nullptr;

namespace {

// Compressed files opened since the process started; once non-zero every start-up creates the
// shared decoder.
uint32_t tbCompressedOpened = 0;

// kqkr.nbw.emd, kqkr_nbw.emd, kqkr_nbw_emd, kqkrnbw.emd, in that order; the last three not for
// split tables, the last only for tables of up to five men.
std::FILE* OpenCompressedName(std::string& name, int32_t id) {
    const std::string plain = name;
    const size_t dot = plain.size() - 4;  // the '.' of ".nbw" or ".nbb"
    const bool split = (tbRecords[id].flags & flagSplit) != 0;
    std::string forms[4];
    int32_t count = 0;
    forms[count++] = plain + ".emd";
    if (!split) {
        std::string underscore = plain;
        underscore[dot] = '_';
        forms[count++] = underscore + ".emd";
        forms[count++] = underscore + "_emd";
    }
    if (id < kFirstSixManRecord) forms[count++] = plain.substr(0, dot) + plain.substr(dot + 1) + ".emd";
    for (int32_t k = 0; k < count; ++k) {
        if (std::FILE* file = OpenRegularFileForReading(forms[k])) {
            name = forms[k];
            return file;
        }
    }
    return nullptr;
}

const char* ReadFailureText(DecodeResult r, char* buffer, size_t size) {
    switch (r & 0xFF) {
        case decodeReadError: return "read error";
        case decodeNoMemory: return "out of memory";
        case decodeCorrupt: return "file broken";
        default:
            std::snprintf(buffer, size, "error %u", r);
            return buffer;
    }
}

}  // namespace

bool RegisterCompressedPart(std::string& name, int32_t id, int32_t side, int32_t /*part*/,
                            CompressedTableState** state) {
    const UniqueFile file(OpenCompressedName(name, id));
    if (file == nullptr) return false;
    ++tbCompressedOpened;
    // The block size and the decoded size are checked from the first bytes, before the header is
    // read: a header that claims gigabytes of blocks costs nothing before it is refused.
    CompressedTableShape shape{};
    DecodeResult r = ReadCompressedTableShape(file.get(), &shape);
    if (r == 0) {
        const uint32_t blockSize = uint32_t(1) << shape.blockBits;
        if (blockSize != kTablebaseBlockBytes)
            TablebaseFatal("*** " + name + ": Unsupported block size " + std::to_string(blockSize));
        const uint64_t full = uint64_t(shape.blockCount) - 1;
        const uint64_t positions = (tbRecords[id].flags & flagTwoByteEntries) != 0
                                       ? full * (kTablebaseBlockBytes / 2) + shape.lastBlockSize / 2
                                       : full * kTablebaseBlockBytes + shape.lastBlockSize;
        VerifyTablebaseFileSize(id, side, positions, name);
        r = OpenCompressedTable(state, file.get());
    }
    if (r != 0) {
        char text[32];
        TablebaseFatal("*** Unable to read " + name + " - " + ReadFailureText(r, text, sizeof text));
    }
    return true;
}

void ReleaseCompressedState(CompressedTableState* state) { ReleaseCompressedTable(state); }

void ReleaseBlockDecoder() {
    ReleaseBlockDecoder(tbDecodeBlock);
    tbDecodeBlock = nullptr;
}

void PrepareBlockDecoder() {
    if (tbCompressedOpened == 0 || tbDecodeBlock != nullptr) return;
    const DecodeResult r = CreateBlockDecoder(&tbDecodeBlock);
    if (r != 0) TablebaseFatal("*** Cannot allocate decode block: error code " + std::to_string(r));
}

int32_t LoadCompressedBlock(CompressedTableState* state, std::FILE* stream, uint32_t partBlock, uint8_t* data,
                            uint32_t* validBytes) {
    if (DecodeResult r = ResetBlockDecoder(tbDecodeBlock, data)) return int32_t(r);
    if (DecodeResult r = ReadCompressedBlock(tbDecodeBlock, state, stream, partBlock)) return int32_t(r);
    const uint32_t size = tbDecodeBlock->expectedSize;
    // An empty code decodes a coded block to zeros without taking a bit: such a block is broken,
    // though a file of stored blocks may carry that code.
    if (state->codeSymbols == 0 && tbDecodeBlock->compressedLength != size)
        return int32_t(decode_code::loadEmptyCode);
    if (DecodeResult r = DecodeLoadedBlock(tbDecodeBlock, state, size)) return int32_t(r);
    *validBytes = size;
    return 0;
}
