// Attack, threat and queen-contact tests. Written once per side; the Side1/Side2 names are the instances.
#include "board/attacks_impl.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/sides.h"

namespace {

using movegen::IsEnemy;
using movegen::kPawnTargetSteps;

using attacks::SquareAttacked;

// Outcome of looking at one square in the threat test.
enum class Look { kNext, kTrue, kFalse };

// True when side Them does not defend u: an undefended enemy man in reach is a threat.
template <int Us>
inline Look Undefended(int32_t u) {
    return SquareAttacked<Them<Us>>(u) == 0 ? Look::kTrue : Look::kNext;
}

// First non-empty square from t along step d.
inline int32_t FirstBlocker(int32_t t, int32_t d) {
    int32_t u = t + d;
    while (board[u] == 0) u += d;
    return u;
}

template <int Us>
inline Look BishopLook(int32_t t, int32_t u) {
    constexpr int Sg = Sign<Us>;
    const int32_t v = board[u];
    if (!IsEnemy<Us>(v)) return Look::kNext;
    switch (v * Sg) {
        case -4: return Look::kFalse;
        case -5: return Look::kTrue;
        case -6: return SquareAttacked<Us>(t) != 0 ? Look::kTrue : Undefended<Us>(u);
        default: return Undefended<Us>(u);
    }
}

template <int Us>
inline Look RookLook(int32_t t, int32_t u) {
    constexpr int Sg = Sign<Us>;
    const int32_t v = board[u];
    if (!IsEnemy<Us>(v)) return Look::kNext;
    switch (v * Sg) {
        case -5: return Look::kFalse;
        case -6: return SquareAttacked<Us>(t) != 0 ? Look::kTrue : Undefended<Us>(u);
        default: return Undefended<Us>(u);
    }
}

template <int Us>
inline Look QueenLook(int32_t u) {
    const int32_t v = board[u];
    if (!IsEnemy<Us>(v)) return Look::kNext;
    if (v == -6 * Sign<Us>) return Look::kFalse;
    return Undefended<Us>(u);
}

template <int Us>
inline Look KnightLook(int32_t u) {
    constexpr int Sg = Sign<Us>;
    const int32_t v = board[u];
    if (!IsEnemy<Us>(v)) return Look::kNext;
    switch (v * Sg) {
        case -5: case -6: case -7: return Look::kTrue;
        case -3: return Look::kFalse;
        default: return Undefended<Us>(u);
    }
}

// Each walk below returns the first look that decides, or kFalse when none does.
#define RETURN_IF_DECIDED(expr)                     \
    if (const Look look = (expr); look != Look::kNext) return look

template <int Us>
Look KnightThreat(int32_t t) {
    // Not mirrored for side 2: upward jumps first, each half only where it stays on the array.
    if (t <= 78) {
        for (const int32_t d : {21, 19, 12, 8}) RETURN_IF_DECIDED(KnightLook<Us>(t + d));
    }
    if (t >= 21) {
        for (const int32_t d : {-21, -19, -12, -8}) RETURN_IF_DECIDED(KnightLook<Us>(t + d));
    }
    return Look::kFalse;
}

template <int Us>
Look BishopThreat(int32_t from, int32_t t) {
    // Only the diagonal the bishop did not move along can hold a new target.
    const int32_t d = diagonal9Of[from] == diagonal9Of[t] ? 11 : 9;
    RETURN_IF_DECIDED(BishopLook<Us>(t, FirstBlocker(t, d)));
    RETURN_IF_DECIDED(BishopLook<Us>(t, FirstBlocker(t, -d)));
    return Look::kFalse;
}

template <int Us>
Look RookThreat(int32_t from, int32_t t) {
    const int32_t d = rankOf[from] == rankOf[t] ? 10 : 1;
    RETURN_IF_DECIDED(RookLook<Us>(t, FirstBlocker(t, d)));
    RETURN_IF_DECIDED(RookLook<Us>(t, FirstBlocker(t, -d)));
    return Look::kFalse;
}

// The queen's lines except the one it moved along; kNext when none decides, as the neighbour
// test follows.
template <int Us>
Look QueenLineThreat(int32_t from, int32_t t) {
    int32_t moved = queenDirection[from][t];
    if (moved < 0) moved = -moved;
    for (const int32_t d : {10, 1, 9, 11}) {
        if (d == moved) continue;
        RETURN_IF_DECIDED(QueenLook<Us>(FirstBlocker(t, d)));
        RETURN_IF_DECIDED(QueenLook<Us>(FirstBlocker(t, -d)));
    }
    return Look::kNext;
}

#undef RETURN_IF_DECIDED

template <int Us>
bool NeighbourThreat(int32_t t) {
    for (const int32_t d : {11, 10, 9, 1, -1, -9, -10, -11}) {
        const int32_t u = t + d;
        if (IsEnemy<Us>(board[u]) && SquareAttacked<Them<Us>>(u) == 0) return true;
    }
    return false;
}

template <int Us>
bool Threat(const MoveRecord& r) {
    constexpr int Sg = Sign<Us>;
    const int32_t t = r.to;
    // A man that an enemy pawn can take threatens nothing worth keeping out of reductions.
    if (board[t + Sg * 9] == -Sg * 2 || board[t + Sg * 11] == -Sg * 2) return false;

    switch (r.movedPiece * Sg) {
        case 2:
            for (const int32_t u : {t + kPawnTargetSteps[Us][0], t + kPawnTargetSteps[Us][1]}) {
                const int32_t v = board[u] * Sg;
                if (v == -3 || v == -5) return true;
                if ((v == -4 || v == -6 || v == -7) && SquareAttacked<Us>(t) != 0) return true;
            }
            return false;
        case 3: return KnightThreat<Us>(t) == Look::kTrue;
        case 4: return BishopThreat<Us>(r.from, t) == Look::kTrue;
        case 5: return RookThreat<Us>(r.from, t) == Look::kTrue;
        case 6: {
            const Look look = QueenLineThreat<Us>(r.from, t);
            if (look != Look::kNext) return look == Look::kTrue;
            return NeighbourThreat<Us>(t);
        }
        case 7: return NeighbourThreat<Us>(t);
        default: return false;
    }
}

template <int Us>
int32_t* EnemyListOf(int32_t code, int32_t& length) {
    constexpr int Tm = Them<Us>;
    switch (code * Sign<Us>) {
        case -2: length = PawnListLength<Tm>(); return PawnList<Tm>();
        case -3: length = KnightListLength<Tm>(); return KnightList<Tm>();
        case -4: length = BishopListLength<Tm>(); return BishopList<Tm>();
        case -5: length = RookListLength<Tm>(); return RookList<Tm>();
        case -6: length = QueenListLength<Tm>(); return QueenList<Tm>();
        default: length = 0; return nullptr;
    }
}

// The set kept beside the list EnemyListOf gives for the code; pawns have none.
template <int Us>
uint64_t* VictimSet(int32_t code) {
    const int32_t kind = -code * Sign<Us>;
    return kind >= 3 && kind <= 6 ? &pieceSets[Them<Us>][kind] : nullptr;
}

template <int Us>
inline bool EnemyPawnOrKnightAttacks(int32_t s) {
    constexpr int Tm = Them<Us>;
    using movegen::kPawnSourceSteps;
    constexpr int8_t pawn = static_cast<int8_t>(-2 * Sign<Us>);
    if (board[s + kPawnSourceSteps[Tm][0]] == pawn || board[s + kPawnSourceSteps[Tm][1]] == pawn) return true;
    if ((pieceSets[Tm][3] & attacks::kReach.knight[s]) == 0) return false;
    const int8_t* knightRow = attacks::kDelta.knight + 99 - s;
    const int32_t* knights = KnightList<Tm>();
    for (int32_t i = 0, n = KnightListLength<Tm>(); i < n; ++i) {
        if (knightRow[knights[i]] != 0 && knights[i] != 0) return true;
    }
    return false;
}

template <int Us>
bool QueenContact(int32_t target) {
    constexpr int Sg = Sign<Us>;
    constexpr int Tm = Them<Us>;
    int32_t* queens = QueenList<Us>();
    const int32_t q = queens[0];
    const int32_t d = queenDirection[q][target];
    if (d == 0) return false;
    int32_t t = q + d;
    while (t != target) {
        if (board[t] != 0) return false;
        t += d;
    }
    const int8_t v = board[target];
    if (v != 0 && !IsEnemy<Us>(v)) return false;
    // An enemy pawn or knight on the target's attack squares keeps it attacked whatever the queen
    // takes there and with the enemy king lifted, so the answer is false without playing it.
    if (EnemyPawnOrKnightAttacks<Us>(target)) return false;

    // Play the queen there as a board-only make would, board, lists and every square set in step:
    // on its own square the queen does not count as its defender, and a victim leaves its list.
    const uint64_t fromBit = kSquareBit.bit[q];
    const uint64_t toBit = kSquareBit.bit[target];
    board[target] = static_cast<int8_t>(6 * Sg);
    board[q] = 0;
    queens[0] = target;
    pieceSets[Us][6] ^= fromBit ^ toBit;
    MoveOnSet(q, target);
    sideSets[Us] ^= fromBit ^ toBit;
    int32_t* victimSlot = nullptr;
    uint64_t* victimSet = nullptr;
    if (v != 0) {
        int32_t length = 0;
        int32_t* list = EnemyListOf<Us>(v, length);
        for (int32_t i = 0; i < length; ++i) {
            if (list[i] == target) {
                victimSlot = &list[i];
                break;
            }
        }
        if (victimSlot != nullptr) *victimSlot = 0;
        victimSet = VictimSet<Us>(v);
        if (victimSet != nullptr) *victimSet ^= toBit;
        sideSets[Tm] ^= toBit;
    }
    AssertPositionInStep(kCheckListsAndSets, "in the queen contact test");

    bool safe = false;
    if (SquareAttacked<Us>(target) != 0 && SquareAttacked<Tm>(KingSquare<Us>()) == 0) {
        // The enemy king lifted too, so only its other men can take the queen.
        const int32_t enemyKing = KingSquare<Tm>();
        const uint64_t kingBit = kSquareBit.bit[enemyKing];
        board[enemyKing] = 0;
        KingSquare<Tm>() = 0;
        occupiedSet ^= kingBit;
        sideSets[Tm] ^= kingBit;
        AssertPositionInStep(kCheckListsAndSets, "in the queen contact test");
        safe = SquareAttacked<Tm>(target) == 0;
        board[enemyKing] = static_cast<int8_t>(-7 * Sg);
        KingSquare<Tm>() = enemyKing;
        occupiedSet ^= kingBit;
        sideSets[Tm] ^= kingBit;
    }

    if (v != 0) {
        if (victimSlot != nullptr) *victimSlot = target;
        if (victimSet != nullptr) *victimSet ^= toBit;
        sideSets[Tm] ^= toBit;
    }
    board[q] = static_cast<int8_t>(6 * Sg);
    queens[0] = q;
    pieceSets[Us][6] ^= fromBit ^ toBit;
    MoveOnSet(target, q);
    occupiedSet |= v != 0 ? toBit : 0;
    sideSets[Us] ^= fromBit ^ toBit;
    board[target] = v;
    return safe;
}

}  // namespace

int32_t SquareAttackedBySide1(int32_t square) { return SquareAttacked<1>(square); }
int32_t SquareAttackedBySide2(int32_t square) { return SquareAttacked<2>(square); }
bool MoveCreatesThreatSide1(MoveRecord record) { return Threat<1>(record); }
bool MoveCreatesThreatSide2(MoveRecord record) { return Threat<2>(record); }
bool QueenContactIsSafeSide1(int32_t target) { return QueenContact<1>(target); }
bool QueenContactIsSafeSide2(int32_t target) { return QueenContact<2>(target); }
