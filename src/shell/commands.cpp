// Command processor: one queued line per call.
#include <unistd.h>

#include "board/board.h"
#include "eval/eval.h"
#include "platform/platform.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

// Word i of the line being executed; "" beyond its last word.
const std::string& CommandWord(int32_t index) {
    // Static, because the caller receives a reference that must outlive this call.
    static const std::string kEmpty;
    if (index < 0 || index >= commandWordCount) return kEmpty;
    return commandWords[static_cast<size_t>(index)];
}

void SendIdentity() {
    SendLine("id name Vantorel 2008r");
    SendLine("id author Halden Crewe");
    SendOptionList();
    // "uciok" ends the UCI handshake, so the identity and the options have to go out before it.
    SendLine("uciok");
}

// Only sets flags. A running search is further up the call stack and has to return by itself
// before HandleGo can go on.
void StopRunningSearch() {
    stopRequested = true;
    pondering = false;
    abortSearch = true;
    stopAfterIteration = true;
}

void HandleSetOption(const std::string& line) {
    if (ToUpper(CommandWord(1)) != "NAME") return;
    const std::string upper = ToUpper(line);
    // For "setoption name Hash value 64" namePos is 9, so the rest starts at 15 as "HASH VALUE
    // 64". There valuePos is 4, the name is "HASH" and the value starts at 4 + 7 = 11.
    size_t namePos = upper.find(" NAME ");
    if (namePos == std::string::npos) return;
    const std::string rest = upper.substr(namePos + 6);
    size_t valuePos = rest.find(" VALUE ");
    if (valuePos == std::string::npos) {
        // Button options such as "Clear Hash" come without a value.
        SetOption(rest, "");
        return;
    }
    const std::string name = rest.substr(0, valuePos);
    // Directory names keep their letter case: file names do not ignore it here.
    const size_t valueStart = namePos + 6 + valuePos + 7;
    // The offsets were found in the upper-case copy, so cutting `line` with them needs both
    // strings to be equally long. Other values go on in upper case, which SetCheck needs for its
    // comparison with "TRUE".
    SetOption(name, name == "NALIMOVPATH" ? line.substr(valueStart) : rest.substr(valuePos + 7));
}

// A clock word: clock mode, and no time stop before depth 4.
void SetClockWord(int32_t& target, int32_t value) {
    searchMode = kSearchModeClock;
    target = value;
    minTimeStopDepth = 4;
}

}  // namespace

void ParseGoWords() {
    pondering = false;
    stopRequested = false;
    // Optional clock words start from zero, so a GO that leaves them out does not inherit those of
    // the previous one.
    movesToGo = 0;
    side1Increment = 0;
    side2Increment = 0;
    minTimeStopDepth = 0;
    int32_t i = 1;
    while (i < commandWordCount) {
        const std::string word = ToUpper(CommandWord(i));
        // Read ahead for every word, even one without a value; past the last word CommandWord
        // supplies "". In "go ponder wtime 60000 winc 1000" i runs 1, 2, 4, 6: PONDER advances by
        // one, the pairs by two.
        const int32_t value = ReadInteger(CommandWord(i + 1));
        if (word == "PONDER") {
            pondering = true;
            i += 1;
            continue;
        }
        if (word == "INFINITE") {
            searchMode = kSearchModeDepth;
            // One past the deepest search: 70 with the initial maximum of 69.
            depthLimit = maxSearchDepth + 1;
            infiniteSearch = true;
            i += 1;
            continue;
        }
        if (word == "WTIME") {
            SetClockWord(side1TimeLeft, value);
        } else if (word == "BTIME") {
            SetClockWord(side2TimeLeft, value);
        } else if (word == "WINC") {
            SetClockWord(side1Increment, value);
        } else if (word == "BINC") {
            SetClockWord(side2Increment, value);
        } else if (word == "MOVESTOGO") {
            SetClockWord(movesToGo, value);
        } else if (word == "DEPTH") {
            searchMode = kSearchModeDepth;
            depthLimit = value;
            // INFINITE uses the same depth mode, so an explicit depth must take its flag back.
            infiniteSearch = false;
        } else if (word == "NODES") {
            searchMode = kSearchModeNodes;
            nodeLimit = value;
        } else if (word == "MATE") {
            // its value is skipped
        } else if (word == "MOVETIME") {
            searchMode = kSearchModeMoveTime;
            moveTimeLimit = value;
        } else {
            // An unknown word ends the parsing, since it is not known how many words belong to it.
            // What was read before it stays in force.
            break;
        }
        i += 2;
    }
}

namespace {

// Releases the transposition tables, the pawn table and the tablebase cache ("QUIT").
void ReleaseTables() {
    ReleaseTranspositionTables();
    ReleasePawnHash();
    // A size of zero marks that no buffer is held. SetNalimovCache and AllocateCacheBuffer keep to
    // the same rule, so size and pointer have to change together.
    if (tbCacheSize != 0) {
        delete[] tbCacheBuffer;
        tbCacheBuffer = nullptr;
        tbCacheSize = 0;
    }
}

void HandleGo() {
    ParseGoWords();
    if (KingOfSideNotToMoveAttacked()) {
        SendLine("info string The side not to move is in check: no search");
        // A GUI waits for a "bestmove" after each GO, so a refused one is answered too.
        SendLine("bestmove " + MoveToText(-1));
        return;
    }
    // The search polls commands while it runs. This flag makes such a nested ProcessCommand turn
    // away GO, POSITION, SETOPTION, perft and the evaluation commands, which would disturb the
    // state the search is using.
    goActive = true;
    RunSearch();
    goActive = false;
    // A QUIT polled by the search could not release the tables under it.
    if (quitRequested.load(std::memory_order_acquire)) ReleaseTables();
}

void HandlePerft() {
    const int32_t depth = ReadInteger(CommandWord(1));
    if (depth > kMaxPerftDepth) {
        // The per-ply arrays that the perft nodes write hold 80 entries.
        SendLine("info string Perft depth " + IntToString(depth) + " refused: at most 78");
        return;
    }
    if (KingOfSideNotToMoveAttacked()) {
        SendLine("info string The side not to move is in check: no perft");
        return;
    }
    perftDepth = depth;
    RunPerft();
}

void HandleFileCommand() {
    // A repeated "-FILE" starts again from the first line, and the old handle is closed first.
    if (inputFile != nullptr) {
        std::fclose(inputFile);
        inputFile = nullptr;
        fileInputActive = false;
    }
    inputFile = OpenRegularFileForReading("input.txt");
    // From here RunMainLoopPass queues one line of the file per pass, whenever no command is
    // waiting and no search is active.
    if (inputFile != nullptr) fileInputActive = true;
}

}  // namespace

void ProcessCommand() {
    const int32_t read = queueReadIndex.load(std::memory_order_relaxed);
    // Acquire pairs with the producer's release of the write index, so the slot is complete.
    // An empty queue has nothing to execute; stepping past the write index would corrupt it.
    if (read == queueWriteIndex.load(std::memory_order_acquire)) return;
    // Copied before the read index moves on: after that store a producer may overwrite the slot.
    const std::string line = commandQueue[read];
    queueReadIndex.store((read + 1) % kCommandQueueSize, std::memory_order_release);

    if (logFile != nullptr) {
        // The whole line as received, also past a NUL byte, as SendLine copies its lines.
        std::fputs(">>", logFile);
        std::fwrite(line.data(), 1, line.size(), logFile);
        std::fputc('\n', logFile);
        std::fflush(logFile);
        // fflush only hands the line to the system; fsync waits until it has been written to the
        // file's device.
        fsync(fileno(logFile));
    }
    if (line.empty()) return;
    commandWords = SplitWords(line);
    commandWordCount = static_cast<int32_t>(commandWords.size());
    if (commandWordCount == 0) return;
    // A command polled during a search overwrites these globals, so nothing may read the GO's
    // words or name once RunSearch has started.
    commandName = ToUpper(commandWords[0]);
    const std::string& name = commandName;

    if (name == "UCI" || name == "KTP") {
        SendIdentity();
    } else if (name == "UCINEWGAME" || name == "KTPNEWGAME") {
        ClearForNewGame();
    } else if (name == "DEBUG") {
        debugMode = ToUpper(CommandWord(1)) == "ON";
    } else if (name == "ISREADY") {
        SendLine("readyok");
    } else if (name == "SETOPTION") {
        if (!goActive) HandleSetOption(line);
    } else if (name == "POSITION" || name == "P") {
        if (goActive) {
            if (debugMode) SendLine("info string Cannot process a POSITION command whilst a GO command is active");
        } else {
            HandlePosition(line);
        }
    } else if (name == "GO") {
        if (goActive) {
            if (debugMode) SendLine("info string Cannot process a GO command whilst a GO command is active");
        } else {
            HandleGo();
        }
    } else if (name == "STOP") {
        StopRunningSearch();
    } else if (name == "PONDERHIT") {
        pondering = false;
        // If ponderTimeUp is already set, the search is told to stop now; otherwise both flags are
        // cleared and it continues as a normal search.
        abortSearch = ponderTimeUp;
        stopAfterIteration = ponderTimeUp;
    } else if (name == "QUIT") {
        quitRequested.store(true, std::memory_order_release);
        // The tables must outlast a running search, so here it is only told to stop, and HandleGo
        // releases them after RunSearch returns.
        if (goActive) {
            StopRunningSearch();
        } else {
            ReleaseTables();
        }
    } else if (name == "-PERFT") {
        if (!goActive) HandlePerft();
    } else if (name == "-STOPAFTERITERATION") {
        // Unlike STOP, this leaves abortSearch alone.
        stopAfterIteration = true;
    } else if (name == "-WRITEBOARD") {
        WriteBoard();
    } else if (name == "-FILE") {
        HandleFileCommand();
    } else if (name == "-SE") {
        if (!goActive) ShowStaticEvaluation();
    } else if (name == "-TS1") {
        if (!goActive) RunEvalSymmetryTest();
    } else if (name == "-TS2") {
        if (!goActive) RunEvalMirrorTest();
    } else {
        SendLine("info string Unknown command: " + line);
    }
}
