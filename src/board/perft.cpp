// Perft nodes: every depth of one walk counted with the searches' own generators, make and
// legality test.
#include "board/attacks_impl.h"
#include "board/board.h"
#include "board/makemove_impl.h"
#include "board/sides.h"

int32_t perftDepth;
uint64_t perftCounts[99];

namespace {

// On a cache line of its own: where the walk's loop falls against line boundaries otherwise moves
// with the size of whatever code is linked before it (measured 3% of Kiwipete's speed).
template <int Us>
[[gnu::aligned(64)]] void Perft(int32_t depth) {
    constexpr int Them = 3 - Us;
    const int32_t first = moveListTop;
    historyPly += 1;

    MoveRecord record;
    SaveNodeFields(record, depth);
    const int32_t checker = checkerBySearchPly[depth];
    GenerateAllMoves<Us>(checker);

    const int32_t last = moveListTop;
    // At the last depth nothing reads the position after a move, so a move whose legality the
    // board before it decides exactly (out of check, no king move, no en passant) is counted unmade.
    const bool leaves = depth == perftDepth && checker == 0;
    const int32_t king = KingSquare<Us>();
    for (int32_t i = first; i < last; ++i) {
        MoveListEntry& entry = moveList[i];
        if (leaves && entry.from != king && !(entry.flags & kFlagEnPassant)) {
            if (!attacks::MoveLeavesPinLine<Us>(entry.from, entry.to)) perftCounts[depth] += 1;
            continue;
        }
        // The victim's slot found inline: perft's leaves are mostly make, test and unmake.
        if (entry.victimIndex == -1) entry.victimIndex = static_cast<int8_t>(makemove::FindPieceSlot<Them>(entry.to));
        LoadMoveFields<Us>(record, entry);
        makemove::Make<Us, makemove::kFull>(record);
        if (!attacks::KingAttackedAfterMove<Us>(record.from, record.flags, record.movedPiece, checker)) {
            perftCounts[depth] += 1;
            enPassantByPly[historyPly] = record.newEnPassantSquare;
            // The child's check code is read only by a child node, so the last depth skips it:
            // the counts are the same and the walk's leaves cost one attack test less.
            if (depth < perftDepth) {
                checkerBySearchPly[depth + 1] = SquareAttackedBy<Us>(KingSquare<Them>());
                Perft<Them>(depth + 1);
            }
        }
        makemove::Unmake<Us, makemove::kFull>(record);
    }

    historyPly -= 1;
    moveListTop = first;
}

}  // namespace

void PerftSide1(int32_t depth) { Perft<1>(depth); }
void PerftSide2(int32_t depth) { Perft<2>(depth); }
