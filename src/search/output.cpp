// The principal-variation table and the search's "info" lines.
#include <cstdint>
#include <string>

#include "board/board.h"
#include "search/search.h"
#include "shell/shell.h"

// Keeps the principal variation as rows of 81 moves in one flat array and turns row 0 into the
// text of the "info" lines. The row index starts at -81, so the first node that adds 81 on entry
// lands on row 0. A row ends at a negative entry, and UpdatePv lifts a child's finished row into
// its parent's. The status and PV senders share the time of the last status line, which the PV
// sender resets.
PackedMove pvTable[kPvTableSize];
int32_t pvRowIndex = -81;
std::string pendingInfoLine;
uint32_t lastStatusSentTick = 0;
uint32_t elapsedMs = 0;

namespace {

constexpr int32_t kRowLength = 81;

uint32_t statusTick = 0;

// " score mate N" / " score cp N" as the lines write it.
std::string FormatScore(int16_t score) {
    // The shift halves a distance in plies into moves and rounds down: 9997 gives 3 >> 1 = 1, and
    // -9996 gives -3 >> 1 = -2.
    if (score > kMateBand) return " score mate " + IntToString((10000 - score) >> 1);
    if (score < -kMateBand) return " score mate " + IntToString((-9999 - score) >> 1);
    return " score cp " + IntToString(score);
}

// Row 0 as text, each move followed by a blank. A row never runs past its 81 entries, even when a
// terminator is missing.
std::string RootRowText(bool alwaysFirst) {
    std::string text;
    for (int32_t i = 0; i < kRowLength; ++i) {
        const PackedMove move = pvTable[i];
        // With alwaysFirst, a negative first entry is still turned into text, and the test after
        // the append then ends the row.
        if (move < 0 && !(alwaysFirst && i == 0)) break;
        text += MoveToText(move);
        text += ' ';
        if (move < 0) break;
    }
    return text;
}

}  // namespace

void UpdatePv() {
    // The child's row must already be terminated, because the copy stops just after taking over
    // its negative entry. The second loop bound keeps the deepest row from reading past the table.
    pvTable[pvRowIndex] = moveHistory[historyPly];
    const int32_t child = pvRowIndex + kRowLength;
    for (int32_t i = 0; i < kRowLength - 1 && child + i < kPvTableSize; ++i) {
        const PackedMove move = pvTable[child + i];
        pvTable[pvRowIndex + 1 + i] = move;
        if (move < 0) break;
    }
}

void SendSearchStatus(int32_t moveNumber) {
    // A -1 in the slot after the root marks that no root move is being searched, so the line
    // reports speed in place of a current move.
    const bool betweenIterations = moveHistory[rootPly + 1] == -1;
    if (!(iterationDepth > minTimeStopDepth || betweenIterations)) return;
    const uint64_t nodes = nodeCount + quiescenceNodeCount;
    statusTick = SearchClock();
    // The added 1 keeps the elapsed time from being zero when both ticks are equal, and the
    // unsigned subtraction survives a wrap of the clock.
    elapsedMs = statusTick - searchStartTick + 1;
    std::string line = "info depth " + IntToString(iterationDepth);
    if (betweenIterations) {
        const uint64_t nps = elapsedMs == 0 ? 0 : nodes * 1000 / elapsedMs;
        line += " nps " + IntToString(static_cast<int32_t>(nps));
    } else {
        line += " currmove " + MoveToText(moveHistory[rootPly + 1]) + " currmovenumber " + IntToString(moveNumber);
    }
    line += " nodes " + Int64ToString(nodes) + " time " + Int64ToString(elapsedMs);
    if (tablebaseHits != 0) line += " tbhits " + Int64ToString(tablebaseHits);
    pendingInfoLine = line;
    // The first move is reported at once and later ones at least 1000 ms apart. A line held back
    // stays in pendingInfoLine until the next one replaces it.
    if (moveNumber <= 1 || statusTick - lastStatusSentTick >= 1000) {
        SendLine(pendingInfoLine);
        pendingInfoLine.clear();
        lastStatusSentTick = statusTick;
    }
}

void SendPv(int16_t score, bool lowerBound) {
    elapsedMs = SearchClock() - searchStartTick + 1;
    // Shallow iterations that finish within 100 ms print no PV line.
    if (iterationDepth >= minTimeStopDepth || elapsedMs >= 100) {
        std::string line = "info depth " + IntToString(iterationDepth) + " time " + Int64ToString(elapsedMs) +
                           " nodes " + Int64ToString(nodeCount + quiescenceNodeCount);
        if (tablebaseHits != 0) line += " tbhits " + Int64ToString(tablebaseHits);
        line += FormatScore(score);
        if (lowerBound) line += " lowerbound";
        line += " pv " + RootRowText(false);
        SendLine(line);
    }
    // Reset even when no line was printed, so the next status line does not wait for the interval
    // once the clock reads 1000 or more.
    lastStatusSentTick = 0;
}

std::string FormatPv() { return RootRowText(true); }
