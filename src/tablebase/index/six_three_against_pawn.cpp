// Six-man tables of three men against a pawn (records 346-380). Where the three include a pawn,
// both sides have an en-passant section behind their ordinary positions for the positions in which
// the side to move can take the pawn that has just moved two squares; an en-passant square that no
// pawn can use there has no index.
#include "tablebase/index/six_man.h"
#include "tablebase/index/six_man_counts.h"

namespace six_man {
namespace {

// The three men's squares in kind order (pawns last, in ascending order), the lone pawn z, the
// kings and the en-passant square (64 for none), all in the table frame.
struct ThreePawnSquares {
    uint32_t k1, k2, men[3], z, e;
};

inline uint64_t Occupied(const ThreePawnSquares& s) {
    return (uint64_t{1} << s.k1) | (uint64_t{1} << s.k2) | (uint64_t{1} << s.z) | (uint64_t{1} << s.men[0]) |
           (uint64_t{1} << s.men[1]) | (uint64_t{1} << s.men[2]);
}

template <TableMaterial T, int32_t Side>
bool LoadThreePawn(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert,
                   ThreePawnSquares& s) {
    static constexpr FamilyLayout L = MakeFamilyLayout(T, Side);
    constexpr int32_t pawns = T.first[kTypePawn];
    SixSquares squares;
    if (!LoadSquares<L>(first, second, squares)) return false;
    const uint32_t m = PawnTableMask(squares.km, invert);
    if (m == kNoFrame) return false;
    for (int32_t i = 0; i < 3; ++i) s.men[i] = (Side == 1 ? squares.men[i] : squares.rest[i]) ^ m;
    if constexpr (pawns == 2) SortPair(s.men[1], s.men[2]);
    if constexpr (pawns == 3) SortThree(s.men[0], s.men[1], s.men[2]);
    s.z = (Side == 1 ? squares.rest[0] : squares.men[0]) ^ m;
    s.k1 = first[15] ^ m;
    s.k2 = second[15] ^ m;
    s.e = uint32_t(epSquare) ^ m;
    return true;
}

template <TableMaterial T, uint64_t Count>
uint64_t ThreeAgainstPawnSide1(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) {
    static constexpr FamilyLayout L = MakeFamilyLayout(T, 1);
    constexpr uint32_t T1 = L.restricted[0].type, T2 = L.restricted[1].type, T3 = L.restricted[2].type;
    constexpr int32_t pawns = T.first[kTypePawn];
    constexpr uint32_t zRadix = 48 - pawns;
    ThreePawnSquares s;
    if (!LoadThreePawn<T, 1>(first, second, epSquare, invert, s)) return kNoTablebaseIndex;
    const uint32_t k1 = s.k1, k2 = s.k2, z = s.z, e = s.e;
    const uint32_t* pawn = s.men + (3 - pawns);
    const int16_t p = kingPairPawn[k1][k2];
    if (p == kNoKingPair) return kNoTablebaseIndex;
    bool bad = false;
    if constexpr (pawns > 0) {
        if (epSquare != kNoEnPassant) {
            // The lowest pawn that can take is the capturer.
            int32_t capturer = -1;
            uint32_t code = 14;
            if (EnPassantRankFits(true, e) && z + 8 == e) {
                for (int32_t i = pawns - 1; i >= 0; --i) {
                    const uint32_t c = EnPassantCaptureCode(true, pawn[i], e);
                    if (c != 14) capturer = i, code = c;
                }
            }
            if (capturer < 0 || ((Occupied(s) >> e | Occupied(s) >> (e + 8)) & 1)) return kNoTablebaseIndex;
            uint64_t section;
            if constexpr (pawns == 1) {
                section = pairOffsetsPawn[T1][T2][p] + PairCombination<T1, T2>(k1, k2, s.men[0], s.men[1], bad);
            } else {
                uint32_t rest[2] = {0, 0};
                for (int32_t i = 0, n = 0; i < pawns; ++i)
                    if (i != capturer) rest[n++] = pawn[i] - 8 - Below(pawn[i], pawn[capturer], z, e, e + 8);
                if constexpr (pawns == 2)
                    section = (singleOffsetsPawn[T1][p] + uint64_t{Restricted<T1>(k1, k2, s.men[0], bad).value}) * 44 +
                              rest[0];
                else
                    section = uint64_t(p) * 946 + LikePairCode(rest[0], rest[1]);
            }
            return Checked(uint64_t{tripleTotalPawn[T1][T2][T3]} * zRadix + section * 14 + code, bad, Count);
        }
    }
    const uint64_t triple =
        tripleOffsetsPawn[T1][T2][T3][p] + TripleCombination<T1, T2, T3>(k1, k2, s.men[0], s.men[1], s.men[2], bad);
    uint32_t zBelow = 0;
    for (int32_t i = 0; i < pawns; ++i) zBelow += pawn[i] < z;
    return Checked(triple * zRadix + z - 8 - zBelow, bad, Count);
}

// Three free pieces against the placed squares: unlike ones each against those placed before it,
// a like group each against the base only, and a single against a like pair ranking above it.
template <uint32_t T1, uint32_t T2, uint32_t T3, typename BelowBase>
uint32_t ThreePieceCode(uint32_t u, uint32_t v, uint32_t w, BelowBase below) {
    if constexpr (T1 != T2 && T2 != T3) {
        return ((u - below(u)) * 60 + v - below(v) - (u < v)) * 59 + w - below(w) - (u < w) - (v < w);
    } else if constexpr (T1 == T3) {
        return uint32_t(LikeTripleCode(u - below(u), v - below(v), w - below(w)));
    } else if constexpr (T1 == T2) {
        // The pair is placed first here, and the single piece is compacted against it.
        return uint32_t(LikePairCode(u - below(u), v - below(v))) * 59 + w - below(w) - (u < w) - (v < w);
    } else {
        return (u - below(u)) * 1770 + uint32_t(LikePairCode(v - below(v) - (u < v), w - below(w) - (u < w)));
    }
}

template <TableMaterial T, uint64_t Count>
uint64_t ThreeAgainstPawnSide2(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) {
    static constexpr FamilyLayout L = MakeFamilyLayout(T, 2);
    constexpr int32_t pawns = T.first[kTypePawn], pieces = 3 - pawns;
    // The kinds of the three men's pieces (0 past them).
    constexpr uint32_t T1 = L.freePieces[0].kind, T2 = L.freePieces[1].kind, T3 = L.freePieces[2].kind;
    ThreePawnSquares s;
    if (!LoadThreePawn<T, 2>(first, second, epSquare, invert, s)) return kNoTablebaseIndex;
    const uint32_t k1 = s.k1, k2 = s.k2, z = s.z, e = s.e;
    const uint32_t* pawn = s.men + pieces;
    const uint32_t* piece = s.men;
    // The radices of the pieces and of the pawns of the ordinary positions.
    constexpr uint32_t pieceRadix = pieces == 3   ? (T1 != T2 && T2 != T3 ? 215940
                                                     : T1 == T3           ? 35990
                                                                          : 107970)
                                    : pieces == 2 ? (T1 == T2 ? 1770 : 3540)
                                    : pieces == 1 ? 59
                                                  : 1;
    constexpr uint32_t pawnRadix = pawns == 0 ? 1 : pawns == 1 ? 47 : pawns == 2 ? 1081 : 16215;
    bool bad = false;

    if constexpr (pawns > 0) {
        if (epSquare != kNoEnPassant) {
            // The pawn that moved stands in front of the square, the lone pawn beside it.
            int32_t moved = -1;
            for (int32_t i = 0; i < pawns; ++i)
                if (pawn[i] == e + 8) moved = i;
            const uint32_t code = EnPassantRankFits(false, e) ? EnPassantCaptureCode(false, z, e) : 14;
            if (moved < 0 || code == 14 || ((Occupied(s) >> e | Occupied(s) >> (e - 8)) & 1)) return kNoTablebaseIndex;
            const int16_t pu = kingPairPawn[k2][k1];
            if (pu == kNoKingPair) return kNoTablebaseIndex;
            // The pieces count the two squares the pawn passed, z, every pawn and both kings below them.
            const auto below = [&](uint32_t x) {
                uint32_t n = Below(x, e - 8, e, z, k2, k1);
                for (int32_t i = 0; i < pawns; ++i) n += pawn[i] < x;
                return n;
            };
            uint32_t pieceCode = 0, pieceCodeRadix = 1;
            if constexpr (pieces == 2 && T1 != T2) {
                pieceCode = (piece[0] - below(piece[0])) * 57 + piece[1] - below(piece[1]) - (piece[0] < piece[1]);
                pieceCodeRadix = 3306;
            } else if constexpr (pieces == 2) {
                pieceCode = uint32_t(LikePairCode(piece[0] - below(piece[0]), piece[1] - below(piece[1])));
                pieceCodeRadix = 1653;
            } else if constexpr (pieces == 1) {
                pieceCode = piece[0] - below(piece[0]);
                pieceCodeRadix = 57;
            }
            uint32_t rest[2] = {0, 0};
            for (int32_t i = 0, n = 0; i < pawns; ++i)
                if (i != moved) rest[n++] = pawn[i] - 8 - Below(pawn[i], e - 8, e, z, e + 8);
            const uint32_t restCode = pawns == 2 ? rest[0] : pawns == 3 ? uint32_t(LikePairCode(rest[0], rest[1])) : 0;
            const uint32_t restRadix = pawns == 2 ? 44 : pawns == 3 ? 946 : 1;
            const uint64_t base = uint64_t{singleTotalPawn[kTypePawn]} * (pieceRadix * pawnRadix);
            const uint64_t section = (uint64_t(pu) * pieceCodeRadix + pieceCode) * restRadix + restCode;
            return Checked(base + section * 14 + code, bad, Count);
        }
    }

    // The lone pawn and the kings are read with the ranks reversed, so that the pawn moves up.
    const uint32_t zr = z ^ kRankMirror, k2r = k2 ^ kRankMirror, k1r = k1 ^ kRankMirror;
    const int16_t p = kingPairPawn[k2r][k1r];
    if (p == kNoKingPair) return kNoTablebaseIndex;
    const uint64_t single = singleOffsetsPawn[kTypePawn][p] + uint64_t{RestrictedDigit(kTypePawn, k2r, k1r, zr, bad)};

    uint32_t pawnCode = 0;
    if constexpr (pawns == 1) pawnCode = pawn[0] - 8 - (z < pawn[0]);
    if constexpr (pawns == 2)
        pawnCode = uint32_t(LikePairCode(pawn[0] - 8 - (z < pawn[0]), pawn[1] - 8 - (z < pawn[1])));
    if constexpr (pawns == 3)
        pawnCode = uint32_t(
            LikeTripleCode(pawn[0] - 8 - (z < pawn[0]), pawn[1] - 8 - (z < pawn[1]), pawn[2] - 8 - (z < pawn[2])));

    // Pieces against the base: z, the three men's pawns and both kings.
    const auto below = [&](uint32_t x) {
        uint32_t n = Below(x, z, k2, k1);
        for (int32_t i = 0; i < pawns; ++i) n += pawn[i] < x;
        return n;
    };
    uint32_t pieceCode = 0;
    if constexpr (pieces == 3) {
        pieceCode = ThreePieceCode<T1, T2, T3>(piece[0], piece[1], piece[2], below);
    } else if constexpr (pieces == 2 && T1 != T2) {
        pieceCode = (piece[0] - below(piece[0])) * 59 + piece[1] - below(piece[1]) - (piece[0] < piece[1]);
    } else if constexpr (pieces == 2) {
        pieceCode = uint32_t(LikePairCode(piece[0] - below(piece[0]), piece[1] - below(piece[1])));
    } else if constexpr (pieces == 1) {
        pieceCode = piece[0] - below(piece[0]);
    }
    return Checked(single * (pieceRadix * pawnRadix) + uint64_t{pieceCode} * pawnRadix + pawnCode, bad, Count);
}

}  // namespace
}  // namespace six_man

#define VANTOREL_DEFINE_THREE_PAWN(record, Name, name)                                                               \
    uint64_t Index##Name##Side1(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) {   \
        return six_man::ThreeAgainstPawnSide1<ParseTableName(name), tbPositionCounts6[record][0]>(first, second,     \
                                                                                                  epSquare, invert); \
    }                                                                                                                \
    uint64_t Index##Name##Side2(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) {   \
        return six_man::ThreeAgainstPawnSide2<ParseTableName(name), tbPositionCounts6[record][1]>(first, second,     \
                                                                                                  epSquare, invert); \
    }
VANTOREL_TB_TABLES_6_THREE_PAWN(VANTOREL_DEFINE_THREE_PAWN)
