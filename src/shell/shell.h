// Engine shell and UCI protocol: process start-up, the INI and log files, the command queue fed by
// the input thread, the command processor, the options, the position command and the perft driver.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- Limits of input ----
constexpr int32_t kMaxLineLength = 9999;     // longer input lines are cut here, the rest dropped
constexpr int32_t kMaxCommandWords = 1000;   // further words of a line are ignored
constexpr int32_t kCommandQueueSize = 10;    // ring of 10 slots, at most 9 waiting lines

// ---- Command queue and the shell's flags ----
// The slots are filled by a producer before it publishes the write index (release); the consumer
// loads the write index (acquire) before it copies a slot, then publishes the read index (release).
extern std::string commandQueue[kCommandQueueSize];
extern std::atomic<int32_t> queueWriteIndex;
extern std::atomic<int32_t> queueReadIndex;
extern std::atomic<bool> quitRequested;
extern bool goActive;         // true while GO runs a search
extern bool fileInputActive;  // "-FILE" mode
extern std::FILE* inputFile;

extern std::string exePath;
extern std::string iniPath;
extern std::string logFileName;
extern std::FILE* logFile;

// True when a line waits in the queue; the searches poll with it before calling ProcessCommand.
inline bool CommandWaiting() {
    return queueReadIndex.load(std::memory_order_relaxed) != queueWriteIndex.load(std::memory_order_acquire);
}

// Body of the input thread: standard input into the queue until "quit" or the end of input.
// It waits until OpenInputGate, which start-up calls once its own commands are queued.
void ReadInputLoop();
void OpenInputGate();
// Queues one line, waiting (without holding anything the consumer needs) while nine lines wait.
void QueueLine(const std::string& line);
// Queues one line only if a slot is free at once; false when the queue is full.
bool TryQueueLine(const std::string& line);
// Cuts an input line to its useful form: a trailing CR removed, at most kMaxLineLength characters.
std::string TrimInputLine(std::string line);
// One pass of the main loop; false once the loop must end.
bool RunMainLoopPass();
// The main loop up to "quit"; then the log is closed.
void RunMainLoop();
// Opens the log file when the INI file asks for one.
void OpenLogFile();
// Queues the INI start-up commands (keys "1" to "9" of "Initialisation").
void QueueStartupCommands();

// ---- Command processor, go words and output lines ----
extern std::vector<std::string> commandWords;  // words of the line being executed, at most 1,000
extern int32_t commandWordCount;
extern std::string commandName;
extern bool debugMode;

void ProcessCommand();
// Sets the search mode and limits from the words of a GO line (the search then runs on them).
void ParseGoWords();
// Writes the text and a line end in one write to standard output, and copies it to the log.
void SendLine(const std::string& text);
std::string ToUpper(const std::string& text);
// Words split at blanks and tabs; at most kMaxCommandWords, later words are ignored.
std::vector<std::string> SplitWords(const std::string& line);
// Optional leading blanks, optional sign, decimal digits up to the first other character;
// no digits give 0; beyond the 32-bit range the nearest 32-bit limit.
int32_t ReadInteger(const std::string& text);

// Go globals, written by the command processor and read by the go handler and time control.
using SearchMode = int32_t;
constexpr SearchMode kSearchModeClock = 0;
constexpr SearchMode kSearchModeStartUp = 2;
constexpr SearchMode kSearchModeMoveTime = 4;
constexpr SearchMode kSearchModeDepth = 6;
constexpr SearchMode kSearchModeNodes = 7;

extern SearchMode searchMode;
extern int32_t side1TimeLeft, side2TimeLeft;
extern int32_t side1Increment, side2Increment;
extern int32_t movesToGo;
extern int32_t moveTimeLimit;
extern int32_t depthLimit;
// "INFINITE" was the last depth word: the search waits for "stop" (a "DEPTH" of 70 does not).
extern bool infiniteSearch;
extern int32_t maxSearchDepth;
extern int64_t nodeLimit;
extern int32_t minTimeStopDepth;
extern bool pondering;
extern bool stopRequested;
extern bool abortSearch;
extern bool stopAfterIteration;
extern bool ponderTimeUp;

// ---- Engine start-up ----
void InitEngine();

// ---- Engine options ----
extern int16_t contempt;
extern std::string nalimovPath;   // at most 255 characters
extern uint32_t tbCacheSize;      // bytes; 0 for no cache
extern uint8_t* tbCacheBuffer;
extern int32_t tbLargestClass;    // 0 while no tablebase is registered
extern bool useIid;
extern int32_t iidReduction;                   // at least 1
extern bool useNullMove;
extern int32_t nullMoveReduction;              // the option value plus 1, at least 1
extern int32_t nullMoveVerificationReduction;  // at least 1
extern bool useEgtb;
extern int32_t egtbPieceLimit;
extern bool useTranspositionTable;
extern bool useTranspositionTableInQuiescence;

void SendOptionList();
void SetOption(const std::string& name, const std::string& value);

// ---- Position command, board text and perft driver ----
extern std::string lastFenPlacement;

void HandlePosition(const std::string& line);
// Whether the side to move could take the other king (lists rebuilt first). Only the board of the
// evaluation self-tests can hold such a position; "GO" and "-PERFT" refuse it.
bool KingOfSideNotToMoveAttacked();
void WriteBoard();
// Counts every depth of "-PERFT" from the current position into perftCounts; RunPerft prints them.
void CountPerft();
void RunPerft();
