// The shell's globals: queue, flags, go limits and option values.
#include "shell/shell.h"

// A ring in which one slot stays free, so that equal indices can only mean an empty queue. It
// holds at most kCommandQueueSize - 1 lines.
std::string commandQueue[kCommandQueueSize];
std::atomic<int32_t> queueWriteIndex{0};
std::atomic<int32_t> queueReadIndex{0};
std::atomic<bool> quitRequested{false};
// True only while HandleGo is inside RunSearch.
bool goActive = false;
bool fileInputActive = false;
std::FILE* inputFile = nullptr;

std::string exePath;
std::string iniPath;
std::string logFileName;
std::FILE* logFile = nullptr;

std::vector<std::string> commandWords;
int32_t commandWordCount = 0;
std::string commandName;
bool debugMode = false;

SearchMode searchMode = kSearchModeStartUp;
int32_t side1TimeLeft = 0, side2TimeLeft = 0;
int32_t side1Increment = 0, side2Increment = 0;
int32_t movesToGo = 0;
int32_t moveTimeLimit = 10;
int32_t depthLimit = 69;
bool infiniteSearch = false;
int32_t maxSearchDepth = 69;
int64_t nodeLimit = 10000;
int32_t minTimeStopDepth = 0;
bool pondering = false;
bool stopRequested = false;
bool abortSearch = false;
bool stopAfterIteration = false;
bool ponderTimeUp = false;

// Built-in option values; engine start-up leaves them alone.
int16_t contempt = 0;
std::string nalimovPath;
// Zero exactly when no cache buffer is held.
uint32_t tbCacheSize = 0;
uint8_t* tbCacheBuffer = nullptr;
int32_t tbLargestClass = 0;
bool useIid = true;
int32_t iidReduction = 2;
bool useNullMove = true;
// One more than the option's value: SetOption stores n + 1, so the declared default of 3 becomes
// 4.
int32_t nullMoveReduction = 4;
int32_t nullMoveVerificationReduction = 5;
bool useEgtb = true;
int32_t egtbPieceLimit = 6;
bool useTranspositionTable = true;
bool useTranspositionTableInQuiescence = true;

// HandlePosition calls ClearForNewGame only when a FEN's placement differs from this one.
std::string lastFenPlacement;
