// The tablebase side of the main search's gate until tablebase probing exists: no table is ever
// registered (tbLargestClass stays 0), so the gate stays shut and the probe never hits.
#include "search/search.h"

uint64_t tablebaseHits = 0;
uint64_t tbCacheMisses = 0;
uint8_t tbNoDisk = 0;

int32_t ProbeTablebase(int32_t, int16_t*, int32_t, int32_t) { return 0; }
