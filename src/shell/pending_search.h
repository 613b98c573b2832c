// TEMPORARY until src/search/search.h lands: weak declarations of the search interface that the
// shell calls, so the engine links and runs without it. Each use tests the symbol first.
// Remove this file and include "search/search.h" instead once it exists.
#pragma once
#include <cstdint>

void RunSearch() __attribute__((weak));
void ClearForNewGame() __attribute__((weak));
void ClearTranspositionTables() __attribute__((weak));
void ClearKillers() __attribute__((weak));
void ClearHistory() __attribute__((weak));
