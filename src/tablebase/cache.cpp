// The block cache: 8 KB blocks of the table files in the buffer of "NalimovCache", kept in
// least-recently-used order, and the value of one position read through it.
#include <cerrno>
#include <new>

#include "board/board.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tablebase/tablebase.h"

uint32_t tbCacheEntryCount = 0;
uint64_t tbCacheMisses = 0;
uint8_t tbNoDisk = 0;

namespace {

// The entries laid out in the buffer, their recency chain and the chain of free entries.
TablebaseCacheEntry* tbCacheEntries = nullptr;
uint32_t tbCacheNewest = kNoCacheEntry;
uint32_t tbCacheOldest = kNoCacheEntry;
uint32_t tbCacheFreeList = kNoCacheEntry;

// The headers live apart from the buffer, whose budget of 8260 bytes an entry would overrun with
// 64-bit pointers. Blocks are found through one open-addressing index over (record, side, block)
// with linear probing: a hit costs one or two probes however many blocks one table side holds,
// and hits, misses and evictions follow the recency list alone, as with per-side chains.
constexpr uint32_t kEmptySlot = UINT32_MAX;
uint32_t* cacheIndex = nullptr;  // entry number per slot, kEmptySlot when free
uint32_t cacheIndexMask = 0;
uint32_t cacheCapacity = 0;      // entries the header and index arrays were sized for

uint32_t IndexSlot(int32_t recordId, int32_t side, uint32_t block) {
    uint64_t key = (static_cast<uint64_t>(recordId) << 33) ^ (static_cast<uint64_t>(side) << 32) ^ block;
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(key >> 32) & cacheIndexMask;
}

bool SameBlock(const TablebaseCacheEntry& entry, int32_t recordId, int32_t side, uint32_t block) {
    return entry.block == block && entry.recordId == recordId && entry.side == side;
}

uint32_t FindEntry(int32_t recordId, int32_t side, uint32_t block) {
    for (uint32_t slot = IndexSlot(recordId, side, block);; slot = (slot + 1) & cacheIndexMask) {
        const uint32_t e = cacheIndex[slot];
        if (e == kEmptySlot) return kNoCacheEntry;
        if (SameBlock(tbCacheEntries[e], recordId, side, block)) return e;
    }
}

void IndexEntry(uint32_t e) {
    const TablebaseCacheEntry& entry = tbCacheEntries[e];
    uint32_t slot = IndexSlot(entry.recordId, entry.side, entry.block);
    while (cacheIndex[slot] != kEmptySlot) slot = (slot + 1) & cacheIndexMask;
    cacheIndex[slot] = e;
}

// Removal with backward shifting, so no probe sequence is ever broken by a hole.
void UnindexEntry(uint32_t e) {
    const TablebaseCacheEntry& entry = tbCacheEntries[e];
    uint32_t hole = IndexSlot(entry.recordId, entry.side, entry.block);
    while (cacheIndex[hole] != e) hole = (hole + 1) & cacheIndexMask;
    for (uint32_t next = (hole + 1) & cacheIndexMask;; next = (next + 1) & cacheIndexMask) {
        const uint32_t moved = cacheIndex[next];
        if (moved == kEmptySlot) break;
        const TablebaseCacheEntry& m = tbCacheEntries[moved];
        const uint32_t home = IndexSlot(m.recordId, m.side, m.block);
        // The entry may fill the hole when its home does not lie cyclically in (hole, next].
        if (((next - home) & cacheIndexMask) >= ((next - hole) & cacheIndexMask)) {
            cacheIndex[hole] = moved;
            hole = next;
        }
    }
    cacheIndex[hole] = kEmptySlot;
}

uint8_t* EntryData(uint32_t e) { return tbCacheBuffer + static_cast<uint64_t>(e) * kCacheBlockBytes; }

void UnlinkFromRecency(uint32_t e) {
    TablebaseCacheEntry& entry = tbCacheEntries[e];
    if (entry.newer != kNoCacheEntry) {
        tbCacheEntries[entry.newer].older = entry.older;
    } else {
        tbCacheNewest = entry.older;
    }
    if (entry.older != kNoCacheEntry) {
        tbCacheEntries[entry.older].newer = entry.newer;
    } else {
        tbCacheOldest = entry.newer;
    }
}

void LinkAsNewest(uint32_t e) {
    TablebaseCacheEntry& entry = tbCacheEntries[e];
    entry.newer = kNoCacheEntry;
    entry.older = tbCacheNewest;
    if (tbCacheNewest != kNoCacheEntry) {
        tbCacheEntries[tbCacheNewest].newer = e;
    } else {
        tbCacheOldest = e;
    }
    tbCacheNewest = e;
}

void ReturnToFreeList(uint32_t e) {
    tbCacheEntries[e].older = tbCacheFreeList;
    tbCacheFreeList = e;
}

void ReleaseCacheArrays() {
    delete[] tbCacheEntries;
    delete[] cacheIndex;
    tbCacheEntries = nullptr;
    cacheIndex = nullptr;
    cacheCapacity = 0;
}

bool SizeCacheArrays(uint32_t entries) {
    if (entries <= cacheCapacity && cacheIndex != nullptr) return true;
    ReleaseCacheArrays();
    uint32_t slots = 1;
    while (slots < 2 * static_cast<uint64_t>(entries)) slots <<= 1;
    tbCacheEntries = new (std::nothrow) TablebaseCacheEntry[entries == 0 ? 1 : entries];
    cacheIndex = new (std::nothrow) uint32_t[slots];
    if (tbCacheEntries == nullptr || cacheIndex == nullptr) {
        ReleaseCacheArrays();
        return false;
    }
    cacheIndexMask = slots - 1;
    cacheCapacity = entries;
    return true;
}

// A failed read gives the part up until the directories are set again, its stream closed at once.
int32_t GiveUpPart(TablebaseRecord& record, int32_t side, int32_t part, uint32_t e) {
    record.fileName[side][part].clear();
    if (record.file[side][part] != nullptr) {
        std::fclose(record.file[side][part]);
        record.file[side][part] = nullptr;
    }
    ReturnToFreeList(e);
    return kTablebaseUnavailable;
}

std::FILE* OpenPartFile(TablebaseRecord& record, int32_t side, int32_t part) {
    std::FILE* file = OpenRegularFileForReading(record.fileName[side][part]);
    if (file == nullptr) {
        // Too many files open, or the file gone: free every handle the tables hold and try once more.
        CloseTablebaseFiles();
        if (record.file[side][part] == nullptr) file = OpenRegularFileForReading(record.fileName[side][part]);
    }
    return file;
}

bool LoadPlainBlock(std::FILE* file, uint32_t partBlock, uint8_t* data, uint32_t* validBytes) {
    if (!SeekFile64(file, static_cast<uint64_t>(partBlock) * kTablebaseBlockBytes)) return false;
    const size_t read = std::fread(data, 1, kTablebaseBlockBytes, file);
    if (read < kTablebaseBlockBytes && std::ferror(file)) return false;
    *validBytes = static_cast<uint32_t>(read);
    return true;
}

// Seven kppkp positions with the single pawn's side to move are lost in 127 moves, which the
// one-byte coding cannot hold.
constexpr uint64_t kKppkpLossIn127[] = {56802428, 56811076, 56849992, 56858640, 59592489, 67775659, 71071628};
constexpr int32_t kKppkpRecord = 36;

}  // namespace

void CloseTablebaseFiles() {
    for (int32_t id = 1; id < kTablebaseRecordCount; ++id) {
        for (int32_t side = 0; side < 2; ++side) {
            for (int32_t part = 0; part < kTablebasePartSlots; ++part) {
                std::FILE*& file = tbRecords[id].file[side][part];
                if (file != nullptr) {
                    std::fclose(file);
                    file = nullptr;
                }
            }
        }
    }
}

bool InitTablebaseCache() {
    CloseTablebaseFiles();
    tbCacheEntryCount = 0;
    tbCacheNewest = kNoCacheEntry;
    if (tbCacheSize < 32 || tbCacheBuffer == nullptr) return false;
    const uint32_t entries = tbCacheSize / kCacheEntryCharge;
    if (!SizeCacheArrays(entries)) {
        SendLine("info string Endgame tablebase cache memory could not be allocated!");
        return false;
    }
    tbCacheEntryCount = entries;
    AdviseHugePages(tbCacheBuffer, tbCacheSize);
    ResetTablebaseCache();
    return true;
}

void ResetTablebaseCache() {
    if (tbCacheEntryCount == 0) return;
    CloseTablebaseFiles();
    for (uint32_t e = 0; e < tbCacheEntryCount; ++e) {
        TablebaseCacheEntry& entry = tbCacheEntries[e];
        entry = TablebaseCacheEntry{0, 0, 0, 0, e + 1 < tbCacheEntryCount ? e + 1 : kNoCacheEntry, kNoCacheEntry};
    }
    for (uint32_t slot = 0; slot <= cacheIndexMask; ++slot) cacheIndex[slot] = kEmptySlot;
    tbCacheOldest = kNoCacheEntry;
    tbCacheNewest = kNoCacheEntry;
    tbCacheFreeList = 0;
}

int32_t ReadCachedTableByte(int32_t recordId, int32_t side, uint32_t block, uint32_t offset) {
    uint32_t e = FindEntry(recordId, side, block);
    if (e != kNoCacheEntry) {
        if (e != tbCacheNewest) {
            UnlinkFromRecency(e);
            LinkAsNewest(e);
        }
        const TablebaseCacheEntry& entry = tbCacheEntries[e];
        if (offset >= entry.validBytes) return kTablebaseUnavailable;
        return static_cast<int8_t>(EntryData(e)[offset]);
    }

    if (menCount > 4 && tbNoDisk) return kTablebaseUnavailable;
    ++tbCacheMisses;

    if (tbCacheFreeList != kNoCacheEntry) {
        e = tbCacheFreeList;
        tbCacheFreeList = tbCacheEntries[e].older;
    } else {
        e = tbCacheOldest;
        UnlinkFromRecency(e);
        UnindexEntry(e);
    }
    TablebaseCacheEntry& entry = tbCacheEntries[e];
    entry.recordId = recordId;
    entry.side = side;
    entry.block = block;

    TablebaseRecord& record = tbRecords[recordId];
    int32_t part = 0;
    uint32_t partBlock = block;
    if ((record.flags & flagSplit) != 0) {
        part = static_cast<int32_t>(block >> 18);  // 2^18 blocks of 8 KB make one 2^31-byte part
        partBlock = block & 0x3FFFF;
    }
    if (part >= kTablebasePartSlots) {
        ReturnToFreeList(e);
        return kTablebaseUnavailable;
    }

    std::FILE*& file = record.file[side][part];
    if (file == nullptr) {
        if (record.fileName[side][part].empty()) {
            ReturnToFreeList(e);
            return kTablebaseUnavailable;
        }
        file = OpenPartFile(record, side, part);
        if (file == nullptr) return GiveUpPart(record, side, part, e);
    }

    uint8_t* data = EntryData(e);
    uint32_t validBytes = 0;
    const bool loaded = record.compressedState[side][part] != nullptr
                            ? LoadCompressedBlock(record.compressedState[side][part], file, partBlock, data,
                                                  &validBytes) == 0
                            : LoadPlainBlock(file, partBlock, data, &validBytes);
    if (!loaded) return GiveUpPart(record, side, part, e);
    entry.validBytes = validBytes;
    LinkAsNewest(e);
    IndexEntry(e);
    if (offset >= validBytes) return kTablebaseUnavailable;
    return static_cast<int8_t>(data[offset]);
}

int32_t ConvertTableByte(int32_t byte) {
    if (byte == 0) return 0;
    if (byte == 127) return kTablebaseUnavailable;
    if (byte == -127) return -32640;
    if (byte == -128) return 32640;
    return byte > 0 ? byte + 32640 : byte - 32640;
}

int32_t ReadTablebaseValue(int32_t recordId, int32_t side, uint64_t index) {
    const TablebaseRecord& record = tbRecords[recordId];
    const int32_t s = StoredSide(record, side);
    if (tbCacheEntryCount == 0 || !record.sideRegistered[s]) return kTablebaseUnavailable;
    if ((record.flags & flagTwoByteEntries) != 0) {
        const uint32_t block = static_cast<uint32_t>(index >> 12);
        const uint32_t offset = static_cast<uint32_t>(index & 0xFFF) * 2;
        const int32_t lo = ReadCachedTableByte(recordId, s, block, offset);
        if (lo == kTablebaseUnavailable) return kTablebaseUnavailable;
        const int32_t hi = ReadCachedTableByte(recordId, s, block, offset + 1);
        if (hi == kTablebaseUnavailable) return kTablebaseUnavailable;
        return hi * 256 + (lo & 0xFF);
    }
    if (recordId == kKppkpRecord && s == 1) {
        for (const uint64_t fixed : kKppkpLossIn127) {
            if (index == fixed) return -32639;
        }
    }
    const int32_t v = ReadCachedTableByte(recordId, s, static_cast<uint32_t>(index >> 13),
                                          static_cast<uint32_t>(index & 0x1FFF));
    if (v == kTablebaseUnavailable) return kTablebaseUnavailable;
    return ConvertTableByte(v);
}
