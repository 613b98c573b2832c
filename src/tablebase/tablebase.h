// Endgame tablebases: the catalogue of 440 tables, the material signature tree, registration of
// the files found in the "NalimovPath" directories, the block cache and the probe of the search.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "tablebase/index/index.h"
#include "tablebase/probe.h"

// Decoder state of one compressed part file; defined by the compressed reader.
struct CompressedTableState;
// The one block decoder that all compressed files share; defined by the compressed reader.
struct BlockDecoderState;

// ---- Catalogue ----
constexpr uint32_t flagSymmetric = 1;       // only the side-0 file exists and serves both sides
constexpr uint32_t flagTwoByteEntries = 2;  // 16-bit entries, low byte first
constexpr uint32_t flagSplit = 4;           // each side in part files of 2^31 bytes

constexpr int32_t kTablebaseRecordCount = 441;  // record 0 is a placeholder
constexpr int32_t kTablebasePartSlots = 18;
constexpr int32_t kFirstFourManRecord = 6;
constexpr int32_t kFirstFiveManRecord = 36;
constexpr int32_t kFirstSixManRecord = 146;

// Side 0: the side named first in the table name to move (".nbw"); side 1: the other (".nbb").
struct TablebaseRecord {
    int32_t id;
    uint32_t flags;
    TablebaseIndexFunction indexFunction[2];  // null in both slots: the table cannot be probed
    char name[8];
    uint64_t positionCount[2];  // 0: unknown, no size check

    // Filled by registration; an empty name is a part that is not available.
    std::string fileName[2][kTablebasePartSlots] = {};
    std::FILE* file[2][kTablebasePartSlots] = {};  // opened by the cache when first needed
    CompressedTableState* compressedState[2][kTablebasePartSlots] = {};  // null: a plain file
    // Whether the side is registered: set with its first file, and only such sides are read
    // through the cache, whose one index over (record, side, block) stands in for per-side
    // bucket chains.
    bool sideRegistered[2] = {};
};

extern TablebaseRecord tbRecords[kTablebaseRecordCount];

// Side actually stored for a record side: a symmetric record keeps everything at side 0.
inline int32_t StoredSide(const TablebaseRecord& record, int32_t side) {
    return (record.flags & flagSymmetric) != 0 ? 0 : side;
}

// Part files of one side: one unless split, then one per 2^31 bytes.
inline int32_t PartCount(const TablebaseRecord& record, int32_t side) {
    if ((record.flags & flagSplit) == 0) return 1;
    const uint64_t bytes = record.positionCount[side] * ((record.flags & flagTwoByteEntries) != 0 ? 2 : 1);
    return static_cast<int32_t>((bytes >> 31) + 1);
}

// ---- Material signatures ----
// Counts in the order pawn, knight, bishop, rook, queen; White's five, then Black's five.
const char* ParseSideMaterial(uint32_t counts[5], const char* text);
void ParseTableMaterial(uint32_t counts[10], const char* name);
void CreateSignatureTree();
bool InsertMaterialSignature(int32_t signedId, const uint32_t counts[10]);
// Signed record number: positive when the table names White's material first; 0 for none.
int32_t LookupMaterialSignature(const uint32_t counts[10]);
bool RegisterMaterialSignature(const TablebaseRecord* record);

// ---- Start-up and registration ----
// Registers every table found in the directories of nalimovPath; returns the largest class
// found (3 to 6), or 0.
int32_t InitTablebases();
bool RegisterTablebaseFile(const std::string& dir, int32_t id, int32_t side, int32_t part);
void VerifyTablebaseFileSize(int32_t id, int32_t side, uint64_t positions, const std::string& fileName);
// Sends a "***" line (standard output and the log) and ends the process with exit code 1.
[[noreturn]] void TablebaseFatal(const std::string& line);
// Called with the line in place of the print and exit when set; it must not return. The engine
// never sets it: the fuzz targets throw from it, so that a broken file ends one input.
extern void (*tbFatalHook)(const std::string& line);

// ---- Block cache ----
constexpr uint32_t kTablebaseBlockBytes = 8192;
constexpr uint32_t kCacheBlockBytes = 8228;   // the block and the slack the decoder may write
constexpr uint32_t kCacheEntryCharge = 8260;  // bytes of the cache size charged per entry
constexpr int32_t kTablebaseUnavailable = 32767;

struct TablebaseCacheEntry {
    int32_t recordId;
    int32_t side;
    uint32_t block;
    uint32_t validBytes;  // bytes read into the block; reads beyond them are unavailable
    uint32_t older;       // toward the least recently used end; in the free list, the next free entry
    uint32_t newer;       // toward the most recently used end
};
constexpr uint32_t kNoCacheEntry = UINT32_MAX;

extern uint32_t tbCacheEntryCount;
extern BlockDecoderState* tbDecodeBlock;

bool InitTablebaseCache();
void CloseTablebaseFiles();
int32_t ReadCachedTableByte(int32_t recordId, int32_t side, uint32_t block, uint32_t offset);
int32_t ReadTablebaseValue(int32_t recordId, int32_t side, uint64_t index);
// Value on the 16-bit scale of a one-byte entry.
int32_t ConvertTableByte(int32_t byte);

// ---- Compressed files ----
// Tries the compressed name forms of a part whose plain file `name` is missing; when one opens,
// `name` becomes its name, its header is read and checked against the catalogue (a broken file
// ends the process), and the state is returned for the part.
bool RegisterCompressedPart(std::string& name, int32_t id, int32_t side, int32_t part,
                            CompressedTableState** state);
void ReleaseCompressedState(CompressedTableState* state);
// Start-up: releases the shared decoder, then creates it again when compressed files are in use.
void ReleaseBlockDecoder();
void PrepareBlockDecoder();
// Decodes block partBlock of a compressed part into data; returns 0 on success.
int32_t LoadCompressedBlock(CompressedTableState* state, std::FILE* stream, uint32_t partBlock, uint8_t* data,
                            uint32_t* validBytes);

// ---- Probe ----
// ProbeTablebase and its counters: tablebase/probe.h.
