// The go handler: set-up, iterative deepening with aspiration windows, the stop rules, and the
// closing "bestmove" line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "board/sides.h"
#include "eval/eval.h"
#include "platform/platform.h"
#include "search/node_sides.h"
#include "search/search.h"
#include "shell/shell.h"

int32_t activeSearchMode = 0;
uint32_t searchStartTick = 0;
uint64_t nodeCount = 0;
int32_t selectiveDepth = 0;
int32_t iterationDepth = 0;
int16_t rootAlpha = 0;
int16_t rootBeta = 0;
PackedMove bestMove = -1;
PackedMove ponderMove = -1;
PackedMove firstLegalRootMove = -1;
int32_t bestMoveStableIterations = 0;
int32_t rootLegalMoveCount = 0;
int32_t rootPly = 0;
int16_t drawScore = 0;
bool firstIteration = false;

namespace {

// The iteration's result and its aspiration window's widening steps (in either direction).
int16_t rootScore = 0;
int32_t windowStep = 0;
const int16_t windowWidening[3] = {350, 1000, 11000};
// What the stop rules compare across iterations.
int16_t previousIterationScore = 0;
int16_t mateScoreDepth = 0;
PackedMove previousBestMove = 0;

// The ponder move is sent only when it is a legal reply to the best move: a row head taken from
// the transposition table can belong to another position with the same key.
template <int Us>
bool PonderMoveIsLegal(PackedMove best, PackedMove reply) {
    constexpr int Opp = Them<Us>;
    if (best <= 0 || reply <= 0) return false;
    MoveRecord record{};
    SaveNodeFields(record, 1);
    record.from = static_cast<int8_t>(best & 0xFF);
    record.to = static_cast<int8_t>((best >> 8) & 0xFF);
    record.flags = static_cast<uint8_t>((best >> 16) & 0xFF);
    record.moverIndex = static_cast<int8_t>(FindPieceIndex<Us>(record.from));
    record.victimIndex = (record.flags & kFlagCapture) ? static_cast<int8_t>(FindPieceIndex<Opp>(record.to)) : -2;
    const int32_t savedRecapture = recaptureSquare[1];
    MakeMove<Us>(record);
    historyPly += 1;
    const uint8_t savedEnPassant = enPassantByPly[historyPly];
    enPassantByPly[historyPly] = record.newEnPassantSquare;
    const bool legal =
        HasLegalMove<Opp>([&](const MoveListEntry& e) { return (e.from | e.to << 8 | e.flags << 16) == reply; });
    enPassantByPly[historyPly] = savedEnPassant;
    historyPly -= 1;
    UnmakeMove<Us>(record);
    recaptureSquare[1] = savedRecapture;
    return legal;
}

std::string FormatStatistic(uint64_t part, uint64_t whole) {
    char text[32];
    const double value = whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

void AppendCsvLine() {
    const uint64_t nodes = nodeCount + quiescenceNodeCount;
    const uint32_t elapsed = SearchClock() - searchStartTick;
    const std::string line = FormatPv() + IntToString(rootScore) + "," + Int64ToString(nodes) + "," +
                             Int64ToString(elapsed) + "," + FormatStatistic(firstMoveFailHighCount, failHighCount) +
                             "," + FormatStatistic(quiescenceNodeCount, nodes);
    std::FILE* file = std::fopen("output.csv", "a+");
    if (file == nullptr) return;
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

void SendBestMove() {
    PackedMove best = bestMove;
    PackedMove reply = ponderMove;
    // Stopped before the first root move had a score: the first legal move still beats "nothing".
    if (best == -1 && firstLegalRootMove != -1) {
        best = firstLegalRootMove;
        reply = -1;
    }
    if (reply != -1) {
        const bool legal = sideToMove == 1 ? PonderMoveIsLegal<1>(best, reply) : PonderMoveIsLegal<2>(best, reply);
        if (!legal) reply = -1;
    }
    std::string line = "bestmove " + MoveToText(best);
    if (reply != -1) line += " ponder " + MoveToText(reply);
    SendLine(line);
}

// Whether a move-time search, not pondering, has used its time. A clock search never pauses
// unpondered: its stop rules end it after depth 69, and a ponderhit during the pause finds
// ponderTimeUp set by those rules and ends it.
bool MoveTimeReached() {
    return !pondering && activeSearchMode == kSearchModeMoveTime &&
           SearchClock() - searchStartTick >= static_cast<uint32_t>(moveTimeLimit);
}

void SetWindow() {
    if (firstIteration) {
        rootAlpha = -20000;
        rootBeta = 20000;
    } else if (rootScore > kMateBand) {
        rootAlpha = static_cast<int16_t>(rootScore - 100);
        rootBeta = 20000;
    } else if (rootScore < -kMateBand) {
        rootAlpha = -20000;
        rootBeta = static_cast<int16_t>(rootScore + 100);
    } else {
        rootAlpha = static_cast<int16_t>(rootScore - 30);
        rootBeta = static_cast<int16_t>(rootScore + 30);
    }
    windowStep = 0;
}

}  // namespace

void RunSearch() {
    searchStartTick = SearchClock();
    activeSearchMode = searchMode;
    // A negative limit would read as a huge unsigned one; it acts as 0.
    if (moveTimeLimit < 0) moveTimeLimit = 0;
    if (nodeLimit < 0) nodeLimit = 0;

    RebuildPieceLists();
    SetMaterialFromLists();
    ttAge = static_cast<uint8_t>((ttAge + 1) % 16);
    ComputeHashKeys();
    ClearHistory();

    evalDebugPrint = 0;
    quiescenceNesting = 0;
    selectiveDepth = 0;
    pendingInfoLine.clear();
    elapsedMs = 0;
    nodeCount = 0;
    rootPly = historyPly;
    bestMove = ponderMove = -1;
    firstLegalRootMove = -1;
    quiescenceNodeCount = 0;
    tablebaseHits = 0;
    tbCacheMisses = 0;
    failHighCount = 0;
    firstMoveFailHighCount = 0;
    rootMoveCount = rootLegalMoveCount = 0;
    bestMoveStableIterations = 0;
    previousBestMove = 0;
    previousIterationScore = -20000;
    ponderTimeUp = false;
    side1PawnsOnFile[0] = side1PawnsOnFile[9] = 0;
    side2PawnsOnFile[0] = side2PawnsOnFile[9] = 0;
    iterationDepth = 0;
    mateScoreDepth = 0;
    firstIteration = true;
    ttClean = false;

    // "go infinite" waits for "stop"; any depth limit, 70 included, ends once depth 69 is done.
    const bool infinite = activeSearchMode == kSearchModeDepth && infiniteSearch;

    for (;;) {
        if (iterationDepth < 69) {
            iterationDepth += 1;
            if (iterationDepth > selectiveDepth) selectiveDepth = iterationDepth;
        } else {
            // The pause before depth 69 again still answers the queue at once, and ends when the
            // move time does: repeating the search could not change the move.
            for (int32_t ms = 0; ms < 100 && !stopRequested && !stopAfterIteration; ++ms) {
                if (MoveTimeReached()) {
                    stopAfterIteration = true;
                    break;
                }
                if (CommandWaiting()) ProcessCommand();
                else SleepMs(1);
            }
            if (stopRequested || stopAfterIteration) break;
        }
        SendLine("info depth " + IntToString(iterationDepth) + " seldepth " + IntToString(selectiveDepth));

        moveListTop = 0;
        pvRowIndex = -81;
        abortSearch = stopAfterIteration = ponderTimeUp = false;
        SetWindow();

        for (;;) {
            if (sideToMove == 1) {
                drawScore = static_cast<int16_t>(-contempt);
                checkerBySearchPly[1] = SquareAttackedBySide2(side1KingSquare);
                rootScore = SearchRootSide1(iterationDepth);
            } else {
                drawScore = contempt;
                checkerBySearchPly[1] = SquareAttackedBySide1(side2KingSquare);
                rootScore = SearchRootSide2(iterationDepth);
            }
            SortRootMoves();
            if (abortSearch) break;
            // A score at or beyond a bound already widened to its limit (only a "Contempt" far past
            // its advertised range makes draws score so) cannot be bracketed: searching again would
            // repeat for ever, so the score stands.
            if (windowStep >= 3 && ((rootScore >= rootBeta && rootBeta >= 20000) ||
                                    (rootScore <= rootAlpha && rootAlpha <= -20000))) {
                break;
            }
            if (rootScore >= rootBeta) {
                while (rootBeta <= rootScore) {
                    if (windowStep < 3) {
                        rootBeta = static_cast<int16_t>(rootBeta + windowWidening[windowStep]);
                        windowStep += 1;
                    } else {
                        rootBeta = 20000;
                        break;
                    }
                }
                continue;
            }
            if (rootScore > rootAlpha) break;
            if (iterationDepth > minTimeStopDepth || elapsedMs >= 100) {
                SendLine("info score cp " + IntToString(rootScore) + " upperbound");
            }
            while (rootAlpha >= rootScore) {
                if (windowStep < 3) {
                    rootAlpha = static_cast<int16_t>(rootAlpha - windowWidening[windowStep]);
                    windowStep += 1;
                } else {
                    rootAlpha = -20000;
                    break;
                }
            }
        }

        if (!pendingInfoLine.empty()) {
            SendLine(pendingInfoLine);
            pendingInfoLine.clear();
        }
        if (iterationDepth >= minTimeStopDepth || elapsedMs >= 100) {
            moveHistory[rootPly + 1] = -1;
            SendSearchStatus(0);
            SendLine("");
        }

        if (bestMove == previousBestMove) {
            bestMoveStableIterations += 1;
        } else {
            bestMoveStableIterations = 0;
        }
        previousBestMove = bestMove;

        if (activeSearchMode == kSearchModeClock) {
            if (rootLegalMoveCount == 1 && iterationDepth >= minTimeStopDepth) stopAfterIteration = true;
            if (std::abs(static_cast<int32_t>(rootScore)) > kMateBand) {
                if (rootScore == previousIterationScore) {
                    if (mateScoreDepth == 0) {
                        mateScoreDepth = static_cast<int16_t>(iterationDepth);
                    } else if (mateScoreDepth + 4 < iterationDepth) {
                        stopAfterIteration = true;
                    }
                } else {
                    mateScoreDepth = 0;
                }
            }
            if (iterationDepth > 68) stopAfterIteration = true;
        } else if (activeSearchMode == kSearchModeDepth) {
            if (iterationDepth >= depthLimit) stopAfterIteration = true;
        }
        // Depth and node searches end after the deepest iteration, or at once without a legal move,
        // instead of repeating depth 69 for ever.
        if ((activeSearchMode == kSearchModeNodes || (activeSearchMode == kSearchModeDepth && !infinite)) &&
            (iterationDepth >= 69 || rootLegalMoveCount == 0)) {
            stopAfterIteration = true;
        }
        if (IsTimeUp(2.0f)) stopAfterIteration = true;
        if (pondering && stopAfterIteration) {
            ponderTimeUp = true;
            stopAfterIteration = false;
        }

        previousIterationScore = rootScore;
        firstIteration = false;
        if (stopAfterIteration || stopRequested) break;
    }

    if (fileInputActive) AppendCsvLine();
    SendBestMove();
}
