// Search: the go handler, iterative deepening and time control; the root, main and quiescence
// searches of each side to move; the queen mate-in-one detectors; the two transposition tables,
// the killers and the history bonuses; the principal variation and the search output.
#pragma once
#include <cstdint>
#include <string>

#include "board/board.h"
#include "tablebase/probe.h"

// =====================================================================================
// Tables, killers, history, principal variation, output, time control, queen mates and
// quiescence
// =====================================================================================

// ---- Transposition tables ----
struct TtEntry {
    uint32_t checkWord;  // high 32 bits of the salted key; 0 after clearing
    int32_t move;        // row head of the storing node; -1 without a best move
    int16_t score;       // mate scores relative to the node
    uint8_t flags;       // bits 0-3 ttAge, 0x10/0x20 hints, bits 6-7 the bound
    int8_t depth;        // 99 tablebase result, -99 empty or invalidated
};
static_assert(sizeof(TtEntry) == 12, "TtEntry is 12 bytes");

constexpr uint8_t boundExact = 0x00;
constexpr uint8_t boundLower = 0x40;  // failed high: the score is a lower bound
constexpr uint8_t boundUpper = 0x80;  // failed low: the score is an upper bound
constexpr uint8_t boundMask = 0xC0;
constexpr uint8_t hintMateThreat = 0x10;
constexpr uint8_t hintSingleReply = 0x20;

extern TtEntry* side1TranspositionTable;  // positions with side 1 to move
extern TtEntry* side2TranspositionTable;  // positions with side 2 to move
// One byte per slot beside each table: the low seven bits of the slot's check word, and the top
// bit set whenever its entry is two plies deep or more (an invalidation may leave it set, which
// costs only a slower store). The tags are a twelfth of the table's size and mostly stay in cache:
// a probe reads its tag first, so most misses are known without waiting for the entry's own line
// from memory, and a store into a slot that holds neither a deep entry nor its own position
// writes the entry without reading it.
extern uint8_t* side1TtTags;
extern uint8_t* side2TtTags;
extern uint32_t ttEntryCount;             // per table, a power of two
extern uint32_t ttIndexMask;
extern uint8_t ttAge;                     // search generation 0..15
extern bool ttClean;

template <int Us>
inline TtEntry* TranspositionTable() {
    return Us == 1 ? side1TranspositionTable : side2TranspositionTable;
}
template <int Us>
inline uint8_t* TtTags() {
    return Us == 1 ? side1TtTags : side2TtTags;
}

constexpr uint8_t ttCheckTag = 0x7F;  // the check word's bits in a tag
constexpr uint8_t ttDeepTag = 0x80;
// The tag of an entry with this check word and depth.
inline uint8_t TtTag(uint32_t check, int8_t depth) {
    return static_cast<uint8_t>((check & ttCheckTag) | (depth >= 2 ? ttDeepTag : 0));
}

// The entry in side Us's table that holds the position of the salted `key`, or nullptr.
template <int Us>
inline TtEntry* FindTtEntry(uint64_t key) {
    const uint32_t slot = static_cast<uint32_t>(key) & ttIndexMask;
    const uint32_t check = static_cast<uint32_t>(key >> 32);
    if (((TtTags<Us>()[slot] ^ check) & ttCheckTag) != 0) return nullptr;
    TtEntry& entry = TranspositionTable<Us>()[slot];
    return entry.checkWord == check ? &entry : nullptr;
}

// Starts loading what a probe of the salted `key` in side Us's table reads: the tag and the entry.
template <int Us>
inline void PrefetchTtSlot(uint64_t key) {
    const uint32_t slot = static_cast<uint32_t>(key) & ttIndexMask;
    __builtin_prefetch(&TtTags<Us>()[slot]);
    __builtin_prefetch(&TranspositionTable<Us>()[slot]);
}

// Key of the current position salted with its en-passant square (enPassantByPly[historyPly - 1]).
inline uint64_t SaltedKey() { return hashKey + zobristKeys[940 + enPassantByPly[historyPly - 1]]; }

// Starts loading the entry that a child node with side Us to move will probe, right after the
// make (hashKey already the child's, `epSquare` the make's new en-passant square); the probe comes
// a few hundred instructions later and would otherwise wait for memory.
template <int Us>
inline void PrefetchTtEntry(uint8_t epSquare) {
    PrefetchTtSlot<Us>(hashKey + zobristKeys[940 + epSquare]);
}

// The store rule of the tables (replacement, move kept for the same position, mate scores made
// node-relative); every bound goes through it. The row head pvTable[pvRowIndex] is the move.
template <int Us>
void StoreTt(int8_t depth, int16_t score, uint8_t flags, int32_t ply);
void StoreTtSide1(int8_t depth, int16_t score, uint8_t flags, int32_t ply);
void StoreTtSide2(int8_t depth, int16_t score, uint8_t flags, int32_t ply);

// Scores beyond this band, either way, are mate scores (being mated at ply p scores p - 10000);
// they are made node-relative in the tables and shown as moves to mate.
constexpr int16_t kMateBand = 9600;

// Score of an entry seen from the probing node: mate scores back to root-relative.
inline int16_t TtScoreFromEntry(int16_t stored, int32_t ply) {
    if (stored > kMateBand) return static_cast<int16_t>(stored - ply);
    if (stored < -kMateBand) return static_cast<int16_t>(stored + ply);
    return stored;
}

// Entries per table for a "Hash" value in megabytes (both tables together): the value is brought
// into 1..2048 first and the bytes are computed in 64 bits.
uint32_t TtEntriesForHashMegabytes(int64_t megabytes);
// Releases both tables and allocates both anew with `entries` entries each, side 1's first.
// Returns false when that size could not be had; the tables are then kept working at the largest
// halved size that fits (ttEntryCount tells which). The tables are left uncleared.
bool AllocateTranspositionTables(uint32_t entries);
void ReleaseTranspositionTables();
// Every entry: check word 0, depth -99; only while the tables are not known to be clean.
void ClearTranspositionTables();
// The same clear regardless of ttClean (a freshly allocated table holds garbage).
void ForceClearTranspositionTables();

// ---- Killers and history ----
extern uint8_t killerFromSquare[81];
extern uint8_t killerToSquare[81];
extern uint8_t killerFlags[81];
extern uint32_t historyBonus[80];  // d x d

void InitHistoryBonus();
void ClearKillers();
void ClearHistory();
void ClearForNewGame();
// A history entry raised by a bonus, saturating at INT32_MAX instead of overflowing.
inline int32_t SaturatedHistory(int32_t entry, uint32_t bonus) {
    const int64_t raised = static_cast<int64_t>(entry) + bonus;
    return raised > INT32_MAX ? INT32_MAX : static_cast<int32_t>(raised);
}
// value >> bits for any bits >= 0; 0 once the shift reaches the width (a plain shift is undefined).
inline uint64_t ShiftRight64(uint64_t value, int32_t bits) { return bits >= 64 ? 0 : value >> bits; }

// Full pseudo-legality test of a hash move or a killer (from, to and flags bytes of a PackedMove)
// for side Us in the current position: the mover and its path, the capture and its victim, en
// passant, castling conditions, promotion. Anything the generators could produce here passes.
template <int Us>
bool MoveIsPseudoLegal(int32_t from, int32_t to, uint8_t flags);
bool MoveIsPseudoLegalSide1(PackedMove move);
bool MoveIsPseudoLegalSide2(PackedMove move);

// ---- Principal variation and search output ----
constexpr int32_t kPvTableSize = 6400;
extern PackedMove pvTable[kPvTableSize];  // rows of 81, row of ply p at 81 x (p - 1)
extern int32_t pvRowIndex;                // -81 before the root
// Mate-distance bounds of a node at `ply`: no line from here mates sooner than 9999 - ply, and
// none is mated sooner than ply - 10000 in check (ply - 9998 otherwise). Narrows the window, or
// ends the node when the window closes: then true, `result` holds its score and the node's row is
// left empty.
inline bool MateDistanceCutoff(int16_t& alpha, int16_t& beta, int32_t ply, bool inCheck, int16_t& result) {
    const int16_t top = static_cast<int16_t>(9999 - ply);
    if (top < beta) {
        if (top <= alpha) {
            pvTable[pvRowIndex + 81] = -1;
            result = top;
            return true;
        }
        beta = top;
    }
    const int16_t low = static_cast<int16_t>(inCheck ? ply - 10000 : ply - 9998);
    if (low > alpha) {
        if (low >= beta) {
            pvTable[pvRowIndex + 81] = -1;
            result = low;
            return true;
        }
        alpha = low;
    }
    return false;
}
extern std::string pendingInfoLine;
extern uint32_t lastStatusSentTick;
extern uint32_t elapsedMs;

void UpdatePv();
void SendSearchStatus(int32_t moveNumber);
void SendPv(int16_t score, bool lowerBound);
std::string FormatPv();

// ---- Time control ----
// The millisecond clock of the search (GetTickCount32 by default); tests put their own here.
using TimeSource = uint32_t (*)();
extern TimeSource timeSource;
inline uint32_t SearchClock() { return timeSource(); }
bool IsTimeUp(float factor);
// The searches' shared response to a used-up budget: abort, or while pondering only note it.
void StopWhenTimeUp(float factor);

// ---- Queen mate-in-one detectors ----
template <int Us>
bool DetectQueenMate();
bool DetectQueenMateSide1();
bool DetectQueenMateSide2();

// ---- Quiescence search ----
extern int32_t quiescenceNesting;
extern uint64_t quiescenceNodeCount;

template <int Us>
int16_t Quiesce(int16_t alpha, int16_t beta, int32_t ply);
int16_t QuiesceSide1(int16_t alpha, int16_t beta, int32_t ply);
int16_t QuiesceSide2(int16_t alpha, int16_t beta, int32_t ply);

// =====================================================================================
// Go handler, iterative deepening, root and main search
// =====================================================================================
// ---- Go handler, root search and main search ----
// Search control owned by the go handler (the command processor's go globals are in shell.h).
extern int32_t activeSearchMode;
extern uint32_t searchStartTick;
extern uint64_t nodeCount;  // root and main-search nodes
extern int32_t selectiveDepth;
extern int32_t iterationDepth;
extern int16_t rootAlpha, rootBeta;
extern PackedMove bestMove, ponderMove;
extern PackedMove firstLegalRootMove;  // sent when a stop comes before any root move has a score
extern int32_t bestMoveStableIterations;
extern int32_t rootLegalMoveCount;
extern int32_t rootPly;      // historyPly at GO; moveHistory[rootPly + 1] is the root move searched
extern int16_t drawScore;    // side 1's view
extern bool firstIteration;
// The two "-FILE" statistics: cut-offs by the first move among all main-search cut-offs.
extern uint64_t failHighCount, firstMoveFailHighCount;

constexpr int32_t kRootMoveListSize = 1024;
extern MoveListEntry rootMoveList[kRootMoveListSize];
extern float rootMoveKeys[kRootMoveListSize];
extern int32_t rootMoveCount;

void RunSearch();
int16_t SearchRootSide1(int32_t depth);
int16_t SearchRootSide2(int32_t depth);
void SortRootMoves();
int16_t SearchSide1(int16_t alpha, int16_t beta, int32_t depth, int32_t ply, int32_t nodeType, uint8_t allowTtAndNull);
int16_t SearchSide2(int16_t alpha, int16_t beta, int32_t depth, int32_t ply, int32_t nodeType, uint8_t allowTtAndNull);
// Repetition of the position with the same side to move, 100 reversible plies, or a material draw,
// after side Us's move with these flags has been made and pushed at historyPly.
template <int Us> bool IsDrawAfterMove(uint8_t flags);


