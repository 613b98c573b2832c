// Layout of the 3- to 5-man index functions, worked out at compile time from a table's name and
// the side to move: which men are restricted (numbered through the offset arrays), which are free
// digits and with which radices, and the resulting totals. The scheme's totals are computed here
// as constants as well, so the position counts are known without building any table.
//
// One layout serves every family of these tables: one man against the bare king, one man against
// one man, two men against the bare king, two men against one (pieces only, two pieces against a
// pawn, a piece and a pawn against a piece, two pawns against a piece, a piece and a pawn against
// a pawn, two pawns against a pawn) and three men against none. Each rule is built once below.
#pragma once

#include <cstdint>

#include "tablebase/index/index_core.h"

// Men per kind (1 pawn .. 5 queen) of the first- and second-named sides.
struct TableMaterial {
    uint8_t first[6];
    uint8_t second[6];
};

constexpr TableMaterial ParseTableName(const char* name) {
    TableMaterial material{};
    int32_t side = -1;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == 'k') {
            ++side;
            continue;
        }
        const int32_t kind = *c == 'p' ? 1 : *c == 'n' ? 2 : *c == 'b' ? 3 : *c == 'r' ? 4 : 5;
        ++(side == 0 ? material.first : material.second)[kind];
    }
    return material;
}

// One man: which array holds it, its slot there, its kind and its enumeration type as a
// restricted man.
struct ManRef {
    bool ofFirst;
    uint8_t slot;
    uint8_t kind;
    uint8_t type;
};

struct FamilyLayout {
    uint8_t side;    // 1: the first-named side moves, 2: the second-named side
    bool pawns;      // any pawn: table frame, kingPairPawn and the pawn offset arrays; else the pawnless frame
    bool enPassant;  // both sides have pawns: the table side has an en-passant section
    bool reversed;   // the king pair and restricted men in the reversed frame
    uint8_t restrictedCount;
    ManRef restricted[3];  // descending type
    uint8_t freePieceCount;
    ManRef freePieces[3];  // descending kind
    uint8_t freePawnCount;
    ManRef freePawns[3];
};

namespace layout_detail {

// Men are listed in descending type, the order every combination and digit sequence takes; a
// pawn of the side to move is type 1 (contact check counts), a restricted pawn of the first-named
// side against a bare king type 0.
constexpr uint8_t Add(ManRef* list, const uint8_t* men, bool ofFirst, bool pawns, bool pieces,
                      uint8_t pawnType, uint8_t count) {
    for (int32_t kind = 5; kind >= 1; --kind) {
        if (kind == 1 ? !pawns : !pieces) continue;
        for (int32_t k = 0; k < men[kind]; ++k) {
            const uint8_t type = kind == 1 ? pawnType : static_cast<uint8_t>(kind);
            list[count++] = {ofFirst, static_cast<uint8_t>(3 * (kind - 1) + k), static_cast<uint8_t>(kind), type};
        }
    }
    return count;
}

}  // namespace layout_detail

// The side to move's men are restricted and the other side's free; a side to move with its king
// alone restricts the other side's pawns (type 0) and leaves its pieces free.
constexpr FamilyLayout MakeFamilyLayout(const TableMaterial& m, int32_t side) {
    using layout_detail::Add;
    FamilyLayout L{};
    L.side = static_cast<uint8_t>(side);
    const bool moverIsFirst = side == 1;
    const uint8_t* mover = moverIsFirst ? m.first : m.second;
    const uint8_t* other = moverIsFirst ? m.second : m.first;
    int32_t moverMen = 0;
    for (int32_t kind = 1; kind <= 5; ++kind) moverMen += mover[kind];
    L.pawns = m.first[1] + m.second[1] > 0;
    L.enPassant = m.first[1] > 0 && m.second[1] > 0;
    if (moverMen > 0) {
        // Every first-named side to move, and the second-named side to move in one man against
        // one man and two men against one: the side to move's men are restricted (its pawns as
        // type 1) and the other side's men are free digits.
        L.restrictedCount = Add(L.restricted, mover, moverIsFirst, true, true, kTypePawn, 0);
        L.freePawnCount = Add(L.freePawns, other, !moverIsFirst, true, false, 0, 0);
    } else {
        // The bare king to move (one man, two men, three men against the bare king): the
        // first-named side's pawns are restricted as type 0, numbered against its own king, and
        // its pieces are free. Without pawns there is nothing to restrict, and the king pair
        // itself takes the place of the restricted index.
        L.restrictedCount = Add(L.restricted, other, !moverIsFirst, true, false, kTypeFreePawn, 0);
    }
    L.freePieceCount = Add(L.freePieces, other, !moverIsFirst, false, true, 0, 0);
    bool restrictsPawn = false;
    for (int32_t i = 0; i < L.restrictedCount; ++i) restrictsPawn |= L.restricted[i].kind == 1;
    // The first-named side to move keeps the table frame throughout. The second-named side to move
    // takes the king pair and the restricted men in the reversed frame when the restricted men
    // include a pawn, so that its own pawns move toward higher ranks (against its bare king, the
    // first-named side's pawns toward lower ranks); with no restricted pawn (a piece and a pawn
    // against a piece, two pawns against a piece) nothing is reversed. Free men and the
    // en-passant section always stay in the table frame.
    L.reversed = L.pawns && side == 2 && restrictsPawn;
    return L;
}

// ---- The scheme's totals as constants (the same sums BuildEnumerationTables forms) ----
// The offsets' rule per king pair: n(t) admissible squares against k2, less k1's own; one
// combination per type choice, C(n, 2) or C(n, 3) where men share a type, products otherwise.

struct SchemeTotals {
    uint32_t single[2][6];  // [0 pawnless, 1 pawn][type]
    uint32_t pair[2][6][6];
    uint32_t triple[2][6][6][6];
};

constexpr SchemeTotals ComputeSchemeTotals() {
    uint8_t count[6][64] = {};
    for (uint32_t t = 0; t < 6; ++t)
        for (uint32_t k = 0; k < 64; ++k)
            for (uint32_t sq = 0; sq < 64; ++sq) count[t][k] += IsAdmissible(t, k, sq);
    SchemeTotals totals{};
    for (int32_t variant = 0; variant < 2; ++variant) {
        const KingPairTable& pairs = variant == 1 ? kingPairPawn : kingPairPawnless;
        for (uint32_t k1 = 0; k1 < 64; ++k1) {
            for (uint32_t k2 = 0; k2 < 64; ++k2) {
                if (pairs[k1][k2] == kNoKingPair) continue;
                uint32_t n[6];
                for (uint32_t t = 0; t < 6; ++t) n[t] = count[t][k2] - IsAdmissible(t, k2, k1);
                for (uint32_t i = 0; i < 6; ++i) {
                    totals.single[variant][i] += n[i];
                    for (uint32_t j = 0; j <= i; ++j) {
                        totals.pair[variant][i][j] += i == j ? static_cast<uint32_t>(Choose2(n[i])) : n[i] * n[j];
                        for (uint32_t k = 0; k <= j; ++k) {
                            uint32_t c = n[i] * n[j] * n[k];
                            if (i == j && j == k) c = static_cast<uint32_t>(Choose3(n[i]));
                            else if (i == j) c = static_cast<uint32_t>(Choose2(n[i])) * n[k];
                            else if (j == k) c = n[i] * static_cast<uint32_t>(Choose2(n[j]));
                            totals.triple[variant][i][j][k] += c;
                        }
                    }
                }
            }
        }
    }
    return totals;
}

inline constexpr SchemeTotals schemeTotals = ComputeSchemeTotals();

// Radices of the free pieces in digit order, given how many squares are placed before them.
// Single pieces are placed first (descending kind), then a group of like pieces, each compacted
// against the placed squares only.
struct FreeRadices {
    uint32_t count;
    uint64_t radix[3];
};

constexpr bool InLikeGroup(const ManRef* pieces, uint32_t n, uint32_t i) {
    return (i > 0 && pieces[i - 1].kind == pieces[i].kind) || (i + 1 < n && pieces[i + 1].kind == pieces[i].kind);
}

constexpr FreeRadices FreePieceRadices(const ManRef* pieces, uint32_t n, uint32_t placed) {
    uint64_t singleRadix[3] = {};
    uint32_t like = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (InLikeGroup(pieces, n, i)) ++like;
        else singleRadix[i] = 64 - placed++;
    }
    // A free like group: its men are compacted against the placed squares only, radix C(r, 2) or C(r, 3).
    const uint64_t left = 64 - placed;
    const uint64_t groupRadix = like == 2 ? Choose2(left) : Choose3(left);
    FreeRadices r{};
    // The digits go in descending type, the like group in the place of its type.
    for (uint32_t i = 0; i < n; ++i) {
        if (!InLikeGroup(pieces, n, i)) r.radix[r.count++] = singleRadix[i];
        else if (i == 0 || pieces[i - 1].kind != pieces[i].kind) r.radix[r.count++] = groupRadix;
    }
    return r;
}

constexpr uint64_t RestrictedTotal(const FamilyLayout& L) {
    const int32_t v = L.pawns ? 1 : 0;
    const auto t = [&](int32_t i) { return L.restricted[i].type; };
    switch (L.restrictedCount) {
        case 0: return kPawnlessKingPairs;  // nothing to restrict: the king pair is the restricted index
        case 1: return schemeTotals.single[v][t(0)];
        case 2: return schemeTotals.pair[v][t(0)][t(1)];
        default: return schemeTotals.triple[v][t(0)][t(1)][t(2)];
    }
}

constexpr uint32_t RestrictedPawns(const FamilyLayout& L) {
    uint32_t pawns = 0;
    for (int32_t i = 0; i < L.restrictedCount; ++i) pawns += L.restricted[i].kind == 1;
    return pawns;
}

// Free pawns: square - 8 compacted against the restricted pawns only, so the radix is 48 less
// them; two or three free pawns combine like a like group.
constexpr uint64_t FreePawnRadix(const FamilyLayout& L) {
    const uint64_t left = 48 - RestrictedPawns(L);
    return L.freePawnCount == 0 ? 1 : L.freePawnCount == 1 ? left : L.freePawnCount == 2 ? Choose2(left) : Choose3(left);
}

// The ordinary total, one more than the largest ordinary index: the restricted total times every
// free radix. Free pieces are placed after both kings, the restricted men and every pawn.
constexpr uint64_t OrdinaryTotal(const FamilyLayout& L) {
    uint64_t total = RestrictedTotal(L);
    const FreeRadices r = FreePieceRadices(L.freePieces, L.freePieceCount, 2 + L.restrictedCount + L.freePawnCount);
    for (uint32_t i = 0; i < r.count; ++i) total *= r.radix[i];
    return total * FreePawnRadix(L);
}

// The en-passant section (kpkp, a piece and a pawn against a pawn, two pawns against a pawn): the
// capturing pawn and the pawn that has just moved get no digit; the side to move's piece (at most
// one in these tables) stays restricted against the table frame's king pair, and every other man
// is a free digit compacted against the kings (pieces only), the two pawns, the en-passant square
// and the square the moved pawn left.
struct EnPassantShape {
    bool moverPiece;  // the prefix starts with a restricted piece instead of the king pair
    uint8_t moverPieceType;
    uint8_t otherPieces;
    uint8_t remainingPawns;
};

constexpr EnPassantShape MakeEnPassantShape(const FamilyLayout& L) {
    EnPassantShape s{};
    for (int32_t i = 0; i < L.restrictedCount; ++i) {
        if (L.restricted[i].kind == 1) {
            ++s.remainingPawns;
        } else {
            s.moverPiece = true;
            s.moverPieceType = L.restricted[i].type;
        }
    }
    s.otherPieces = L.freePieceCount;
    // Less the capturing pawn and the pawn that has just moved.
    s.remainingPawns = static_cast<uint8_t>(s.remainingPawns - 1 + L.freePawnCount - 1);
    return s;
}

constexpr uint64_t EnPassantPrefixCount(const FamilyLayout& L) {
    const EnPassantShape s = MakeEnPassantShape(L);
    // A piece and a pawn against a pawn, first-named side to move: the piece alone is restricted
    // (single offsets of its type); otherwise the prefix starts with the king pair.
    uint64_t count = s.moverPiece ? schemeTotals.single[1][s.moverPieceType] : kPawnKingPairs;
    // A free piece is compacted against both kings, the two pawns, the en-passant square, the
    // square the moved pawn left and the prefix's other men; a remaining pawn (two pawns against
    // a pawn) against the four squares besides the kings, radix 44.
    uint32_t placed = 6 + s.moverPiece + s.remainingPawns;
    for (uint32_t i = 0; i < s.otherPieces; ++i) count *= 64 - placed++;
    for (uint32_t i = 0; i < s.remainingPawns; ++i) count *= 44;
    return count;
}

// Ordinary total plus 14 capture codes per en-passant prefix; the position count is this less
// the run of last numbers that only illegal positions take.
constexpr uint64_t SchemeTotal(const FamilyLayout& L) {
    return OrdinaryTotal(L) + (L.enPassant ? EnPassantPrefixCount(L) * 14 : 0);
}
