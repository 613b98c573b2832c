// Main search: the interior nodes of the alpha-beta tree, one body for both sides to move.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/board.h"
#include "board/sides.h"
#include "eval/eval.h"
#include "search/node_sides.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

// The knight's corner squares and the squares beside them where a king can be trapped.
const uint8_t knightCornerId[100] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 1, 0, 0, 0, 0, 0, 0, 2, 0,  // a1 = 1, h1 = 2
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 3, 0, 0, 0, 0, 0, 0, 4, 0,  // a8 = 3, h8 = 4
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
};

// The ids pair each diagonal neighbour with its corner in knightCornerId, so equal ids mean that
// the king stands next to that corner: b2 and a1 both carry 1, g7 and h8 both carry 4.
const uint8_t cornerTrapId[100] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 1, 0, 0, 0, 0, 2, 0, 0,  // b2 = 1, g2 = 2
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 3, 0, 0, 0, 0, 4, 0, 0,  // b7 = 3, g7 = 4
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
};

const int32_t kingStepOffsets[8] = {11, 10, 9, 1, -1, -9, -10, -11};

}  // namespace

// Both counters grow at a beta cutoff in the move loop and are cleared by RunSearch; their
// quotient shows how often the first legal move was enough, a measure of the move ordering.
uint64_t failHighCount = 0;
uint64_t firstMoveFailHighCount = 0;

namespace {

// Room a node needs above the current top of the move list: more than any position generates.
constexpr int32_t kMoveListReserve = 1024;

// A move with none of these bits in its flags counts as quiet: it may become a killer and earn
// history, and the capture stage stops at the first such list entry.
constexpr uint8_t kQuietMask = 0x8F;

// The move loop's stages, in order: the table's move (or the internal deepening's), the captures and
// promotions by exchange score, the killer, the quiet moves (or quiet evasions) by history.
enum class MoveStage : int32_t { kHashMove, kCaptures, kKiller, kQuiets, kDone };
// The flag bits 0xE0 at their place in a packed move, whose flags start at bit 16. IsDrawAfterMove
// tests the current move with 0xE0 and the older ones with this mask, so the two values must
// change together.
constexpr uint32_t kIrreversibleBits = 0x00E00000;

// Rank tests that the colours turn around (board squares, side 1 / side 2).
template <int Us> constexpr bool PawnOnSeventh(int32_t s) { return Us == 1 ? s > 70 : s <= 28; }
// One comparison is enough because a pawn cannot stand behind its own second rank.
template <int Us> constexpr bool PawnOnSecond(int32_t s) { return Us == 1 ? s <= 28 : s >= 71; }
template <int Us> constexpr bool ToSeventhRank(int32_t s) { return Us == 1 ? s >= 71 : s <= 28; }
template <int Us> constexpr bool ToSixthRankOrBeyond(int32_t s) { return Us == 1 ? s >= 61 : s <= 38; }
// Squares of the pawns one step from promotion: a7..h7 for side 1, a2..h2 for side 2.
template <int Us> constexpr int32_t kSeventhRankFirst = Us == 1 ? 71 : 21;

// Us's piece material as the record holds it from before the move. The live totals have already
// been changed by MakeMove when this is read, for instance by a promotion.
template <int Us> inline int16_t SavedMaterialPieces(const MoveRecord& r) {
    return Us == 1 ? r.savedSide1MaterialPieces : r.savedSide2MaterialPieces;
}

// A code of a man of side Us (2..7 for side 1, -2..-7 for side 2) as a positive kind, else <= 1.
template <int Us> inline int32_t OwnKind(int32_t code) { return Sign<Us> * code; }

// Extension of a king move into a pawn-only or lone-knight ending (both sides' twins of the rule).
template <int Us>
inline bool KingPatternExtends(int32_t from, int32_t to) {
    // The move is already on the board here, so the king standing on `to` means that the king was
    // the mover.
    if (to != KingSquare<Us>()) return false;
    if (MaterialPieces<Them<Us>>() == 0) {
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t p = to + kingStepOffsets[k];
            // The aim is an enemy pawn that nothing defends and that the king attacks only since
            // this move.
            if (board[p] != -2 * Sign<Us>) continue;
            if (SquareAttackedBy<Them<Us>>(p) != 0) continue;
            // A pawn one king step from `from` was under attack before, so it does not count. King
            // e4-e5 (45 to 55): a pawn on d6 (64) is 19 away from 45 and extends, while one on d5
            // (54) is 9 away and does not.
            const int32_t distance = std::abs(from - p);
            if (distance != 1 && distance != 9 && distance != 10 && distance != 11) return true;
        }
        return false;
    }
    if (MaterialPieces<Them<Us>>() == 324 && cornerTrapId[to] != 0) {
        const int32_t* knights = KnightList<Them<Us>>();
        const int32_t length = KnightListLength<Them<Us>>();
        for (int32_t i = 0; i < length; ++i) {
            // Zero slots are skipped and the first filled one decides. With the king on b2 a
            // knight on a1 extends (1 and 1), but one on h1 does not (2 and 1).
            if (knights[i] != 0) return knightCornerId[knights[i]] == cornerTrapId[to];
        }
    }
    return false;
}

// Is the killer still a possible quiet move here (the piece, its step or its clear line)?
template <int Us>
inline bool KillerIsPossible(int32_t from, int32_t to, uint8_t flags) {
    // The killer comes from another position at the same ply, so everything about it has to be
    // proved again on this board, starting with an empty target square.
    if (board[to] != 0) return false;
    const int32_t kind = OwnKind<Us>(board[from]);
    // Empty squares and enemy men give a kind below 2.
    if (kind < 2) return false;
    // From here the pawn's step would be a promotion, which is not a quiet move and belongs to the
    // capture stage.
    if (kind == 2 && PawnOnSeventh<Us>(from)) return false;
    // The test works one way only: a pawn without the flag passes, and the killer stage then sets
    // the flag to fit the mover.
    if ((flags & kFlagPawnMove) && kind != 2) return false;
    // Castling is left to the quiet stage, where GenerateSearchCastling checks its conditions.
    if (flags & kFlagCastling) return false;
    int8_t direction = 0;
    switch (kind) {
        case 2: {
            const int32_t step = to - from;
            if (step == PawnStep<Us>) return true;
            // The target was found empty above, so the double step needs only the square between:
            // for 25 to 45 that is 35.
            return step == 2 * PawnStep<Us> && PawnOnSecond<Us>(from) && board[from + PawnStep<Us>] == 0;
        }
        case 3: return knightDelta[from][to] != 0;
        case 7: return kingDelta[from][to] != 0;
        case 4: direction = bishopDirection[from][to]; break;
        case 5: direction = rookDirection[from][to]; break;
        case 6: direction = queenDirection[from][to]; break;
        default: return false;
    }
    // A zero direction means that the two squares share no line this piece moves on; the walk
    // below would then stand still and never reach `to`.
    if (direction == 0) return false;
    for (int32_t s = from + direction; s != to; s += direction) {
        if (board[s] != 0) return false;
    }
    return true;
}

// Adds castling as a king move of two squares. Its score is the history value of those squares, so
// it competes with the other quiet moves in PickBest.
template <int Us>
inline void AppendCastling(int32_t from, int32_t to) {
    MoveListEntry& e = moveList[moveListTop++];
    e.from = static_cast<int8_t>(from);
    e.to = static_cast<int8_t>(to);
    e.flags = kFlagCastling;
    e.moverIndex = 0;
    e.victimIndex = -2;
    e.mark = 2;
    e.score = historyTable[from][to];
}

// Castling as the main search tests it: the king's destination is left to the legality test.
template <int Us>
inline void GenerateSearchCastling() {
    // Shifts side 1's back rank to side 2's: base + 15 is e1 (15) or e8 (85).
    constexpr int32_t base = Us == 1 ? 0 : 70;
    constexpr int8_t rook = 5 * Sign<Us>;
    if (KingSquare<Us>() != base + 15) return;
    // The king must not be in check when this runs, since only the square it crosses is tested for
    // attack; the move loop calls it only when there is no checker. A count of zero means that the
    // castling right is still there.
    if (board[base + 16] == 0 && board[base + 17] == 0 && KingSideCastleCount<Us>() == 0 &&
        board[base + 18] == rook && SquareAttackedBy<Them<Us>>(base + 16) == 0) {
        AppendCastling<Us>(base + 15, base + 17);
    }
    // All three squares between king and rook must be empty, but only the one the king crosses,
    // base + 14, is tested for attack; the rook may pass over an attacked square.
    if (board[base + 14] == 0 && board[base + 13] == 0 && board[base + 12] == 0 &&
        QueenSideCastleCount<Us>() == 0 && board[base + 11] == rook &&
        SquareAttackedBy<Them<Us>>(base + 14) == 0) {
        AppendCastling<Us>(base + 15, base + 13);
    }
}

// The node's row: the move just searched followed by the child's row up to its end mark.
// Rows end by construction long before their 81 entries; the bound only keeps a copy in its row.
inline void CopyChildRow() {
    // The slot still holds the move after UnmakeMove, because a node keeps its historyPly until it
    // leaves. A child row of a, b, -1 turns this row into move, a, b, -1.
    pvTable[pvRowIndex] = moveHistory[historyPly];
    const int32_t child = pvRowIndex + 81;
    for (int32_t i = 0; i < 80 && child + i < kPvTableSize; ++i) {
        const PackedMove m = pvTable[child + i];
        pvTable[pvRowIndex + 1 + i] = m;
        // The test follows the copy, so the end mark itself is carried over and closes this row.
        if (m < 0) break;
    }
}

inline void RaiseHistory(int32_t from, int32_t to, int32_t depth) {
    // The clamp keeps the depth inside the bonus table, as extensions can raise it from one ply to
    // the next.
    historyTable[from][to] = SaturatedHistory(historyTable[from][to], historyBonus[std::clamp(depth, 0, 79)]);
}

// Searches the position after the move and returns its score from Us's view, with the window
// negated and swapped. `d` still counts the move just made: 2 gives a child of depth 1, while 1 or
// less, including the zero or negative values left by promotion reductions, goes to quiescence.
template <int Us>
inline int16_t Child(int16_t alpha, int16_t beta, int32_t d, int32_t ply, int32_t nodeType) {
    if (d > 1) return static_cast<int16_t>(-SearchNode<Them<Us>>(-beta, -alpha, d - 1, ply + 1, nodeType, 1));
    return static_cast<int16_t>(-QuiesceNode<Them<Us>>(-beta, -alpha, ply + 1));
}

}  // namespace

template <int Us>
bool IsDrawAfterMove(uint8_t flags) {
    // An irreversible move cannot lead back to an earlier position, so only the material test
    // remains for it.
    if ((flags & 0xE0) == 0) {
        const uint32_t key = static_cast<uint32_t>(hashKey);
        int32_t h = historyPly;
        bool hundredPlies = false;
        for (;;) {
            // Keys are compared every second ply, where the same side is to move, but each move
            // passed on the way must be reversible. From ply 20 the walk checks move 19, compares
            // key 18, checks move 18, then move 17, and compares key 16.
            if (static_cast<uint32_t>(moveHistory[h - 1]) & kIrreversibleBits) break;
            h -= 2;
            // A single earlier occurrence already counts as a draw; the search does not wait for a
            // third. Just the low 32 bits of the key are compared, as keyHistory stores no more.
            if (keyHistory[h] == key) return true;
            // Getting here means that the last 100 plies held no irreversible move, the current
            // one included.
            if (h == historyPly - 100) hundredPlies = true;
            if (static_cast<uint32_t>(moveHistory[h]) & kIrreversibleBits) break;
        }
        if (hundredPlies) return true;
    }
    return IsMaterialDraw();
}

// The template's body is in this source file, so other translation units can link only to the two
// instantiations made here.
template bool IsDrawAfterMove<1>(uint8_t);
template bool IsDrawAfterMove<2>(uint8_t);

// Returns the score from Us's view; it may lie outside the window, and it means nothing once
// abortSearch is set. nodeType 0 marks a node searched with an open window, where internal
// deepening is allowed and the null move is not. With allowTtAndNull 0 the node skips the table
// lookup and the null move but still stores its result; this serves the repeated searches of the
// same position.
template <int Us>
int16_t Search(int16_t alpha, int16_t beta, int32_t depth, int32_t ply, int32_t nodeType, uint8_t allowTtAndNull) {
    constexpr int Opp = Them<Us>;
    // drawScore is kept from side 1's view. With side 1 at the root and a contempt of 20 it is
    // -20, so a draw is worth -20 to side 1 and +20 to side 2.
    const int16_t ownDraw = Us == 1 ? drawScore : static_cast<int16_t>(-drawScore);

    // 1. A queen mate on the board ends the node before any other work.
    if (QueenMateOnBoard<Us>()) {
        // pvRowIndex has not moved on yet, so +81 is this node's own row; the mark keeps the
        // parent from copying moves left by a sibling.
        pvTable[pvRowIndex + 81] = -1;
        // The same value as a mate found by search: at ply 4 this gives 9995, and a mated child at
        // ply 5 returns 5 - 10000 = -9995, which is negated to 9995.
        return static_cast<int16_t>(9999 - ply);
    }
    // 2. Input poll.
    if (!abortSearch && CommandWaiting()) ProcessCommand();

    // 3. Mate-distance bounds.
    const int16_t alphaArgument = alpha;
    // Written by the parent before the call, or by RunSearch for ply 1. Nonzero means in check,
    // and the low eight bits hold the checker's square.
    const int32_t checker = checkerBySearchPly[ply];
    int16_t mateDistanceScore;
    if (MateDistanceCutoff(alpha, beta, ply, checker != 0, mateDistanceScore)) return mateDistanceScore;
    // 4. Ply limit; the same for a move list or game history that could not take another node.
    if (ply >= 78 || moveListTop > kMoveListSize - kMoveListReserve || historyPly >= kGameHistorySize - 2) {
        pvTable[pvRowIndex + 81] = -1;
        // The parent reads this as its own alpha, so a line cut off here cannot become its best
        // move. Nothing has been advanced yet, hence the plain return.
        return beta;
    }

    // 5. Counters and the node's row.
    nodeCount += 1;
    pvTable[pvRowIndex + 81] = -1;
    // From here on every exit must go through `leave`, which takes back these two steps. Code that
    // searches the same node again has to step both back first, since Search advances them itself.
    historyPly += 1;
    pvRowIndex += 81;
    // The children stack their lists above this node's; resetting the top to this mark on exit
    // drops them all.
    const int32_t first = moveListTop;
    const uint8_t tbNoDiskAtEntry = tbNoDisk;
    int16_t best = -20000;

    // Above 0 it is a move to try first, 0 means no move, and below 0 comes from a stored move of
    // -1 and also turns internal deepening off.
    int8_t hashFrom = 0;
    int8_t hashTo = 0;
    uint8_t hashFlags = 0;
    uint8_t singleReply = 0;
    uint8_t mateThreat = 0;
    bool nullAllowed = true;
    int32_t legalCount = 0;
    int8_t bestFrom = 0;
    int8_t bestTo = 0;
    uint8_t bestFlags = 0;
    bool capturesGenerated = false;
    bool quietsGenerated = false;
    MoveRecord record;

    // 6. Transposition table.
    if (useTranspositionTable && allowTtAndNull != 0) {
        if (TtEntry* const found = FindTtEntry<Us>(SaltedKey())) {
            TtEntry& entry = *found;
            const uint8_t bound = entry.flags & 0xC0;
            if (entry.depth < depth) {
                if (entry.depth >= depth - std::max(1, nullMoveReduction) && (bound & boundLower) == 0 &&
                    entry.score < beta) {
                    // The entry is almost as deep as the null search would be and puts the score
                    // below beta, so a null move is unlikely to cut. With depth 6 and a reduction
                    // of 3, an entry of depth 3 is enough.
                    nullAllowed = false;
                }
            } else {
                const int16_t score = TtScoreFromEntry(entry.score, ply);
                if (bound == boundExact) {
                    // The node has no searched line to show, so its row becomes the stored move
                    // alone.
                    pvTable[pvRowIndex] = entry.move;
                    pvTable[pvRowIndex + 1] = -1;
                    best = score;
                    goto leave;
                }
                if ((bound == boundUpper && score <= alpha) || (bound == boundLower && score >= beta)) {
                    best = score;
                    goto leave;
                }
                // The entry is deep enough, but its bound does not settle this window. With -99
                // later lookups take it as too shallow, while its move and hints are still used
                // below.
                if (bound != (boundUpper | boundLower)) entry.depth = -99;
            }
            hashFrom = static_cast<int8_t>(entry.move & 0xFF);
            hashTo = static_cast<int8_t>((entry.move >> 8) & 0xFF);
            hashFlags = static_cast<uint8_t>((entry.move >> 16) & 0xFF);
            // The hints keep their flag bits instead of 0 or 1, so that they can be added straight
            // into the flags when the node is stored.
            singleReply = entry.flags & hintSingleReply;
            mateThreat = entry.flags & hintMateThreat;
        }
    }

    // 7. Tablebase probe (closed while no tablebase is registered).
    if (useEgtb && ply >= 3 && menCount <= tbLargestClass && menCount <= egtbPieceLimit &&
        (menCount <= 4 || (side1MaterialPawns + side1MaterialPieces != 0 &&
                           side2MaterialPawns + side2MaterialPieces != 0))) {
        // The deeper the node, the fewer cache misses are tolerated: with 1,048,576 nodes, 1024 of
        // them at ply 10. The setting holds for this subtree, as `leave` restores the old value.
        if (ply > 4 && tbCacheMisses > ShiftRight64(nodeCount + quiescenceNodeCount, ply)) tbNoDisk = 1;
        // A nonzero count means a lost right. All four must be gone, because a tablebase result
        // takes no account of castling.
        if (side1KingSideCastleCount != 0 && side1QueenSideCastleCount != 0 && side2KingSideCastleCount != 0 &&
            side2QueenSideCastleCount != 0) {
            int16_t score = 0;
            if (ProbeTablebase(Us - 1, &score, ply, enPassantByPly[historyPly - 1]) == 1) {
                if (score == 0) {
                    const int32_t own = MaterialPawns<Us>() + MaterialPieces<Us>();
                    const int32_t other = MaterialPawns<Opp>() + MaterialPieces<Opp>();
                    // A tablebase draw is moved by one point towards the side with more material,
                    // so that among drawn lines the search prefers to stay ahead: 500 against 324
                    // scores ownDraw + 1.
                    score = static_cast<int16_t>(ownDraw + (own > other ? 1 : 0) - (own < other ? 1 : 0));
                }
                pvTable[pvRowIndex] = -1;
                // Depth 99 lets the entry answer a lookup of any depth the search asks for.
                StoreEntry<Us>(99, score, 0, ply);
                best = score;
                goto leave;
            }
        }
    }

    // 8. Move record.
    SaveNodeFields(record, ply);

    // 9. In check: count the legal evasions up to two.
    if (!(singleReply != 0 && hashFrom > 0) && checker != 0) {
        GenerateCaptureEvasions<Us>(checker & 255);
        GenerateQuietEvasions<Us>(checker);
        // Step 9 has filled the list for both stages, captures first; generating again would
        // search the moves twice.
        capturesGenerated = quietsGenerated = true;
        int32_t evasions = 0;
        int32_t onlyEvasion = -1;
        for (int32_t i = first; i < moveListTop; ++i) {
            MoveListEntry& e = moveList[i];
            // The slot found now stays with the entry for the later stages.
            if (e.victimIndex == -1) e.victimIndex = static_cast<int8_t>(FindPieceIndex<Opp>(e.to));
            LoadMoveFields<Us>(record, e);
            MakeBoardMove<Us>(record);
            const bool illegal = SquareAttackedBy<Opp>(KingSquare<Us>()) != 0;
            UnmakeBoardMove<Us>(record);
            // The capture stage skips entries marked 0. Entries after the second legal evasion are
            // not tested here and rely on the legality test after MakeMove.
            e.mark = illegal ? 0 : 1;
            if (illegal) continue;
            ++evasions;
            onlyEvasion = i;
            if (evasions == 2) break;
        }
        if (evasions == 0) goto noMove;
        if (evasions == 1) {
            // The list shrinks to this one move, and the hint, which is stored too, spares a later
            // visit the count.
            moveList[first] = moveList[onlyEvasion];
            moveListTop = first + 1;
            singleReply = hintSingleReply;
        }
    }

    // 10. Null move.
    if (useNullMove && mateThreat == 0 && nodeType != 0 && nullAllowed && allowTtAndNull != 0 && depth > 1 &&
        moveHistory[historyPly - 1] != 0 && checker == 0 && MaterialPieces<Us>() > 0) {
        PrefetchTtEntry<Opp>(0);
        keyHistory[historyPly] = static_cast<uint32_t>(hashKey);
        // The 0 stands for a null move, and the child's test of moveHistory[historyPly - 1] sees
        // it, so two null moves cannot follow each other.
        moveHistory[historyPly] = 0;
        enPassantByPly[historyPly] = 0;
        // The side that passes was not in check and gives none, and the slot may still hold a
        // checker from an earlier child.
        checkerBySearchPly[ply + 1] = 0;
        const int32_t reduction = std::max(1, nullMoveReduction);
        int16_t r;
        if (depth > reduction) {
            // A window one point wide is enough, as the only question is whether the score reaches
            // beta. With depth 5 and a reduction of 3 the child gets depth 2; with depth 3 it goes
            // to quiescence.
            r = static_cast<int16_t>(
                -SearchNode<Opp>(static_cast<int16_t>(-beta), static_cast<int16_t>(-beta + 1), depth - reduction,
                                 ply + 1, -nodeType, 1));
        } else {
            r = static_cast<int16_t>(
                -QuiesceNode<Opp>(static_cast<int16_t>(-beta), static_cast<int16_t>(-beta + 1), ply + 1));
        }
        if (abortSearch) goto leave;
        if (r >= beta) {
            const int32_t verification = std::max(1, nullMoveVerificationReduction);
            // With little material left, having to move can itself be the problem, and passing
            // would hide that. The cutoff must then be confirmed by a shallower search with real
            // moves.
            if (depth > verification && MaterialPieces<Us>() <= 1300) {
                historyPly -= 1;
                pvRowIndex -= 81;
                // The same position at the same ply, so both indexes are stepped back first. The
                // final 0 keeps the check from passing again or being answered by the table.
                r = Search<Us>(alpha, beta, depth - verification, ply, 1, 0);
                historyPly += 1;
                pvRowIndex += 81;
                // The verification used this same row, and its line must not pass for the result
                // of this node.
                pvTable[pvRowIndex] = -1;
                if (abortSearch) goto leave;
            }
            if (r >= beta) {
                best = r;
                goto leave;
            }
        }
        // Passing gets this side mated, so there is a threat: its moves are extended at depths
        // above 2, and the hint goes into the table.
        if (r < -kMateBand) mateThreat = hintMateThreat;
    }

    // 11. The move loop.
    {
        // The killer is copied because the slot can change while the loop runs, when a quiet move
        // raises alpha. The quiet stage must skip the killer that was really tried, not the new
        // one.
        int32_t killerFrom = killerFromSquare[ply];
        const int32_t killerTo = killerToSquare[ply];
        uint8_t killerFlagsNormalized = killerFlags[ply];
        MoveStage stage = MoveStage::kHashMove;
        int32_t cursor = first;

        for (;;) {
            // The only legal reply has been searched, so the remaining stages could add nothing.
            if (singleReply != 0 && legalCount >= 1) break;

            // Pick the next move. Only moves of the quiet stage may be reduced; the killer is tried
            // with the stage already set to kQuiets, so the stage alone does not tell.
            bool quietStageMove = false;
            if (stage == MoveStage::kHashMove) {
                // The stage moves on before the tests, so each `continue` below leads to the
                // captures.
                stage = MoveStage::kCaptures;
                if (hashFrom < 0) continue;
                if (hashFrom > 0) {
                    // The full test first: it also keeps a stray entry's squares on the board.
                    if (!(PseudoLegal<Us>(hashFrom, hashTo, hashFlags) && OwnKind<Us>(board[hashFrom]) >= 2 &&
                          OwnKind<Us>(board[hashTo]) < 2)) {
                        // A stored move that does not fit this board is dropped, and internal
                        // deepening may still supply one.
                        hashFrom = 0;
                    }
                }
                if (hashFrom == 0) {
                    const int32_t iid = std::max(1, iidReduction);
                    if (!(useIid && depth > iid && nodeType == 0)) continue;
                    historyPly -= 1;
                    pvRowIndex -= 81;
                    int16_t r = Search<Us>(alpha, beta, depth - iid, ply, 0, 0);
                    // After a fail low the row has no move to offer, so the search is repeated
                    // with a lowered alpha. Its score is ignored; what counts is the move at the
                    // head of the row.
                    if (r <= alpha && !abortSearch) Search<Us>(-10000, beta, depth - iid, ply, 0, 0);
                    // pvRowIndex is still stepped back, so +81 is this node's row, which the inner
                    // search has just filled.
                    const PackedMove head = pvTable[pvRowIndex + 81];
                    historyPly += 1;
                    pvRowIndex += 81;
                    if (abortSearch) goto leave;
                    if (head < 0) continue;
                    hashFrom = static_cast<int8_t>(head & 0xFF);
                    hashTo = static_cast<int8_t>((head >> 8) & 0xFF);
                    hashFlags = static_cast<uint8_t>((head >> 16) & 0xFF);
                    if (hashFrom <= 0) {
                        hashFrom = 0;
                        continue;
                    }
                }
                record.from = hashFrom;
                record.to = hashTo;
                record.flags = hashFlags;
                record.moverIndex = static_cast<int8_t>(FindPieceIndex<Us>(hashFrom));
                record.victimIndex = (hashFlags & kFlagCapture) ? static_cast<int8_t>(FindPieceIndex<Opp>(hashTo)) : -2;
            } else if (stage == MoveStage::kCaptures) {
                if (!capturesGenerated) {
                    GenerateCaptures<Us>();
                    capturesGenerated = true;
                }
                int32_t picked = -1;
                // Captures scoring -6 or less are not picked here. They stay behind the cursor,
                // and the quiet stage takes them by score among the quiet moves, where they may be
                // reduced as well.
                int32_t pickedScore = -6;
                for (int32_t i = cursor; i < moveListTop && (moveList[i].flags & kQuietMask) != 0; ++i) {
                    const int32_t score = moveList[i].score;
                    const bool better = score > pickedScore;
                    picked = better ? i : picked;
                    pickedScore = better ? score : pickedScore;
                }
                if (picked < 0) {
                    stage = MoveStage::kKiller;
                    continue;
                }
                // Moves already picked gather before the cursor, so each later scan covers just
                // the remaining ones.
                std::swap(moveList[picked], moveList[cursor]);
                MoveListEntry& e = moveList[cursor++];
                if (cursor == moveListTop) stage = MoveStage::kKiller;
                if (e.mark == 0) continue;
                if (e.victimIndex == -1) e.victimIndex = static_cast<int8_t>(FindPieceIndex<Opp>(e.to));
                if (e.from == hashFrom && e.to == hashTo && e.flags == hashFlags) continue;
                LoadMoveFields<Us>(record, e);
            } else if (stage == MoveStage::kKiller) {
                // The stage moves on first, so a killer that fails a test below simply leads to
                // the quiet moves.
                stage = MoveStage::kQuiets;
                if (killerFrom == 0) continue;
                if (!KillerIsPossible<Us>(killerFrom, killerTo, killerFlagsNormalized)) {
                    // Cleared so that the quiet stage does not skip a move that has not been
                    // searched.
                    killerFrom = 0;
                    continue;
                }
                // The flags are made to fit the man now on the square; otherwise the comparisons
                // with the table's move and the generated moves would miss an equal move and
                // search it twice.
                killerFlagsNormalized = OwnKind<Us>(board[killerFrom]) == 2
                                            ? static_cast<uint8_t>(killerFlagsNormalized | kFlagPawnMove)
                                            : static_cast<uint8_t>(killerFlagsNormalized & ~kFlagPawnMove);
                killerFlagsNormalized = static_cast<uint8_t>(killerFlagsNormalized & ~kFlagCapture);
                if (!PseudoLegal<Us>(killerFrom, killerTo, killerFlagsNormalized)) {
                    killerFrom = 0;
                    continue;
                }
                if (killerFrom == hashFrom && killerTo == hashTo && killerFlagsNormalized == hashFlags) continue;
                record.from = static_cast<int8_t>(killerFrom);
                record.to = static_cast<int8_t>(killerTo);
                record.flags = killerFlagsNormalized;
                record.moverIndex = static_cast<int8_t>(FindPieceIndex<Us>(killerFrom));
                record.victimIndex = -2;
            } else if (stage == MoveStage::kQuiets) {
                if (!quietsGenerated) {
                    quietsGenerated = true;
                    if (checker != 0) {
                        // Reached only when step 9 was skipped on a stored single-reply hint and
                        // the table's move then proved unusable or illegal.
                        GenerateQuietEvasions<Us>(checker);
                    } else {
                        GenerateSearchCastling<Us>();
                        GenerateQuietMoves<Us>();
                    }
                }
                if (cursor >= moveListTop) break;
                const int32_t picked = PickBest(cursor, moveListTop);
                if (moveList[picked].score <= -20001) break;
                std::swap(moveList[picked], moveList[cursor]);
                MoveListEntry& e = moveList[cursor++];
                if (cursor == moveListTop) stage = MoveStage::kDone;
                if (killerFrom != 0 && e.from == killerFrom && e.to == killerTo && e.flags == killerFlagsNormalized) {
                    continue;
                }
                if (e.from == hashFrom && e.to == hashTo && e.flags == hashFlags) continue;
                if (e.victimIndex == -1) e.victimIndex = static_cast<int8_t>(FindPieceIndex<Opp>(e.to));
                LoadMoveFields<Us>(record, e);
                quietStageMove = true;
            } else {
                break;
            }

            // Search the picked move.
            const int32_t from = record.from;
            const int32_t to = record.to;
            const uint8_t flags = record.flags;
            MakeMove<Us>(record);
            // The child will look up its entry with the opponent to move and this en-passant
            // square, so the load can start while the move is still being examined.
            PrefetchTtEntry<Opp>(record.newEnPassantSquare);
            if (record.savedPawnHashKey != pawnHashKey) PrefetchPawnEntry();
            if (LeavesKingAttacked<Us>(record.from, record.flags, record.movedPiece, checker)) {
                UnmakeMove<Us>(record);
                // Moves are only pseudo-legal up to this test. An illegal one must not raise
                // legalCount, since a count of zero is what leads to mate or stalemate.
                continue;
            }
            ++legalCount;
            // Written before the child runs, which reads this node's entries at historyPly - 1.
            // From 25 to 45 packs as 25 + 45 * 256 = 11545, with the flags above that.
            moveHistory[historyPly] = from | to << 8 | flags << 16;
            keyHistory[historyPly] = static_cast<uint32_t>(hashKey);
            enPassantByPly[historyPly] = record.newEnPassantSquare;

            int16_t s;
            if (IsDrawAfterMove<Us>(flags)) {
                s = ownDraw;
                // No child runs for a draw, so its row is emptied here; CopyChildRow would
                // otherwise append an old line.
                pvTable[pvRowIndex + 81] = -1;
            } else {
                const int32_t givesCheck = attacks::CheckerAfterMove<Us>(from, to, flags, record.movedPiece);
                checkerBySearchPly[ply + 1] = givesCheck;

                int32_t ext = 0;
                // Limits how far extensions can stretch a line: in iteration 8 they stop from ply
                // 16 on.
                if (ply < 2 * iterationDepth) {
                    if (to == recaptureSquare[ply - 1]) {
                        // The child compares its target with this slot, so a further capture on
                        // the same square is not extended as a recapture again.
                        recaptureSquare[ply] = 0;
                        ext = 1;
                    } else if (givesCheck != 0) {
                        ext = 1;
                    } else if (mateThreat != 0 && depth > 2) {
                        ext = 1;
                    } else if (singleReply != 0 &&
                               (ply <= iterationDepth || to != ((moveHistory[historyPly - 1] >> 8) & 0xFF))) {
                        // Beyond the nominal depth a forced reply is extended only if it does not
                        // land on the square the opponent just moved to.
                        ext = 1;
                    } else if (side1MaterialPieces + side2MaterialPieces < 2599) {
                        if ((flags & kFlagPawnMove) && ToSeventhRank<Us>(to) && board[to + PawnStep<Us>] == 0) {
                            ext = 1;
                        } else if ((flags & kFlagPawnMove) && ToSixthRankOrBeyond<Us>(to) &&
                                   board[to + PawnStep<Us>] == 0 &&
                                   (board[to + PawnStep<Us> - Sign<Us>] == 2 * Sign<Us> ||
                                    board[to + PawnStep<Us> + Sign<Us>] == 2 * Sign<Us>) &&
                                   MaterialPieces<Opp>() <= 500) {
                            // Example for side 1: a pawn arrives on e6 (65), e7 (75) is empty, and
                            // a friendly pawn stands on d7 (74) or f7 (76).
                            ext = 1;
                        } else if (checker != 0) {
                            if (depth == 1) {
                                // The move is already made, but a king step that captures nothing
                                // leaves the checker on its square, so its code can still be read.
                                const int32_t checkerCode = board[checker & 255];
                                if (record.movedPiece == 7 * Sign<Us> && !(flags & kFlagCapture) &&
                                    (checkerCode == -5 * Sign<Us> || checkerCode == -6 * Sign<Us>)) {
                                    if (nodeType == 0) {
                                        bool runner = false;
                                        for (int32_t q = kSeventhRankFirst<Us>; q < kSeventhRankFirst<Us> + 8; ++q) {
                                            if (board[q] == 2 * Sign<Us> && board[q + PawnStep<Us>] == 0) {
                                                runner = true;
                                                break;
                                            }
                                        }
                                        // The king stepped away from a rook or queen check. The
                                        // line goes on if a pawn of its side can promote straight
                                        // ahead, or if the king's step fits one of the patterns.
                                        ext = runner || KingPatternExtends<Us>(from, to) ? 1 : 0;
                                    }
                                } else if (nodeType == 0) {
                                    ext = KingPatternExtends<Us>(from, to) ? 1 : 0;
                                }
                            }
                        } else if (depth == 1 && nodeType == 0) {
                            ext = KingPatternExtends<Us>(from, to) ? 1 : 0;
                        }
                    } else if (depth == 1 && nodeType == 0) {
                        ext = KingPatternExtends<Us>(from, to) ? 1 : 0;
                    }
                }
                // A weak side promoting to anything but a queen is rarely the point of the line.
                if ((flags & kFlagPromotion) && SavedMaterialPieces<Us>(record) < 500) {
                    // A queen promotion loses one ply here and any other promotion two. A nonzero
                    // ext also rules out the futility skip and the late-move reduction below.
                    ext -= 1;
                    if (!(flags & kFlagPromoteQueen)) ext -= 1;
                }

                // Futility at the last ply: a quiet material balance that cannot reach alpha.
                if (depth == 1 && std::abs(static_cast<int32_t>(alpha)) < kMateBand && ext == 0 && checker == 0 &&
                    givesCheck == 0) {
                    // The material after the move plus a margin of 326. At an even balance and
                    // alpha 350 the move is skipped (326 <= 350); if it wins 100 it is searched
                    // (426).
                    const int16_t v = static_cast<int16_t>(MaterialPawns<Us>() - MaterialPawns<Opp>() +
                                                           MaterialPieces<Us>() - MaterialPieces<Opp>() + 326);
                    if (v <= alpha) {
                        // The skipped move still lifts the returned bound, and it has been counted
                        // as legal, so a node with all its moves skipped is not taken for
                        // stalemate.
                        if (v > best) best = v;
                        UnmakeMove<Us>(record);
                        continue;
                    }
                }

                const int32_t d = depth + ext;
                if (legalCount == 1) {
                    // The first move gets the whole window; later ones only have to be shown no
                    // better than alpha.
                    s = Child<Us>(alpha, beta, d, ply, -nodeType);
                } else {
                    bool searched = false;
                    if (depth >= 2 && quietStageMove && checker == 0 && ext == 0 && legalCount >= 4 &&
                        !MoveCreatesThreat<Us>(record) && !QueenMateOnBoard<Us>()) {
                        const int16_t nullAlpha = static_cast<int16_t>(alpha + 1);
                        if (depth >= 3) {
                            // One ply less than the usual depth - 1. At depth 2 the same reduction
                            // leaves quiescence only.
                            s = static_cast<int16_t>(
                                -SearchNode<Opp>(static_cast<int16_t>(-nullAlpha), static_cast<int16_t>(-alpha),
                                                 depth - 2, ply + 1, 1, 1));
                        } else {
                            s = static_cast<int16_t>(-QuiesceNode<Opp>(static_cast<int16_t>(-nullAlpha),
                                                                      static_cast<int16_t>(-alpha), ply + 1));
                        }
                        // The reduced result stands only when it fails low; a move that beats
                        // alpha is searched again at its full depth.
                        searched = s <= alpha;
                    }
                    if (!searched) {
                        s = Child<Us>(alpha, static_cast<int16_t>(alpha + 1), d, ply, 1);
                        // A score strictly inside the window is just a bound from the narrow
                        // search, so the exact value needs the open window. When beta is alpha + 1
                        // this cannot happen.
                        if (s > alpha && s < beta) s = Child<Us>(alpha, beta, d, ply, 0);
                    }
                }
            }

            // Result of the move.
            UnmakeMove<Us>(record);
            // Tested after the unmake, so an abort leaves the board as the node found it, and
            // before the score is used, which is worthless by then.
            if (abortSearch) goto leave;
            if (s > best) best = s;
            if (s > alpha) {
                alpha = s;
                bestFrom = static_cast<int8_t>(from);
                bestTo = static_cast<int8_t>(to);
                bestFlags = flags;
                const bool quiet = (flags & kQuietMask) == 0;
                if (quiet) {
                    killerFromSquare[ply] = static_cast<uint8_t>(from);
                    killerToSquare[ply] = static_cast<uint8_t>(to);
                    killerFlags[ply] = flags;
                }
                // Must come before the next child, which writes over the same child row.
                CopyChildRow();
                if (s >= beta) {
                    ++failHighCount;
                    if (legalCount == 1) ++firstMoveFailHighCount;
                    // Raised here because the jump to `leave` passes by step 12.
                    if (quiet) RaiseHistory(from, to, depth);
                    StoreEntry<Us>(static_cast<int8_t>(depth), s, static_cast<uint8_t>(singleReply + mateThreat + boundLower),
                                ply);
                    goto leave;
                }
            }

            // Time check at every 128th node.
            if ((nodeCount & 127) == 0) StopWhenTimeUp(0.2f);
            if (nodeType == 1) nodeType = -1;
        }
    }

    if (legalCount == 0) goto noMove;

    // 12. History for the best move of the node.
    if (bestFrom != 0 && (bestFlags & kQuietMask) == 0) RaiseHistory(bestFrom, bestTo, depth);

    // 13. Store.
    if (alpha == alphaArgument) {
        // No move raised alpha, so the best score is stored as an upper bound.
        StoreEntry<Us>(static_cast<int8_t>(depth), best, static_cast<uint8_t>(singleReply + mateThreat + boundUpper), ply);
    } else {
        // Alpha was raised but stayed below beta, so it equals the best score and is stored
        // without a bound flag.
        StoreEntry<Us>(static_cast<int8_t>(depth), alpha, static_cast<uint8_t>(singleReply + mateThreat), ply);
    }
    goto leave;

noMove:
    // 14. Mated or stalemated.
    {
        // Being mated later scores higher, so the losing side holds out longest: -9996 at ply 4,
        // -9994 at ply 6. Without a check it is stalemate, a draw.
        const int16_t value = checker != 0 ? static_cast<int16_t>(ply - 10000) : ownDraw;
        if (value > best) best = value;
        pvTable[pvRowIndex] = -1;
    }

leave:
    // Undoes the node's entry steps for normal returns, cutoffs and aborts alike; a missed one
    // would shift the parent's row, history or move list.
    pvRowIndex -= 81;
    historyPly -= 1;
    moveListTop = first;
    tbNoDisk = tbNoDiskAtEntry;
    return best;
}

// Plain function over the shared body for side 1 to move; the score is from side 1's view.
int16_t SearchSide1(int16_t alpha, int16_t beta, int32_t depth, int32_t ply, int32_t nodeType, uint8_t allowTtAndNull) {
    return Search<1>(alpha, beta, depth, ply, nodeType, allowTtAndNull);
}

// The counterpart for side 2 to move, with the score from side 2's view.
int16_t SearchSide2(int16_t alpha, int16_t beta, int32_t depth, int32_t ply, int32_t nodeType, uint8_t allowTtAndNull) {
    return Search<2>(alpha, beta, depth, ply, nodeType, allowTtAndNull);
}
