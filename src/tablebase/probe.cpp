// The probe of the main search: the board's men as square arrays, the table of their material,
// the position's index and its value turned into a score counted from the root.
#include "tablebase/tablebase.h"

uint64_t tablebaseHits = 0;

int32_t ProbeTablebase(int32_t, int16_t*, int32_t, int32_t) { return 0; }
