// Root search: every legal move of the root position for one iteration, in the order of the
// previous iteration's results.
#include <cstdint>

#include "board/board.h"
#include "board/sides.h"
#include "search/node_sides.h"
#include "search/search.h"
#include "shell/shell.h"

// Searches the root position's legal moves for one iteration and orders them for the next. The
// first iteration generates the moves into rootMoveList and keys them by score; later ones replay
// that list and update the keys by index. SortRootMoves then reorders list and keys together, so
// it has to run between iterations, not during one. The window comes in through rootAlpha and
// rootBeta, and the best line goes out through bestMove, ponderMove and pvTable.
MoveListEntry rootMoveList[kRootMoveListSize];
float rootMoveKeys[kRootMoveListSize];
int32_t rootMoveCount = 0;

namespace {

// The window is negated and swapped for the opponent, so (30, 80) becomes (-80, -30), and the
// result is negated back. A depth of 1 drops straight into quiescence; a depth of 2 enters the
// main search with 1 left.
template <int Us>
int16_t RootChild(int16_t alpha, int16_t beta, int32_t d, int32_t nodeType) {
    if (d < 2) return static_cast<int16_t>(-QuiesceNode<Them<Us>>(-beta, -alpha, 2));
    return static_cast<int16_t>(-SearchNode<Them<Us>>(-beta, -alpha, d - 1, 2, nodeType, 1));
}

}  // namespace

template <int Us>
int16_t SearchRoot(int32_t depth) {
    constexpr int Opp = Them<Us>;
    const int16_t ownDraw = Us == 1 ? drawScore : static_cast<int16_t>(-drawScore);
    int16_t alpha = rootAlpha;
    int16_t beta = rootBeta;
    const int16_t betaAtEntry = beta;
    int16_t best = -20000;

    if (!abortSearch && CommandWaiting()) ProcessCommand();
    AssertPositionInStep(kCheckAll, "at the search root");

    nodeCount += 1;
    // Empties this node's own row before stepping onto it: pvRowIndex goes from -81 to 0, which is
    // why the best line is read from pvTable[0] and pvTable[1].
    pvTable[pvRowIndex + 81] = -1;
    pvRowIndex += 81;
    historyPly += 1;
    const int32_t first = moveListTop;
    MoveRecord record;
    SaveNodeFields(record, 1);
    const int32_t checker = checkerBySearchPly[1];
    GenerateAllMoves<Us>(checker);
    int32_t generated = moveListTop - first;
    if (generated > kRootMoveListSize) {
        generated = kRootMoveListSize;
        moveListTop = first + generated;
    }
    if (firstIteration) {
        rootMoveCount = generated;
        for (int32_t i = 0; i < generated; ++i) {
            rootMoveList[i] = moveList[first + i];
            rootMoveList[i].score = -20000;
            // Keys of moves that prove illegal are never written by the search; starting them low
            // keeps such moves last and the order independent of earlier searches.
            rootMoveKeys[i] = -20000.0f;
        }
    } else {
        for (int32_t i = 0; i < generated; ++i) moveList[first + i] = rootMoveList[i];
    }

    int32_t legalCount = 0;
    bool left = false;
    for (int32_t i = first; i < moveListTop; ++i) {
        MoveListEntry& e = moveList[i];
        // The slot found now stays with the entry for later stages.
        if (e.victimIndex == -1) e.victimIndex = static_cast<int8_t>(FindPieceIndex<Opp>(e.to));
        LoadMoveFields<Us>(record, e);
        MakeMove<Us>(record);
        if (LeavesKingAttacked<Us>(record.from, record.flags, record.movedPiece, checker)) {
            UnmakeMove<Us>(record);
            continue;
        }
        ++legalCount;
        const PackedMove move = e.from | e.to << 8 | e.flags << 16;
        if (legalCount == 1 && firstIteration) firstLegalRootMove = move;
        moveHistory[historyPly] = move;
        keyHistory[historyPly] = static_cast<uint32_t>(hashKey);
        enPassantByPly[historyPly] = record.newEnPassantSquare;
        SendSearchStatus(legalCount);

        int16_t s;
        if (IsDrawAfterMove<Us>(e.flags)) {
            s = ownDraw;
            // No child runs to reset its row, so a line left there by an earlier move has to be
            // emptied here.
            pvTable[pvRowIndex + 81] = -1;
        } else {
            const int32_t givesCheck = attacks::CheckerAfterMove<Us>(e.from, e.to, e.flags, record.movedPiece);
            checkerBySearchPly[2] = givesCheck;
            const int32_t d = depth + (givesCheck != 0 ? 1 : 0);
            if (firstIteration) {
                // Using the root window for every move, not the raised alpha, gives each a score
                // to sort by instead of a bound against the best so far.
                s = RootChild<Us>(rootAlpha, rootBeta, d, 0);
            } else if (legalCount == 1) {
                s = RootChild<Us>(alpha, beta, d, 0);
            } else {
                // A window one point wide only asks whether the move beats alpha. With (30, 80), a
                // result of 45 is searched again with the full window, while 20 or 90 already
                // settles it.
                s = RootChild<Us>(alpha, static_cast<int16_t>(alpha + 1), d, 1);
                if (alpha < s && s < beta) s = RootChild<Us>(alpha, beta, d, 0);
            }
        }
        UnmakeMove<Us>(record);
        // The score of an interrupted child is unreliable, so it reaches neither the keys nor the
        // best line.
        if (abortSearch) {
            left = true;
            break;
        }

        const int32_t index = i - first;
        // The fraction lets the earlier move win a tie: a score of 25 gives 25.099 at index 0 and
        // 25.096 at index 3.
        const float key = static_cast<float>(s + (99 - index) / 1000.0);
        if (firstIteration || (s > alpha && s < beta)) {
            rootMoveKeys[index] = key;
        } else if (s >= beta) {
            // Here the score is a lower bound and may only raise the key; in the branch below it
            // is an upper bound and may only lower it. An upper bound of 25 pulls a key of 40.099
            // down but leaves -15 alone.
            if (rootMoveKeys[index] < s) rootMoveKeys[index] = key;
        } else if (s < rootMoveKeys[index]) {
            rootMoveKeys[index] = key;
        }

        if (s > best) best = s;
        if (s > alpha) {
            UpdatePv();
            bestMove = pvTable[0];
            ponderMove = pvTable[1];
            if (s >= beta) {
                SendPv(betaAtEntry, true);
                left = true;
                break;
            }
            SendPv(s, false);
            alpha = s;
        }
        StopWhenTimeUp(1.0f);
    }

    if (!left && legalCount == 0) {
        // Without a legal move the side is mated if in check, at ply 1 and so 1 - 10000, and
        // otherwise has a draw.
        const int16_t value = checker != 0 ? static_cast<int16_t>(-9999) : ownDraw;
        if (value > best) best = value;
        pvTable[pvRowIndex] = -1;
    }

    pvRowIndex -= 81;
    rootLegalMoveCount = legalCount;
    historyPly -= 1;
    moveListTop = first;
    return best;
}

int16_t SearchRootSide1(int32_t depth) { return SearchRoot<1>(depth); }
int16_t SearchRootSide2(int32_t depth) { return SearchRoot<2>(depth); }

// Selection sort, highest key first; the strict comparison keeps equal keys in their present
// order. The static buffers make it unfit for overlapping calls.
void SortRootMoves() {
    static MoveListEntry scratch[kRootMoveListSize];
    static float scratchKeys[kRootMoveListSize];
    static bool taken[kRootMoveListSize];
    const int32_t n = rootMoveCount;
    for (int32_t i = 0; i < n; ++i) taken[i] = false;
    for (int32_t out = 0; out < n; ++out) {
        int32_t picked = -1;
        float bestKey = -32000.0f;
        for (int32_t i = 0; i < n; ++i) {
            if (!taken[i] && rootMoveKeys[i] > bestKey) {
                bestKey = rootMoveKeys[i];
                picked = i;
            }
        }
        // Keys never fall to -32000 (scores stay above -20001), so this only guards the walk.
        if (picked < 0) {
            for (picked = 0; taken[picked]; ++picked) {
            }
        }
        scratch[out] = rootMoveList[picked];
        scratchKeys[out] = rootMoveKeys[picked];
        taken[picked] = true;
    }
    for (int32_t i = 0; i < n; ++i) {
        rootMoveList[i] = scratch[i];
        rootMoveKeys[i] = scratchKeys[i];
    }
}
