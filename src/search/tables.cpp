// The two transposition tables, the killers, the history bonuses and the new-game clearing.
#include <cstdint>
#include <cstring>

#include "board/board.h"
#include "platform/platform.h"
#include "search/search.h"
#include "shell/shell.h"

// Owns the memory of the two transposition tables, one per side to move, and the rule by which
// entries get into them. AllocateTranspositionTables sets pointers, tags, count and mask together
// but leaves the contents undefined, so a clear has to come before the first probe or store.
// StoreTt picks its slot from the low bits of the salted key and keeps tag and entry in step.
// ClearForNewGame resets the tables together with the killers and the history.
TtEntry* side1TranspositionTable = nullptr;
TtEntry* side2TranspositionTable = nullptr;
uint8_t* side1TtTags = nullptr;
uint8_t* side2TtTags = nullptr;
uint32_t ttEntryCount = 0;
uint32_t ttIndexMask = 0;
uint8_t ttAge = 0;
bool ttClean = false;

uint8_t killerFromSquare[81];
uint8_t killerToSquare[81];
uint8_t killerFlags[81];
uint32_t historyBonus[80];

namespace {

// Last resort when not even the smallest heap table can be had: the search still probes and
// stores into one entry per side instead of into nothing.
TtEntry fallbackTables[2][1];
uint8_t fallbackTags[2][1];

// The static fallback must not reach ReleaseTableMemory. Both table pointers are set as a pair, so
// testing side 1's is enough.
bool OwnsHeapTables() { return side1TranspositionTable != nullptr && side1TranspositionTable != fallbackTables[0]; }

// A table's tags follow its entries in the same block.
TtEntry* AllocateTable(uint32_t entries) {
    return static_cast<TtEntry*>(AllocateTableMemory(static_cast<size_t>(entries) * (sizeof(TtEntry) + 1)));
}
uint8_t* TagsOf(TtEntry* table, uint32_t entries) { return reinterpret_cast<uint8_t*>(table + entries); }

void ClearTable(TtEntry* table, uint8_t* tags) {
    if (table == nullptr) return;
    for (uint32_t i = 0; i < ttEntryCount; ++i) {
        table[i].checkWord = 0;
        table[i].depth = -99;
    }
    std::memset(tags, 0, ttEntryCount);
}

}  // namespace

template <int Us>
void StoreTt(int8_t depth, int16_t score, uint8_t flags, int32_t ply) {
    const uint64_t key = SaltedKey();
    const uint32_t slot = static_cast<uint32_t>(key) & ttIndexMask;
    TtEntry& entry = TranspositionTable<Us>()[slot];
    uint8_t& tag = TtTags<Us>()[slot];
    const uint32_t check = static_cast<uint32_t>(key >> 32);
    const PackedMove move = pvTable[pvRowIndex];
    // Less than two plies deep, so nothing keeps the store out, and another position: the slot is
    // taken whole, without waiting for the entry's line.
    const bool takeWhole = (tag & ttDeepTag) == 0 && ((tag ^ check) & ttCheckTag) != 0 && depth >= 0;
    // An entry of the current generation gives way only to a store at most one ply shallower:
    // against depth 8, a store of depth 7 goes in and one of depth 6 is dropped. An entry of
    // another generation gives way to any depth.
    if (!takeWhole && depth < entry.depth - 1 && (entry.flags & 15) == ttAge) return;
    if (!takeWhole && entry.checkWord == check) {
        // A store without a move keeps what the same position had; a tablebase result is final.
        if (move > 0 || depth == 99) entry.move = move;
    } else {
        // Another position's move must not survive here, so the row head is taken even when it is
        // -1.
        entry.move = move;
        entry.checkWord = check;
    }
    // FindTtEntry rejects on the tag before it looks at the entry, so a tag left behind would hide
    // the new position.
    tag = TtTag(check, depth);
    entry.depth = depth;
    if (score > kMateBand) {
        // A score of 9990 stored at ply 4 becomes 9994, and a probe at ply 6 reads it back as
        // 9988.
        entry.score = static_cast<int16_t>(score + ply);
    } else if (score < -kMateBand) {
        entry.score = static_cast<int16_t>(score - ply);
    } else {
        entry.score = score;
    }
    // The sum works as a bitwise or, since ttAge stays within the low four bits: 5 and boundLower
    // give 0x45.
    entry.flags = static_cast<uint8_t>(ttAge + flags);
}

template void StoreTt<1>(int8_t, int16_t, uint8_t, int32_t);
template void StoreTt<2>(int8_t, int16_t, uint8_t, int32_t);

void StoreTtSide1(int8_t depth, int16_t score, uint8_t flags, int32_t ply) { StoreTt<1>(depth, score, flags, ply); }
void StoreTtSide2(int8_t depth, int16_t score, uint8_t flags, int32_t ply) { StoreTt<2>(depth, score, flags, ply); }

uint32_t TtEntriesForHashMegabytes(int64_t megabytes) {
    if (megabytes < 1) megabytes = 1;
    if (megabytes > 2048) megabytes = 2048;
    const uint64_t bytes = static_cast<uint64_t>(megabytes) * 1048576u;
    // Doubling from 1 keeps the count a power of two, as the index mask needs. The 24 is one
    // 12-byte entry for each side; tags come on top. For 16 megabytes it stops at 524288 entries
    // per table.
    uint64_t n = 1;
    while (24 * (n * 2) <= bytes) n *= 2;
    return static_cast<uint32_t>(n);
}

void ReleaseTranspositionTables() {
    if (OwnsHeapTables()) {
        ReleaseTableMemory(side1TranspositionTable);
        ReleaseTableMemory(side2TranspositionTable);
    }
    side1TranspositionTable = nullptr;
    side2TranspositionTable = nullptr;
    side1TtTags = nullptr;
    side2TtTags = nullptr;
    ttEntryCount = 0;
    ttIndexMask = 0;
}

bool AllocateTranspositionTables(uint32_t entries) {
    ReleaseTranspositionTables();
    if (entries == 0) entries = 1;
    const uint32_t requested = entries;
    // Each failure halves the size, which keeps a power of two a power of two; after 1 the
    // division gives 0 and ends the loop.
    for (uint32_t n = entries; n >= 1; n /= 2) {
        TtEntry* first = AllocateTable(n);
        TtEntry* second = first != nullptr ? AllocateTable(n) : nullptr;
        if (second != nullptr) {
            side1TranspositionTable = first;
            side2TranspositionTable = second;
            side1TtTags = TagsOf(first, n);
            side2TtTags = TagsOf(second, n);
            ttEntryCount = n;
            ttIndexMask = n - 1;
            ttClean = false;
            return n == requested;
        }
        // A first table without its partner is given back before the smaller try, as both sides
        // share one count and mask.
        ReleaseTableMemory(first);
    }
    side1TranspositionTable = fallbackTables[0];
    side2TranspositionTable = fallbackTables[1];
    side1TtTags = fallbackTags[0];
    side2TtTags = fallbackTags[1];
    ttEntryCount = 1;
    ttIndexMask = 0;
    ttClean = false;
    return false;
}

void ForceClearTranspositionTables() {
    ClearTable(side1TranspositionTable, side1TtTags);
    ClearTable(side2TranspositionTable, side2TtTags);
    ttClean = true;
}

void ClearTranspositionTables() {
    if (ttClean) return;
    ForceClearTranspositionTables();
}

void InitHistoryBonus() {
    for (uint32_t d = 0; d < 80; ++d) historyBonus[d] = d * d;
}

void ClearKillers() {
    for (int32_t i = 0; i < 81; ++i) {
        killerFromSquare[i] = 0;
        killerToSquare[i] = 0;
        killerFlags[i] = 0;
    }
}

void ClearHistory() {
    // Row 0 starts at -1, below the 0 of all other rows.
    for (int32_t to = 0; to <= 88; ++to) historyTable[0][to] = -1;
    for (int32_t from = 1; from <= 88; ++from) {
        for (int32_t to = 0; to <= 88; ++to) historyTable[from][to] = 0;
    }
}

void ClearForNewGame() {
    // StoreTt does not reset ttClean, so it is dropped here to make sure the clear really runs.
    ttClean = false;
    ClearTranspositionTables();
    ClearKillers();
    if (tbCacheSize != 0) ResetTablebaseCache();
    ClearHistory();
}
