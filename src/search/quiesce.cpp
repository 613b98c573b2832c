// Quiescence search.
#include <cstdint>

#include "board/board.h"
#include "board/sides.h"
#include "eval/eval.h"
#include "search/search.h"

int32_t quiescenceNesting = 0;
uint64_t quiescenceNodeCount = 0;

template <int Us>
int16_t Quiesce(int16_t alpha, int16_t beta, int32_t ply) {
    (void)alpha;
    (void)beta;
    (void)ply;
    return 0;
}

template int16_t Quiesce<1>(int16_t, int16_t, int32_t);
template int16_t Quiesce<2>(int16_t, int16_t, int32_t);

int16_t QuiesceSide1(int16_t alpha, int16_t beta, int32_t ply) { return Quiesce<1>(alpha, beta, ply); }
int16_t QuiesceSide2(int16_t alpha, int16_t beta, int32_t ply) { return Quiesce<2>(alpha, beta, ply); }
