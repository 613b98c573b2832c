// What the search calls of the tablebases: the probe, the cache reset of a new game, and the
// counters and disk throttle of one search. The rest of the tablebase code is its own.
#pragma once
#include <cstdint>

extern uint64_t tablebaseHits;
extern uint64_t tbCacheMisses;  // blocks loaded since the start of the search
extern uint8_t tbNoDisk;        // set by the search: a miss of more than four men reads nothing

// side 0: White to move; epMailbox the en-passant target on the 10x10 board, 0 for none.
// Returns 1 with the score from the side to move's view, or 0 for no result.
int32_t ProbeTablebase(int32_t side, int16_t* score, int32_t ply, int32_t epMailbox);

// Forgets every cached block and closes the open table files (a new game, a new placement).
void ResetTablebaseCache();
