// Attack, threat and queen-contact tests. Written once per side; the Side1/Side2 names are the instances.
#include "board/board.h"
#include "board/movegen.h"
#include "board/sides.h"

namespace {

using movegen::IsEnemy;
using movegen::kPawnSourceSteps;
using movegen::kPawnTargetSteps;

// The attack test's geometry by square difference: 1 KB that stays in the first-level cache, where
// the from-to tables spread one look-up per candidate over 64 KB. Between two squares of the board
// a difference names at most one line direction and at most one knight or king step; a difference
// that matches without a real line (a wrap around the board's edge) makes the walk cross the border
// and stop, so every answer equals the from-to tables' one. Square 0 (a vacated slot) is tested
// apart, since its differences would match.
struct DeltaGeometry {
    int8_t knight[199];
    int8_t king[199];
    int8_t bishop[199];
    int8_t rook[199];
    int8_t queen[199];
};

constexpr DeltaGeometry BuildDeltaGeometry() {
    DeltaGeometry g{};
    for (int dr = -7; dr <= 7; ++dr) {
        for (int df = -7; df <= 7; ++df) {
            if (dr == 0 && df == 0) continue;
            const int d = 10 * dr + df + 99;
            const int ar = dr < 0 ? -dr : dr, af = df < 0 ? -df : df;
            const int sr = dr > 0 ? 1 : dr < 0 ? -1 : 0, sf = df > 0 ? 1 : df < 0 ? -1 : 0;
            if ((ar == 1 && af == 2) || (ar == 2 && af == 1)) g.knight[d] = 1;
            if (ar <= 1 && af <= 1) g.king[d] = 1;
            if (ar == af) g.bishop[d] = static_cast<int8_t>(10 * sr + sf);
            if (ar == 0 || af == 0) g.rook[d] = static_cast<int8_t>(10 * sr + sf);
            g.queen[d] = g.bishop[d] != 0 ? g.bishop[d] : g.rook[d];
        }
    }
    return g;
}

constexpr DeltaGeometry kDelta = BuildDeltaGeometry();

// First attacker on a slider list, in slot order.
inline int32_t SliderAttacker(const int32_t* list, int32_t length, const int8_t* direction, int32_t s) {
    for (int32_t i = 0; i < length; ++i) {
        const int32_t from = list[i];
        const int32_t d = direction[s - from + 99];
        if (d == 0 || from == 0) continue;
        int32_t t = from + d;
        while (t != s && board[t] == 0) t += d;
        if (t == s) return from + 256;
    }
    return 0;
}

template <int Us>
int32_t SquareAttacked(int32_t s) {
    constexpr int Sg = Sign<Us>;
    if (board[s + kPawnSourceSteps[Us][0]] == Sg * 2) return s + kPawnSourceSteps[Us][0];
    if (board[s + kPawnSourceSteps[Us][1]] == Sg * 2) return s + kPawnSourceSteps[Us][1];

    const int32_t* knights = KnightList<Us>();
    const int32_t knightCount = KnightListLength<Us>();
    for (int32_t i = 0; i < knightCount; ++i) {
        const int32_t k = knights[i];
        if (kDelta.knight[s - k + 99] != 0 && k != 0) return k;
    }
    int32_t code = SliderAttacker(BishopList<Us>(), BishopListLength<Us>(), kDelta.bishop, s);
    if (code != 0) return code;
    code = SliderAttacker(RookList<Us>(), RookListLength<Us>(), kDelta.rook, s);
    if (code != 0) return code;
    code = SliderAttacker(QueenList<Us>(), QueenListLength<Us>(), kDelta.queen, s);
    if (code != 0) return code;
    const int32_t king = KingSquare<Us>();
    if (kDelta.king[s - king + 99] != 0 && king != 0) return king;
    return 0;
}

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

#define VANTOREL_LOOK(expr)                             \
    do {                                                \
        const Look look_ = (expr);                      \
        if (look_ != Look::kNext) return look_ == Look::kTrue; \
    } while (0)

template <int Us>
bool Threat(const MoveRecord& r) {
    constexpr int Sg = Sign<Us>;
    const int32_t t = r.to;
    // A man that an enemy pawn can take threatens nothing worth keeping out of reductions.
    if (board[t + Sg * 9] == -Sg * 2 || board[t + Sg * 11] == -Sg * 2) return false;

    switch (r.movedPiece * Sg) {
        case 2: {
            for (const int32_t u : {t + kPawnTargetSteps[Us][0], t + kPawnTargetSteps[Us][1]}) {
                const int32_t v = board[u] * Sg;
                if (v == -3 || v == -5) return true;
                if ((v == -4 || v == -6 || v == -7) && SquareAttacked<Us>(t) != 0) return true;
            }
            return false;
        }
        case 3: {
            // Not mirrored for side 2: upward jumps first, each half only where it stays on the array.
            if (t <= 78) {
                VANTOREL_LOOK(KnightLook<Us>(t + 21));
                VANTOREL_LOOK(KnightLook<Us>(t + 19));
                VANTOREL_LOOK(KnightLook<Us>(t + 12));
                VANTOREL_LOOK(KnightLook<Us>(t + 8));
            }
            if (t >= 21) {
                VANTOREL_LOOK(KnightLook<Us>(t - 21));
                VANTOREL_LOOK(KnightLook<Us>(t - 19));
                VANTOREL_LOOK(KnightLook<Us>(t - 12));
                VANTOREL_LOOK(KnightLook<Us>(t - 8));
            }
            return false;
        }
        case 4: {
            // Only the diagonal the bishop did not move along can hold a new target.
            const int32_t d = diagonal9Of[r.from] == diagonal9Of[t] ? 11 : 9;
            VANTOREL_LOOK(BishopLook<Us>(t, FirstBlocker(t, d)));
            VANTOREL_LOOK(BishopLook<Us>(t, FirstBlocker(t, -d)));
            return false;
        }
        case 5: {
            const int32_t d = rankOf[r.from] == rankOf[t] ? 10 : 1;
            VANTOREL_LOOK(RookLook<Us>(t, FirstBlocker(t, d)));
            VANTOREL_LOOK(RookLook<Us>(t, FirstBlocker(t, -d)));
            return false;
        }
        case 6: {
            int32_t moved = queenDirection[r.from][t];
            if (moved < 0) moved = -moved;
            for (const int32_t d : {10, 1, 9, 11}) {
                if (d == moved) continue;
                VANTOREL_LOOK(QueenLook<Us>(FirstBlocker(t, d)));
                VANTOREL_LOOK(QueenLook<Us>(FirstBlocker(t, -d)));
            }
            [[fallthrough]];
        }
        case 7: {
            for (const int32_t d : {11, 10, 9, 1, -1, -9, -10, -11}) {
                const int32_t u = t + d;
                if (IsEnemy<Us>(board[u]) && SquareAttacked<Them<Us>>(u) == 0) return true;
            }
            return false;
        }
        default:
            return false;
    }
}

#undef VANTOREL_LOOK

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

    // Play the queen on the board alone; slot 0 is cleared so the queen does not defend itself.
    board[target] = static_cast<int8_t>(6 * Sg);
    board[q] = 0;
    queens[0] = 0;

    bool safe = false;
    int32_t* victimSlot = nullptr;
    if (SquareAttacked<Us>(target) != 0) {
        int32_t length = 0;
        int32_t* list = EnemyListOf<Us>(v, length);
        for (int32_t i = 0; i < length; ++i) {
            if (list[i] == target) {
                victimSlot = &list[i];
                break;
            }
        }
        if (victimSlot != nullptr) *victimSlot = 0;
        if (SquareAttacked<Tm>(KingSquare<Us>()) == 0) {
            const int32_t enemyKing = KingSquare<Tm>();
            board[enemyKing] = 0;
            KingSquare<Tm>() = 0;
            safe = SquareAttacked<Tm>(target) == 0;
            board[enemyKing] = static_cast<int8_t>(-7 * Sg);
            KingSquare<Tm>() = enemyKing;
        }
    }

    if (victimSlot != nullptr) *victimSlot = target;
    board[q] = static_cast<int8_t>(6 * Sg);
    queens[0] = q;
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
