// libFuzzer targets over table files, this file built twice: over compressed files, and with
// VANTOREL_TB_FUZZ_PLAIN over plain files and split parts (the sides of tablebase_fuzz.h). Each
// input is written under its side's name, registered by "setoption name NalimovPath" as the engine
// does it, every block of it read through the cache, and a spread of positions probed. A broken
// file ends the engine with its "***" line; here the line throws instead, so the input ends and
// the next one starts from a fresh registration.
#include "tablebase_fuzz.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "board/board.h"
#include "shell/shell.h"
#include "tablebase/tablebase.h"

namespace tbfuzz {
namespace {

struct Refused {};
void ThrowRefused(const std::string&) { throw Refused{}; }

std::string root;  // the target's folder, one sub-folder per side

struct SavedRecord {
    TablebaseIndexFunction indexFunction[2];
    uint64_t positionCount[2];
};
SavedRecord catalogue[kTablebaseRecordCount];
int32_t changedRecord = 0;

// A side with few positions keeps its own index function, folded into its positions.
TablebaseIndexFunction realIndex[2];
uint64_t foldedPositions[2];
template <int Side>
uint64_t FoldedIndex(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) {
    const uint64_t index = realIndex[Side](first, second, epSquare, invert);
    return index == kNoTablebaseIndex ? index : index % foldedPositions[Side];
}

int32_t RecordNamed(const char* name) {
    for (int32_t id = 1; id < kTablebaseRecordCount; ++id)
        if (std::strcmp(tbRecords[id].name, name) == 0) return id;
    std::abort();
}

bool TwoByte(const TablebaseRecord& record) { return (record.flags & flagTwoByteEntries) != 0; }
uint64_t PositionsPerPart(const TablebaseRecord& record) {
    return TwoByte(record) ? uint64_t{1} << 30 : uint64_t{1} << 31;
}

std::string Folder(size_t slot) { return root + "/" + std::to_string(slot); }

std::string PartName(const Slot& slot, int32_t part) {
    const char letter = char(part < 10 ? '0' + part : 'a' + part - 10);
    return std::string(slot.table) + "." + letter + (slot.side == 0 ? ".nbw" : ".nbb");
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0) std::abort();
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written <= 0) std::abort();
        data += written;
        size -= size_t(written);
    }
    close(fd);
}

void UseSlot(const Slot& slot, int32_t id) {
    if (changedRecord != 0) {
        TablebaseRecord& r = tbRecords[changedRecord];
        for (int32_t s = 0; s < 2; ++s) {
            r.indexFunction[s] = catalogue[changedRecord].indexFunction[s];
            r.positionCount[s] = catalogue[changedRecord].positionCount[s];
        }
        changedRecord = 0;
    }
    if (slot.positions == 0) return;
    TablebaseRecord& r = tbRecords[id];
    realIndex[slot.side] = catalogue[id].indexFunction[slot.side];
    foldedPositions[slot.side] = slot.positions;
    r.indexFunction[slot.side] = slot.side == 0 ? FoldedIndex<0> : FoldedIndex<1>;
    r.positionCount[slot.side] = slot.positions;
    changedRecord = id;
}

// Values on the scale: a one-byte entry converts to a draw, unavailable, or a distance of at most
// 127 moves; a two-byte entry may hold anything.
void CheckValue(const TablebaseRecord& record, int32_t value) {
    if (TwoByte(record)) {
        if (value < -32768 || value > 32767) std::abort();
        return;
    }
    const int32_t magnitude = value < 0 ? -value : value;
    if (value != 0 && value != kTablebaseUnavailable && (magnitude < 32640 || magnitude > 32766)) std::abort();
}

uint64_t Mix(uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// First, middle, last and a few more entries of every block of the input's part; a split part
// only as far as the input reaches, and one block past it.
void ReadEveryBlock(const Slot& slot, int32_t id, size_t inputBytes, uint64_t& random) {
    const TablebaseRecord& record = tbRecords[id];
    const uint64_t perBlock = TwoByte(record) ? 4096 : 8192;
    const uint64_t first = uint64_t(slot.partsBefore) * PositionsPerPart(record);
    uint64_t entries = record.positionCount[slot.side] - first;
    if (slot.partsBefore != 0) entries = std::min<uint64_t>(entries, inputBytes / (TwoByte(record) ? 2 : 1) + perBlock);
    for (uint64_t block = 0; block * perBlock < entries; ++block) {
        const uint64_t base = first + block * perBlock;
        const uint64_t last = std::min(perBlock, entries - block * perBlock) - 1;
        const uint64_t picks[] = {0, last, last / 2, Mix(random) % (last + 1), Mix(random) % (last + 1)};
        for (const uint64_t k : picks) CheckValue(record, ReadTablebaseValue(id, slot.side, base + k));
    }
}

// The men of one side of a table name ("kqn" of kqnkrr) as kinds, pawn 1 to queen 5.
int32_t MenOf(const char* name, int32_t half, int8_t* kinds) {
    const char* second = std::strchr(name + 1, 'k');
    const char* from = half == 0 ? name + 1 : second + 1;
    const char* to = half == 0 ? second : name + std::strlen(name);
    int32_t n = 0;
    for (const char* c = from; c < to; ++c) kinds[n++] = int8_t(std::strchr(" pnbrq", *c) - " pnbrq");
    return n;
}

bool Adjacent(int32_t a, int32_t b) { return std::abs(a % 8 - b % 8) <= 1 && std::abs(a / 8 - b / 8) <= 1; }

// Legal positions of the table's men with the slot's side to move, the first-named men white or
// black, probed at plies from 3 to 77. A result must be a draw, or a win or loss that ply can score.
void ProbeSpread(const Slot& slot, uint64_t& random) {
    int8_t men[2][6];
    const int32_t count[2] = {MenOf(slot.table, 0, men[0]), MenOf(slot.table, 1, men[1])};
    const int32_t plies[] = {3, 4, 9, 40, 77};
    for (int32_t probe = 0; probe < 40; ++probe) {
        const int32_t firstIsBlack = int32_t(Mix(random) & 1);
        bool taken[64] = {};
        int32_t kings[2];
        for (int32_t& king : kings) {
            do king = int32_t(Mix(random) % 64);
            while (taken[king] || (&king != kings && Adjacent(kings[0], king)));
            taken[king] = true;
        }
        InitBoardBorder(board);
        for (int32_t half = 0; half < 2; ++half) {
            const int8_t sign = (half == 0) != (firstIsBlack != 0) ? 1 : -1;
            board[10 * (kings[half] / 8 + 1) + kings[half] % 8 + 1] = int8_t(7 * sign);
            for (int32_t m = 0; m < count[half]; ++m) {
                int32_t square;
                do square = int32_t(Mix(random) % 64);
                while (taken[square] || (men[half][m] == 1 && (square < 8 || square >= 56)));
                taken[square] = true;
                board[10 * (square / 8 + 1) + square % 8 + 1] = int8_t((men[half][m] + 1) * sign);
            }
        }
        // The table side is the slot's: the first-named side to move for side 0.
        const int32_t firstToMove = slot.side == 0;
        const int32_t whiteToMove = firstToMove != firstIsBlack;
        sideToMove = uint8_t(whiteToMove ? 1 : 2);
        side1KingSideCastleCount = side1QueenSideCastleCount = 1;
        side2KingSideCastleCount = side2QueenSideCastleCount = 1;
        historyPly = 0;
        if (KingOfSideNotToMoveAttacked()) continue;
        const int32_t ply = plies[probe % 5];
        int16_t score = 0;
        if (ProbeTablebase(sideToMove - 1, &score, ply, 0) == 0) continue;
        // A win keeps a positive score no higher than a mate in one from here, a loss a negative
        // one no lower than being mated here: anything else is a wrapped or misread distance.
        const bool winning = score > 0 && score <= 9999 - ply;
        const bool losing = score < 0 && score >= ply - 10000;
        if (score != 0 && !winning && !losing) std::abort();
    }
}

void Initialize(const Slot* slots, size_t count) {
    char folder[] = "/tmp/vantorel_tbfuzz_XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    root = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
    for (size_t i = 0; i < count; ++i) {
        if (mkdir(Folder(i).c_str(), 0755) != 0) std::abort();
        const TablebaseRecord& record = tbRecords[RecordNamed(slots[i].table)];
        for (int32_t part = 0; part < slots[i].partsBefore; ++part) {
            // Full parts of 2^31 bytes, holes on disk.
            const int fd = open((Folder(i) + "/" + PartName(slots[i], part)).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0 || ftruncate(fd, off_t(PositionsPerPart(record) * (TwoByte(record) ? 2 : 1))) != 0) std::abort();
            close(fd);
        }
    }
    // The engine's replies are of no interest here, unless asked for to replay an input.
    if (getenv("VANTOREL_FUZZ_OUTPUT") == nullptr) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) std::abort();
        close(null);
    }
    InitEngine();
    SetOption("HASH", "1");
    SetOption("NALIMOVCACHE", "1");
    for (int32_t id = 0; id < kTablebaseRecordCount; ++id) {
        for (int32_t s = 0; s < 2; ++s) {
            catalogue[id].indexFunction[s] = tbRecords[id].indexFunction[s];
            catalogue[id].positionCount[s] = tbRecords[id].positionCount[s];
        }
    }
    tbFatalHook = ThrowRefused;
}

void RunInput(const Slot* slots, size_t count, const uint8_t* data, size_t size) {
    if (size == 0) return;
    const size_t which = data[0] % count;
    const Slot& slot = slots[which];
    const int32_t id = RecordNamed(slot.table);
    UseSlot(slot, id);
    WriteFile(Folder(which) + "/" + slot.fileName, data + 1, size - 1);
    // The spread follows the input, so that the same input probes the same positions.
    uint64_t random = size;
    for (size_t i = 0; i < size; ++i) random = (random ^ data[i]) * 0x100000001B3ull;
    try {
        SetOption("NALIMOVPATH", Folder(which));
    } catch (const Refused&) {
        return;
    }
    if (tbRecords[id].fileName[slot.side][slot.partsBefore].empty()) std::abort();  // registered, or refused
    ReadEveryBlock(slot, id, size - 1, random);
    ProbeSpread(slot, random);
}

#if VANTOREL_TB_FUZZ_PLAIN
constexpr const auto& kSlots = kPlainSlots;
#else
constexpr const auto& kSlots = kCompressedSlots;
#endif

}  // namespace
}  // namespace tbfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tbfuzz::Initialize(tbfuzz::kSlots, std::size(tbfuzz::kSlots));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tbfuzz::RunInput(tbfuzz::kSlots, std::size(tbfuzz::kSlots), data, size);
    return 0;
}
