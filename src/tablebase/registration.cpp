// Tablebase start-up: every table of the catalogue looked up in the directories of nalimovPath,
// each found file checked once and closed again; the cache opens it when a block is needed.
#include <algorithm>
#include <cinttypes>
#include <cstdlib>

#include "platform/platform.h"
#include "shell/shell.h"
#include "tablebase/tablebase.h"

namespace {

// Drive letters seen since the last start-up, indexed by letter - 'a'.
uint32_t tbDriveChecked[26];
// Set for a drive found not ready, so later files of the same start-up skip it without a new
// query. A missing drive is not remembered and is queried again.
uint32_t tbDriveNotReady[26];

// Part character of a split table: '0' to '9', then 'a' onwards.
char PartCharacter(int32_t part) {
    return static_cast<char>(part < 10 ? '0' + part : 'a' + (part - 10));
}

// A directory such as "c:/tb" names a drive; false when that drive is missing or not ready.
bool DriveUsable(const std::string& dir) {
    if (dir.size() < 2 || dir[1] != ':') return true;
    const char letter = dir[0];
    // Both cases of a letter share one slot: 'C' and 'c' give 2. Characters outside a to z count
    // as usable without a query.
    const int32_t d = (letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter) - 'a';
    if (d < 0 || d > 25) return true;
    if (tbDriveNotReady[d]) return false;
    if (tbDriveChecked[d]) return true;
    switch (queryDriveState(d)) {
        case DriveState::kDriveMissing:
            return false;
        case DriveState::kDriveNotReady:
            tbDriveNotReady[d] = 1;
            return false;
        case DriveState::kDriveReady:
            break;
    }
    tbDriveChecked[d] = 1;
    return true;
}

// Open files must be closed first, as record.file is left alone here. The cleared name is what
// lets a part be registered again.
void ForgetRegistrations() {
    for (int32_t id = 1; id < kTablebaseRecordCount; ++id) {
        TablebaseRecord& record = tbRecords[id];
        for (int32_t side = 0; side < 2; ++side) {
            record.sideRegistered[side] = false;
            for (int32_t part = 0; part < kTablebasePartSlots; ++part) {
                record.fileName[side][part].clear();
                record.fileName[side][part].shrink_to_fit();
                ReleaseCompressedState(record.compressedState[side][part]);
                record.compressedState[side][part] = nullptr;
            }
        }
    }
    ReleaseBlockDecoder();
}

// Relies on the catalogue being ordered by number of men: records 1 to 5 have three, 6 to 35 four,
// 36 to 145 five, later ones six. Id 40 gives 5.
int32_t LargestClass(int32_t largest) {
    if (largest >= kFirstSixManRecord) return 6;
    if (largest >= kFirstFiveManRecord) return 5;
    if (largest >= kFirstFourManRecord) return 4;
    if (largest >= 1) return 3;
    return 0;
}

}  // namespace

void (*tbFatalHook)(const std::string& line) = nullptr;

void TablebaseFatal(const std::string& line) {
    if (tbFatalHook != nullptr) tbFatalHook(line);
    // Through SendLine so the log holds it too; the exit flushes the log.
    SendLine(line);
    std::exit(1);
}

void VerifyTablebaseFileSize(int32_t id, int32_t side, uint64_t positions, const std::string& fileName) {
    const TablebaseRecord& record = tbRecords[id];
    const uint64_t count = record.positionCount[side];
    if (count == 0) return;
    uint64_t full = count;
    uint64_t rest = count;
    // A part is either full or the remainder. With 5,000,000,000 one-byte entries, full is
    // 2,147,483,648 and rest 705,032,704; the part number is not passed in, so either size is
    // accepted.
    if ((record.flags & flagSplit) != 0) {
        full = (record.flags & flagTwoByteEntries) != 0 ? uint64_t{1} << 30 : uint64_t{1} << 31;
        rest = count % full;
    }
    if (positions == full || positions == rest) return;
    // The longest text takes 74 bytes: 13 fixed characters, three numbers of up to 20 digits and
    // the closing null.
    char numbers[80];
    std::snprintf(numbers, sizeof numbers, " corrupted %" PRIu64 " %" PRIu64 " %" PRIu64, full, rest, positions);
    TablebaseFatal("*** " + fileName + numbers);
}

// The first directory that holds a part wins: a part that already has a name returns true at once.
// The name is stored after the checks, since a non-empty name marks the part as available to the
// probe.
bool RegisterTablebaseFile(const std::string& dir, int32_t id, int32_t side, int32_t part) {
    TablebaseRecord& record = tbRecords[id];
    const char* extension = side == 0 ? ".nbw" : ".nbb";
    const int32_t s = StoredSide(record, side);
    if (!record.fileName[s][part].empty()) return true;
    if (!DriveUsable(dir)) return false;

    std::string name = dir;
    if (!name.empty() && name.back() != '/') name += '/';
    name += record.name;
    if ((record.flags & flagSplit) != 0) {
        name += '.';
        name += PartCharacter(part);
    }
    name += extension;

    CompressedTableState* state = nullptr;
    if (const UniqueFile file{OpenRegularFileForReading(name)}; file != nullptr) {
        // With one-byte entries the size in bytes equals the number of positions, which is what
        // the check compares. Two-byte tables and those of 2^31 positions or more are not measured
        // here.
        const bool sized = (record.flags & flagTwoByteEntries) == 0 && record.positionCount[side] < (uint64_t{1} << 31);
        if (sized) {
            uint64_t size = 0;
            if (!FileSize64(file.get(), &size)) TablebaseFatal("*** Seek in " + name + " failed");
            VerifyTablebaseFileSize(id, side, size, name);
        }
    } else if (!RegisterCompressedPart(name, id, side, part, &state)) {
        return false;
    }

    if (!RegisterMaterialSignature(&record)) TablebaseFatal("*** Unable to register " + name);
    record.fileName[s][part] = name;
    record.sideRegistered[s] = true;
    record.compressedState[s][part] = state;
    return true;
}

namespace {

bool RegisterTablebaseSide(const std::string& dir, int32_t id, int32_t side) {
    const TablebaseRecord& record = tbRecords[id];
    // A table whose index functions do not exist yet cannot be probed, so its files are not taken.
    if (record.indexFunction[0] == nullptr || record.indexFunction[1] == nullptr) return false;
    const int32_t parts = PartCount(record, side);
    bool registered = false;
    for (int32_t part = 0; part < parts; ++part) {
        // Stops at the first gap. A part found in an earlier directory counts as present, so part
        // 0 may lie in one directory and part 1 in a later one.
        if (!RegisterTablebaseFile(dir, id, side, part)) break;
        registered = true;
    }
    return registered;
}

}  // namespace

int32_t InitTablebases() {
    for (int32_t d = 0; d < 26; ++d) {
        tbDriveChecked[d] = 0;
        tbDriveNotReady[d] = 0;
    }
    ResetTablebaseCache();
    CloseTablebaseFiles();
    BuildEnumerationTables();
    CreateSignatureTree();
    // Must precede the search: a name left from the last start-up would make RegisterTablebaseFile
    // return true without looking in the new path.
    ForgetRegistrations();

    int32_t largest = 0;
    size_t begin = 0;
    for (;;) {
        // For "c:/tb;d:/tb" end is 5 and the next begin 6. Spaces around a separator stay part of
        // the directory name.
        const size_t end = nalimovPath.find_first_of(",;", begin);
        const std::string dir = nalimovPath.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        for (int32_t id = 1; id < kTablebaseRecordCount; ++id) {
            if (RegisterTablebaseSide(dir, id, 0)) largest = std::max(largest, id);
            if ((tbRecords[id].flags & flagSymmetric) == 0 && RegisterTablebaseSide(dir, id, 1)) {
                largest = std::max(largest, id);
            }
        }
        if (end == std::string::npos) break;
        begin = end + 1;
    }

    // Has to follow the search, which decides whether compressed files are in use.
    PrepareBlockDecoder();
    return LargestClass(largest);
}
