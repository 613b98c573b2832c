// Quiescence search: stand pat or captures and promotions; every evasion when in check.
#include <cstdint>
#include <cstdlib>

#include "board/attacks_impl.h"
#include "board/board.h"
#include "board/sides.h"
#include "eval/eval.h"
#include "search/child_key.h"
#include "search/search.h"
#include "shell/shell.h"

// Resolves captures and promotions, or all evasions when in check, until a position can be scored,
// and returns that score from the mover's view. Each node calls the other side's instance with the
// window negated and swapped. The nodes share global stacks for moves, history and PV rows, which
// a node advances on entry and puts back at the leave label. The parent must store the child's
// check code for ply + 1 before the call, since the child reads it first.
int32_t quiescenceNesting = 0;
uint64_t quiescenceNodeCount = 0;

namespace {

template <int Us>
inline int16_t StandPatValue(int16_t alpha, int16_t beta) {
    if constexpr (Us == 1) return StandPatValueSide1(alpha, beta);
    else return StandPatValueSide2(alpha, beta);
}

// Whether the move checks the opponent's king, decided on the board before the move: directly by
// the mover as it stands on the to square, or by a line that the move uncovers.
template <int Us>
bool GivesCheckBeforeMove(int32_t from, int32_t to) {
    constexpr int Sg = Sign<Us>;
    const int32_t king = KingSquare<Them<Us>>();
    const int8_t mover = board[from];
    switch (Sg * mover) {
        case 2:
            // A side 1 pawn attacks the squares at +9 and +11, a side 2 pawn those at -9 and -11.
            if (to + Sg * 9 == king || to + Sg * 11 == king) return true;
            break;
        case 3:
            if (knightDelta[to][king] != 0) return true;
            break;
        case 4:
        case 5:
        case 6: {
            const int8_t direction = Sg * mover == 4   ? bishopDirection[to][king]
                                     : Sg * mover == 5 ? rookDirection[to][king]
                                                       : queenDirection[to][king];
            if (direction != 0) {
                // Walks from the to square towards the king; the loop also stops on the king
                // itself, so reaching it means nothing stands between.
                int32_t s = to + direction;
                while (s != king && board[s] == 0) s += direction;
                if (s == king) return true;
            }
            break;
        }
        default:
            break;
    }

    // A discovered check needs the mover to leave a line through the king. Zero means that the
    // from square shares no rank, file or diagonal with it.
    const int8_t line = queenDirection[king][from];
    if (line == 0) return false;
    const int8_t onTo = board[to];
    // The move is played on the board array alone, so that a mover staying on the line still
    // blocks it. Both squares must be restored before any return below. The scan needs no bounds
    // test because off-board squares hold 1, which is not empty.
    board[from] = 0;
    board[to] = mover;
    int32_t s = king + line;
    while (board[s] == 0) s += line;
    const int8_t found = board[s];
    board[to] = onTo;
    board[from] = mover;
    // Steps of 1 and 10 run along ranks and files, where a rook checks; the others are diagonals,
    // where a bishop does. A queen checks on both.
    const bool straight = line == 1 || line == -1 || line == 10 || line == -10;
    if (found == Sg * 6) return true;
    return straight ? found == Sg * 5 : found == Sg * 4;
}

inline int32_t PromotionGain(uint8_t flags) {
    if (flags & kFlagPromoteQueen) return 875;
    if (flags & kFlagPromoteRook) return 400;
    if (flags & kFlagPromoteBishop) return 225;
    if (flags & kFlagPromoteKnight) return 224;
    return 0;
}

// A bare king on the edge, not in check, whose every neighbour is off the board or attacked.
template <int Us>
bool BareKingIsStalemated() {
    static constexpr int32_t kSteps[8] = {11, 10, 9, 1, -1, -9, -10, -11};
    const int32_t king = KingSquare<Us>();
    // With no other men of its own, the king's neighbours are empty or hold enemy men, so the
    // attack test alone decides whether it can step there.
    if (MaterialPieces<Us>() != 0 || MaterialPawns<Us>() != 0 || edgeSquare[king] != 1) return false;
    for (int32_t step : kSteps) {
        const int32_t n = king + step;
        if (board[n] != 1 && SquareAttackedBy<Them<Us>>(n) == 0) return false;
    }
    return true;
}

}  // namespace

// Returns a score that may lie outside the window. After an abort the value is meaningless, and
// the caller must test abortSearch before using it.
template <int Us>
int16_t Quiesce(int16_t alpha, int16_t beta, int32_t ply) {
    constexpr int Opp = Them<Us>;
    // drawScore is kept from side 1's view, so side 2 negates it.
    const int16_t ownDraw = Us == 1 ? drawScore : static_cast<int16_t>(-drawScore);
    // The unchanged alpha is needed later to recognise a null window and to choose between an
    // exact and an upper bound.
    const int16_t alphaArgument = alpha;
    const int32_t checker = checkerBySearchPly[ply];

    // 1-4: the early exits leave an empty row where this node's row would have been.
    int16_t mateDistanceScore;
    if (MateDistanceCutoff(alpha, beta, ply, checker != 0, mateDistanceScore)) return mateDistanceScore;
    if (DetectQueenMate<Us>()) {
        pvTable[pvRowIndex + 81] = -1;
        // Equals what the parent of a mated child gets: at ply 4 this is 9995, and a child mated
        // at ply 5 returns 5 - 10000 = -9995.
        return static_cast<int16_t>(9999 - ply);
    }
    if (checker == 0 && BareKingIsStalemated<Us>()) {
        pvTable[pvRowIndex + 81] = -1;
        return ownDraw;
    }
    // Ends the recursion however long the checks and captures go on.
    if (ply >= 78) {
        pvTable[pvRowIndex + 81] = -1;
        return beta;
    }

    // 5. Node entry.
    quiescenceNesting += 1;
    quiescenceNodeCount += 1;
    historyPly += 1;
    if (ply > selectiveDepth) selectiveDepth = ply;
    pvRowIndex += 81;
    pvTable[pvRowIndex] = -1;
    // The move list is one shared stack: this node's moves start here, and its children put theirs
    // above them.
    const int32_t first = moveListTop;

    // Starts below any mate score. The locals are declared ahead of the first goto because C++
    // forbids a jump past an initialised declaration.
    int16_t best = -20000;
    int16_t standPat = 0;
    int32_t legalMoves = 0;
    int32_t hashFrom = -1;
    int32_t hashTo = -1;
    int32_t hashFlags = -1;
    MoveRecord record;

    // One main-search node can have millions of capture nodes below it, so they too answer the
    // queue and test the limits, at the main search's rhythm.
    if (!abortSearch && CommandWaiting()) ProcessCommand();
    if ((quiescenceNodeCount & 127) == 0) StopWhenTimeUp(0.2f);
    if (abortSearch) goto leave;

    // 6. Probe.
    if (useTranspositionTableInQuiescence) {
        if (TtEntry* const found = FindTtEntry<Us>(SaltedKey())) {
            TtEntry& entry = *found;
            const int16_t score = TtScoreFromEntry(entry.score, ply);
            const uint8_t bound = entry.flags & boundMask;
            // An inexact bound helps only on its own side of the window: with alpha 20 and beta
            // 50, an upper bound of 15 returns at once, but a lower bound of 40 does not. The
            // entry's depth is not compared.
            if (bound == boundExact || (bound == boundUpper && score <= alpha) ||
                (bound == boundLower && score >= beta)) {
                best = score;
                goto leave;
            }
            entry.depth = -99;
            // Unpacks the same layout that the move loop packs: from in the low byte, then to,
            // then flags.
            if (entry.move > 0) {
                hashFrom = entry.move & 0xFF;
                hashTo = (entry.move >> 8) & 0xFF;
                hashFlags = (entry.move >> 16) & 0xFF;
            }
        }
    }

    // 7-8. Stand pat, unless in check.
    if (checker == 0) {
        // The mover may decline all captures, so the static value is a floor for the score. In
        // check it has no such choice, and the evasions must be searched.
        standPat = StandPatValue<Us>(alpha, beta);
        best = standPat;
        if (standPat > alpha) {
            alpha = standPat;
            if (standPat >= beta) {
                StoreTt<Us>(0, standPat, boundLower, ply);
                goto leave;
            }
        }
        // Quiet moves are not generated here, so finding no legal capture must not be taken for
        // mate at the end.
        legalMoves = 1;
    }

    SaveNodeFields(record, ply);

    // 9. Generation.
    if (checker == 0) {
        GenerateCaptures<Us>();
    } else {
        GenerateCaptureEvasions<Us>(checker & 255);
        GenerateQuietEvasions<Us>(checker);
        for (int32_t i = first; i < moveListTop; ++i) {
            // Zero places quiet evasions ahead of losing captures, whose scores are negative, and
            // behind winning ones.
            if (!(moveList[i].flags & kFlagCapture)) moveList[i].score = 0;
        }
    }

    // The hash move outranks every exchange score.
    if (hashFrom >= 0) {
        for (int32_t i = first; i < moveListTop; ++i) {
            MoveListEntry& e = moveList[i];
            // The stored move is only rescored, never added, so one that was not generated in this
            // position has no effect.
            if (e.from == hashFrom && e.to == hashTo && e.flags == hashFlags) e.score = INT32_MAX;
        }
    }

    // 10. Move loop.
    for (int32_t cursor = first; cursor < moveListTop; ++cursor) {
        // Sorting one place at a time saves work when an early move causes a cutoff.
        const int32_t picked = PickBest(cursor, moveListTop);
        if (picked != cursor) {
            const MoveListEntry swapped = moveList[cursor];
            moveList[cursor] = moveList[picked];
            moveList[picked] = swapped;
        }
        MoveListEntry& e = moveList[cursor];
        const int32_t from = e.from;
        const int32_t to = e.to;
        const uint8_t flags = e.flags;

        // Late losing captures are not worth the nodes deep in the quiescence tree.
        if (quiescenceNesting > 2 && checker == 0 && e.score < -9) break;

        // In a null window, a capture that cannot reach alpha even with a margin of 150 is skipped
        // unless it checks. With a stand pat of 100 and a gain of 100 the estimate is 350, so it
        // is dropped when alpha is 400. On en passant the to square holds the captured pawn, so
        // its value is found there too.
        if (checker == 0 && beta == alphaArgument + 1) {
            const int32_t gain = pieceValue[std::abs(board[to])] + PromotionGain(flags);
            const int32_t optimistic = standPat + gain + 150;
            if (optimistic < alpha && !GivesCheckBeforeMove<Us>(from, to)) {
                best = static_cast<int16_t>(optimistic);
                continue;
            }
        }

        // The child's entry is fetched before the make as well as after it: measured, the two
        // together wait less at the child's probe than either alone.
        if (const uint64_t earlyKey = ChildKeyBeforeMake<Us>(from, to, flags); earlyKey != 0) {
            PrefetchTtEntryForKey<Opp>(earlyKey);
        }
        // The index is looked up only for moves that get this far, and before the make, while the
        // victim still stands on the to square.
        if (e.victimIndex == -1) e.victimIndex = static_cast<int8_t>(FindPieceIndex<Opp>(to));
        record.from = e.from;
        record.to = e.to;
        record.flags = flags;
        record.moverIndex = e.moverIndex;
        record.victimIndex = e.victimIndex;
        MakeQuiescenceMove<Us>(record);
        // The child stores even when it does not probe.
        PrefetchTtEntry<Opp>(record.newEnPassantSquare);
        if (record.savedPawnHashKey != pawnHashKey) PrefetchPawnEntry();
        // Generated moves may leave the own king attacked. Such a move is taken back without being
        // counted, so a node in check with nothing else is scored as mate.
        if (attacks::KingAttackedAfterMove<Us>(from, flags, record.movedPiece, checker)) {
            UnmakeQuiescenceMove<Us>(record);
            continue;
        }
        legalMoves += 1;
        checkerBySearchPly[ply + 1] = attacks::CheckerAfterMove<Us>(from, to, flags, record.movedPiece);
        // From 35 to 46 without flags packs as 35 + 46 * 256 = 11811.
        const PackedMove move = from | to << 8 | flags << 16;
        moveHistory[historyPly] = move;
        // Stored at this node's history ply; the child raises historyPly on entry and finds the
        // square at historyPly - 1.
        enPassantByPly[historyPly] = record.newEnPassantSquare;

        const int16_t score = IsMaterialDraw()
                                  ? ownDraw
                                  : static_cast<int16_t>(-Quiesce<Opp>(static_cast<int16_t>(-beta),
                                                                       static_cast<int16_t>(-alpha), ply + 1));
        // The move is taken back before the abort test, so the board is restored on that path as
        // well.
        UnmakeQuiescenceMove<Us>(record);
        if (abortSearch) goto leave;
        if (score > best) best = score;
        if (score > alpha) {
            // The row keeps this one move and not the child's continuation, so a printed variation
            // ends with the first quiescence move.
            pvTable[pvRowIndex] = move;
            pvTable[pvRowIndex + 1] = -1;
            alpha = score;
            if (score >= beta) {
                StoreTt<Us>(0, score, boundLower, ply);
                goto leave;
            }
        }
    }

    // 11-12. Mated, or the node's bound.
    if (legalMoves == 0) {
        // Reached only in check. Adding the ply makes a later mate less bad than an earlier one.
        best = static_cast<int16_t>(ply - 10000);
    } else if (alpha != alphaArgument) {
        // Alpha may have been raised by a move or by stand pat alone; either way the value lies
        // inside the window.
        StoreTt<Us>(0, alpha, boundExact, ply);
    } else {
        StoreTt<Us>(0, best, boundUpper, ply);
    }

leave:
    // Undoes the node entry; resetting the list top drops this node's moves.
    pvRowIndex -= 81;
    quiescenceNesting -= 1;
    moveListTop = first;
    historyPly -= 1;
    return best;
}

// The template body is visible only in this file, so both sides are instantiated here.
template int16_t Quiesce<1>(int16_t, int16_t, int32_t);
template int16_t Quiesce<2>(int16_t, int16_t, int32_t);

int16_t QuiesceSide1(int16_t alpha, int16_t beta, int32_t ply) { return Quiesce<1>(alpha, beta, ply); }
int16_t QuiesceSide2(int16_t alpha, int16_t beta, int32_t ply) { return Quiesce<2>(alpha, beta, ply); }
