// Six-man tables of two men against two with at least one pawn (records 201-265). The side to
// move's men are a restricted pair; the other side's are free digits, pawns before pieces and two
// unlike pieces lower kind first. Where both sides have a pawn an en-passant section follows for the
// positions in which the side to move can take the pawn that has just moved two squares; an
// en-passant square that no pawn can use there has no index.
#include "tablebase/index/six_man.h"
#include "tablebase/index/six_man_counts.h"

namespace six_man {
namespace {

template <TableMaterial T, int32_t Side>
struct TwoTwoShape {
    static constexpr FamilyLayout L = MakeFamilyLayout(T, Side);
    static constexpr uint32_t TA = L.restricted[0].type, TB = L.restricted[1].type;
    static constexpr int32_t restrictedPawns = RestrictedPawns(L), freePawns = L.freePawnCount;
    static constexpr int32_t freePieces = L.freePieceCount;
    static constexpr bool freeLikePieces = freePieces == 2 && L.freePieces[0].kind == L.freePieces[1].kind;
    static constexpr uint32_t pawnRadix = freePawns == 0   ? 1
                                          : freePawns == 1 ? 48 - restrictedPawns
                                                           : (48 - restrictedPawns) * (47 - restrictedPawns) / 2;
    static constexpr uint32_t pieceRadix = freePieces == 0 ? 1 : freePieces == 1 ? 59 : freeLikePieces ? 1770 : 3540;
};

// The en-passant index; none unless a pawn of the side to move can take the pawn that has just
// crossed the square, with the two squares it crossed empty.
template <TableMaterial T, int32_t Side>
uint64_t TwoTwoEnPassant(const SixSquares& s, uint32_t e, bool& bad) {
    using S = TwoTwoShape<T, Side>;
    constexpr bool moverIsFirst = Side == 1;
    // The pawn that moved two squares left start and landed on the far side of e.
    const uint32_t start = moverIsFirst ? e + 8 : e - 8, landed = moverIsFirst ? e - 8 : e + 8;
    if (!EnPassantRankFits(moverIsFirst, e)) return kNoTablebaseIndex;
    // The pawn that moved; with two free pawns, the one of slot 1 when it stands there.
    uint32_t moved = s.rest[1], y = s.rest[0];
    if constexpr (S::freePawns == 2)
        if (s.rest[1] != landed) moved = s.rest[0], y = s.rest[1];
    if (moved != landed) return kNoTablebaseIndex;
    // The capturing pawn; of two that can, the lower.
    uint32_t a = s.men[1], x = s.men[0];
    if constexpr (S::restrictedPawns == 2) {
        uint32_t lo = s.men[0], hi = s.men[1];
        SortPair(lo, hi);
        a = EnPassantCaptureCode(moverIsFirst, lo, e) != 14 ? lo : hi;
        x = a == lo ? hi : lo;
    }
    const uint32_t code = EnPassantCaptureCode(moverIsFirst, a, e);
    if (code == 14) return kNoTablebaseIndex;
    if (((Occupied<S::L>(s) >> e) | (Occupied<S::L>(s) >> start)) & 1) return kNoTablebaseIndex;
    const int16_t p = kingPairPawn[s.km][s.ko];
    if (p == kNoKingPair) return kNoTablebaseIndex;
    uint64_t prefix;
    uint32_t xDigit = 0, xRadix = 1, yDigit, yRadix;
    constexpr bool xPawn = S::restrictedPawns == 2;
    if constexpr (xPawn) {
        prefix = uint32_t(p);
        xDigit = x - 8 - Below(x, e, start, a, moved);
        xRadix = 44;
    } else {
        prefix = singleOffsetsPawn[S::TA][p] + uint64_t{Restricted<S::TA>(s.km, s.ko, x, bad).value};
    }
    if constexpr (S::freePawns == 2) {
        yDigit = y - 8 - Below(y, e, start, a, moved) - (xPawn && x < y);
        yRadix = xPawn ? 43 : 44;
    } else {
        yDigit = y - Below(y, e, start, s.km, s.ko, a, x, moved);
        yRadix = 57;
    }
    const uint64_t base = uint64_t{pairTotalPawn[S::TA][S::TB]} * (S::pawnRadix * S::pieceRadix);
    return base + ((prefix * yRadix + yDigit) * xRadix + xDigit) * 14 + code;
}

template <TableMaterial T, int32_t Side, uint64_t Count>
uint64_t TwoTwoPawns(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) {
    using S = TwoTwoShape<T, Side>;
    SixSquares s;
    if (!LoadSquares<S::L>(first, second, s)) return kNoTablebaseIndex;
    const uint32_t m = PawnTableMask(s.km, invert);
    if (m == kNoFrame) return kNoTablebaseIndex;
    s.km ^= m;
    s.ko ^= m;
    for (uint32_t& x : s.men) x ^= m;
    for (uint32_t& x : s.rest) x ^= m;
    bool bad = false;
    if constexpr (S::L.enPassant) {
        if (epSquare != kNoEnPassant) {
            if (uint32_t(epSquare) > 63) return kNoTablebaseIndex;
            return Checked(TwoTwoEnPassant<T, Side>(s, uint32_t(epSquare) ^ m, bad), bad, Count);
        }
    }
    const uint32_t km = s.km, ko = s.ko, *men = s.men, *rest = s.rest;
    // A side to move with a pawn is read with the ranks reversed, so that its pawns move up.
    constexpr uint32_t r = Side == 2 && S::restrictedPawns > 0 ? kRankMirror : 0;
    const int16_t p = kingPairPawn[km ^ r][ko ^ r];
    if (p == kNoKingPair) return kNoTablebaseIndex;
    const uint64_t pair =
        pairOffsetsPawn[S::TA][S::TB][p] + PairCombination<S::TA, S::TB>(km ^ r, ko ^ r, men[0] ^ r, men[1] ^ r, bad);

    // Free pawns against the restricted pawns only, then free pieces against everything placed.
    const uint32_t rp0 = S::restrictedPawns == 2 ? men[0] : 64, rp1 = S::restrictedPawns >= 1 ? men[1] : 64;
    uint32_t pawnCode = 0, pieceCode = 0;
    if constexpr (S::freePawns == 2)
        pawnCode =
            uint32_t(LikePairCode(rest[0] - 8 - Below(rest[0], rp0, rp1), rest[1] - 8 - Below(rest[1], rp0, rp1)));
    if constexpr (S::freePawns == 1) pawnCode = rest[1] - 8 - Below(rest[1], rp0, rp1);
    if constexpr (S::freePieces == 1) {
        pieceCode = rest[0] - Below(rest[0], km, ko, men[0], men[1], rest[1]);
    } else if constexpr (S::freeLikePieces) {
        pieceCode = uint32_t(LikePairCode(rest[0] - Below(rest[0], km, ko, men[0], men[1]),
                                          rest[1] - Below(rest[1], km, ko, men[0], men[1])));
    } else if constexpr (S::freePieces == 2) {
        // The lower kind is the high digit here, and the higher one is compacted against it.
        const uint32_t c = rest[1], d = rest[0];
        pieceCode = (c - Below(c, km, ko, men[0], men[1])) * 59 + d - Below(d, km, ko, men[0], men[1], c);
    }
    return Checked(pair * (S::pawnRadix * S::pieceRadix) + uint64_t{pawnCode} * S::pieceRadix + pieceCode, bad, Count);
}

// The tables with the same men on both sides keep one formula: the second side to move is the
// first side to move with the colours exchanged.
template <TableMaterial T, int32_t Side, uint64_t Count>
uint64_t TwoTwoPawnsSide(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) {
    constexpr bool symmetric = SameMen(T);
    if constexpr (Side == 2 && symmetric)
        return TwoTwoPawns<T, 1, Count>(second, first, epSquare,
                                        static_cast<uint32_t>(invert) > 1 ? invert : 1 - invert);
    else
        return TwoTwoPawns<T, Side, Count>(first, second, epSquare, invert);
}

}  // namespace
}  // namespace six_man

#define VANTOREL_DEFINE_TWO_TWO_PAWNS(record, Name, name)                                                          \
    uint64_t Index##Name##Side1(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) { \
        return six_man::TwoTwoPawnsSide<ParseTableName(name), 1, tbPositionCounts6[record][0]>(first, second,      \
                                                                                               epSquare, invert);  \
    }                                                                                                              \
    uint64_t Index##Name##Side2(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) { \
        return six_man::TwoTwoPawnsSide<ParseTableName(name), 2, tbPositionCounts6[record][1]>(first, second,      \
                                                                                               epSquare, invert);  \
    }
VANTOREL_TB_TABLES_6_TWO_TWO_PAWNS(VANTOREL_DEFINE_TWO_TWO_PAWNS)
