// The places where compressed table files join registration and the cache. Until the compressed
// reader exists no compressed file is taken: only plain files are registered and read.
#include "tablebase/tablebase.h"

BlockDecoderState* tbDecodeBlock = nullptr;

bool RegisterCompressedPart(const std::string&, int32_t, int32_t, int32_t, CompressedTableState**) { return false; }

void ReleaseCompressedState(CompressedTableState*) {}

void ReleaseBlockDecoder() {}

void PrepareBlockDecoder() {}

int32_t LoadCompressedBlock(CompressedTableState*, std::FILE*, uint32_t, uint8_t*, uint32_t*) { return 1; }
