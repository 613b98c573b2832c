// The UCI options: their declarations, "SETOPTION" and the tables they size.
#include <new>

#include "board/board.h"
#include "eval/eval.h"
#include "search/search.h"
#include "shell/shell.h"
#include "tablebase/tablebase.h"

namespace {

void SendReply(const std::string& text) {
    if (debugMode) SendLine(text);
}

// Bounds that keep a reduction from recursing without end or indexing past a table; the reply
// still names the value as given.
int32_t BoundReduction(int64_t value) {
    if (value < 1) return 1;
    if (value > 99) return 99;
    return static_cast<int32_t>(value);
}

// A table size as the replies name it: whole megabytes, or kilobytes (rounded up) where a fallback
// or the smallest sizes leave less or a part of one.
std::string FormatMemorySize(uint64_t bytes) {
    if (bytes % 1048576u == 0) return Int64ToString(bytes / 1048576u) + "MB";
    return Int64ToString((bytes + 1023) / 1024) + "KB";
}

void SetHash(const std::string& value) {
    // Outside 1..2048 MB the nearest bound, in 64-bit bytes (2048 MB would wrap in 32 bits).
    const uint32_t entries = TtEntriesForHashMegabytes(ReadInteger(value));
    if (!AllocateTranspositionTables(entries)) {
        // The tables work on at the largest halved size that fitted.
        SendLine("info string Transposition table memory could not be allocated!");
    }
    ForceClearTranspositionTables();
    // The size in effect, which a clamp or a fallback makes differ from the value given: both
    // tables with their tags.
    const uint64_t allocated = ttEntryCount;
    SendReply("info string Transposition tables set to " + FormatMemorySize(2 * allocated * (sizeof(TtEntry) + 1)) +
              " (" + Int64ToString(2 * allocated) + " entries)");
}

void AllocateCacheBuffer(uint64_t bytes) {
    if (bytes == 0) return;
    tbCacheBuffer = new (std::nothrow) uint8_t[bytes];
    if (tbCacheBuffer == nullptr) {
        SendLine("info string Endgame tablebase cache memory could not be allocated!");
        // Go on with the largest buffer that fits, down to one 8 KB block.
        while (tbCacheBuffer == nullptr && bytes > 8192) {
            bytes /= 2;
            tbCacheBuffer = new (std::nothrow) uint8_t[bytes];
        }
    }
    tbCacheSize = tbCacheBuffer != nullptr ? static_cast<uint32_t>(bytes) : 0;
}

void SetNalimovCache(const std::string& value) {
    if (tbCacheSize != 0) {
        delete[] tbCacheBuffer;
        tbCacheBuffer = nullptr;
        tbCacheSize = 0;
    }
    // 64-bit arithmetic, and at most 4095 MB so the size fits its 32-bit word without wrapping
    // to a small or zero size.
    int64_t megabytes = ReadInteger(value);
    if (megabytes < 0) megabytes = 0;
    if (megabytes > 4095) megabytes = 4095;
    AllocateCacheBuffer(static_cast<uint64_t>(megabytes) * 1048576u);
    InitTablebaseCache();
    SendReply("info string Cache set to " + FormatMemorySize(tbCacheSize));
}

void SetNalimovPath(const std::string& value) {
    nalimovPath = value.substr(0, 255);
    tbLargestClass = InitTablebases();
    if (tbLargestClass == 0) {
        SendReply("info string No endgame tablebases found");
        return;
    }
    if (tbCacheSize == 0) {
        AllocateCacheBuffer(1048576);
        InitTablebaseCache();
    }
    SendReply("info string Using " + IntToString(tbLargestClass) + "-piece endgame tablebases");
}

std::string FormatBool(bool flag) { return flag ? "true" : "false"; }

void SetCheck(bool& flag, const std::string& value, const char* declaredName) {
    flag = value == "TRUE";
    SendReply(std::string("info string ") + declaredName + " set to " + FormatBool(flag));
}

}  // namespace

void SendOptionList() {
    SendLine("option name Hash type spin default 32 min 1 max 2048");
    SendLine("option name Ponder type check default false");
    SendLine("option name Clear Hash type button");
    SendLine("option name Contempt type spin default 0 min -150 max 150");
    SendLine("option name NalimovPath type string");
    SendLine("option name NalimovCache type spin default 1 min 1 max 512");
    SendLine("option name Use IID type check default true");
    SendLine("option name IID Reduction type spin default 2 min 1 max 4");
    SendLine("option name Use Null Move type check default true");
    SendLine("option name Null Move Reduction type spin default 3 min 1 max 5");
    SendLine("option name Null Move Verification Reduction type spin default 3 min 1 max 5");
    SendLine("option name Use EGTB type check default true");
    SendLine("option name EGTB Piece Limit type spin default 6 min 3 max 6");
    SendLine("option name Use Transposition Table type check default true");
    SendLine("option name Use Transposition Table in Quiescence type check default true");
}

void SetOption(const std::string& name, const std::string& value) {
    if (name == "HASH") {
        SetHash(value);
    } else if (name == "PONDER") {
        // accepted and ignored
    } else if (name == "CLEAR HASH") {
        ClearTranspositionTables();
        ClearPawnHash();
        ClearKillers();
        ClearHistory();
        SendReply("info string Hash tables cleared");
    } else if (name == "CONTEMPT") {
        contempt = static_cast<int16_t>(ReadInteger(value));
        SendReply("info string Contempt factor set to " + IntToString(contempt) + " centi-pawns");
    } else if (name == "NALIMOVPATH") {
        SetNalimovPath(value);
    } else if (name == "NALIMOVCACHE") {
        SetNalimovCache(value);
    } else if (name == "USE IID") {
        SetCheck(useIid, value, "Use IID");
    } else if (name == "IID REDUCTION") {
        const int32_t n = ReadInteger(value);
        iidReduction = BoundReduction(n);
        SendReply("info string IID Reduction set to " + IntToString(n) + " ply");
    } else if (name == "USE NULL MOVE") {
        SetCheck(useNullMove, value, "Use Null Move");
    } else if (name == "NULL MOVE REDUCTION") {
        const int32_t n = ReadInteger(value);
        nullMoveReduction = BoundReduction(int64_t{n} + 1);
        SendReply("info string Null Move Reduction set to " + IntToString(n) + " ply");
    } else if (name == "NULL MOVE VERIFICATION REDUCTION") {
        const int32_t n = ReadInteger(value);
        nullMoveVerificationReduction = BoundReduction(n);
        SendReply("info string Null Move Verification Reduction set to " + IntToString(n) + " ply");
    } else if (name == "USE EGTB") {
        SetCheck(useEgtb, value, "Use EGTB");
    } else if (name == "EGTB PIECE LIMIT") {
        const int32_t n = ReadInteger(value);
        egtbPieceLimit = n;
        SendReply("info string EGTB Piece Limit set to " + IntToString(n) + " pieces");
    } else if (name == "USE TRANSPOSITION TABLE") {
        SetCheck(useTranspositionTable, value, "Use Transposition Table");
    } else if (name == "USE TRANSPOSITION TABLE IN QUIESCENCE") {
        SetCheck(useTranspositionTableInQuiescence, value, "Use Transposition Table in Quiescence");
    }
}
