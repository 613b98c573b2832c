// Queen mate-in-one detectors: a queen put next to a king on the edge of the board, where the
// flight squares the queen does not cover are closed by the king's own men or by the edge.
#include <cstdint>

#include "board/board.h"
#include "board/sides.h"
#include "search/search.h"

namespace {

// A square closed for the king of side Them<Us>: one of its own men, or (rank rules) off the board.
template <int Us>
inline bool Closed(int32_t square, bool edgeCounts) {
    const int8_t code = board[square];
    return Sign<Us> * code <= -2 || (edgeCounts && code == 1);
}

template <int Us>
inline bool Safe(int32_t contact) {
    return QueenContactIsSafe<Us>(contact);
}

// Candidate contact squares around a king on its own back rank, by offsets from the king: straight
// ahead, then each side square when the flight square it leaves open is closed, and the diagonal
// beyond it when a second one is. Side 2 tries the two sides in the other order.
struct RankRule {
    int32_t ahead;
    int32_t firstOpen, firstSide, firstOpen2, firstDiagonal;
    int32_t secondOpen, secondSide, secondOpen2, secondDiagonal;
};
constexpr RankRule kRankRule[3] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-10, -9, -1, +1, -11, -11, +1, -1, -9},   // side 1's queen, king on the 8th rank
    {+10, +9, +1, -1, +11, +11, -1, +1, +9},   // side 2's queen, king on the 1st rank
};

template <int Us>
inline bool FileClosed(int32_t square) {
    return Closed<Us>(square, false);
}

template <int Us>
bool RankRuleMates(int32_t k) {
    constexpr RankRule r = kRankRule[Us];
    if (Safe<Us>(k + r.ahead)) return true;
    if (Closed<Us>(k + r.firstOpen, true)) {
        if (Safe<Us>(k + r.firstSide)) return true;
        if (Closed<Us>(k + r.firstOpen2, true) && Safe<Us>(k + r.firstDiagonal)) return true;
    }
    if (Closed<Us>(k + r.secondOpen, true)) {
        if (Safe<Us>(k + r.secondSide)) return true;
        if (Closed<Us>(k + r.secondOpen2, true) && Safe<Us>(k + r.secondDiagonal)) return true;
    }
    return false;
}

template <int Us>
bool AFileRuleMates(int32_t k) {
    constexpr auto safe = Safe<Us>;
    constexpr auto closed = FileClosed<Us>;
    if (safe(k + 1)) return true;
    if (closed(k + 11)) {
        if (safe(k - 10)) return true;
        if (closed(k + 10) && safe(k - 9)) return true;
    }
    if (closed(k - 9)) {
        if (safe(k + 10)) return true;
        if (closed(k - 10) && safe(k + 11)) return true;
    }
    return false;
}

template <int Us>
bool HFileRuleMates(int32_t k) {
    constexpr auto safe = Safe<Us>;
    constexpr auto closed = FileClosed<Us>;
    if (safe(k - 1)) return true;
    if (closed(k + 9)) {
        if (safe(k - 10)) return true;
        if (closed(k + 10) && safe(k - 11)) return true;
    }
    if (closed(k - 11)) {
        if (safe(k + 10)) return true;
        if (closed(k - 10) && safe(k + 9)) return true;
    }
    return false;
}

}  // namespace

template <int Us>
bool DetectQueenMate() {
    const int32_t k = KingSquare<Them<Us>>();
    if (edgeSquare[k] != 1 || QueenList<Us>()[0] <= 0) return false;
    const bool farRank = Us == 1 ? k >= 81 : k <= 18;
    if (farRank) return RankRuleMates<Us>(k);
    if (fileOf[k] == 1) return AFileRuleMates<Us>(k);
    if (fileOf[k] == 8) return HFileRuleMates<Us>(k);
    return false;
}

template bool DetectQueenMate<1>();
template bool DetectQueenMate<2>();

bool DetectQueenMateSide1() { return DetectQueenMate<1>(); }
bool DetectQueenMateSide2() { return DetectQueenMate<2>(); }
