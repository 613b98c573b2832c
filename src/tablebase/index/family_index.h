// The one index rule of the 3- to 5-man tables: FamilyIndex<layout, count> serves every table side,
// the layout (index_layout.h) saying which men are restricted and which are free digits.
#pragma once

#include <array>
#include <cstdint>

#include "tablebase/index/index_core.h"
#include "tablebase/index/index_layout.h"

namespace family_detail {

inline const uint32_t* SingleOffsets(bool pawns, uint32_t t) {
    return pawns ? singleOffsetsPawn[t] : singleOffsetsPawnless[t];
}

// The restricted index: the offset array of the type combination at the king pair plus the
// men's combination; the digits are those of the men in descending type.
template <FamilyLayout L>
[[gnu::always_inline]] inline uint64_t RestrictedIndex(uint32_t kingPair, const uint32_t* digit, const uint32_t* radix) {
    constexpr uint32_t n = L.restrictedCount;
    constexpr uint32_t t0 = L.restricted[0].type, t1 = L.restricted[n > 1 ? 1 : 0].type,
                       t2 = L.restricted[n > 2 ? 2 : 0].type;
    if constexpr (n == 0) {
        // Nothing to restrict (a bare king to move against pieces only): the king pair itself
        // takes the place of the restricted index.
        return kingPair;
    } else if constexpr (n == 1) {
        // One man u: d(u).
        return uint64_t{SingleOffsets(L.pawns, t0)[kingPair]} + digit[0];
    } else if constexpr (n == 2) {
        // Two men of one type: C(d(hi), 2) + d(lo); two different types: d(u) * n(v) + d(v).
        const uint32_t* offsets = L.pawns ? pairOffsetsPawn[t0][t1] : pairOffsetsPawnless[t0][t1];
        const uint64_t combination =
            t0 == t1 ? LikePairCode(digit[0], digit[1]) : uint64_t{digit[0]} * radix[1] + digit[1];
        return offsets[kingPair] + combination;
    } else {
        const uint32_t* offsets = L.pawns ? tripleOffsetsPawn[t0][t1][t2] : tripleOffsetsPawnless[t0][t1][t2];
        uint64_t combination;
        if constexpr (t0 == t1 && t1 == t2) {
            // Three men of one type.
            combination = LikeTripleCode(digit[0], digit[1], digit[2]);
        } else if constexpr (t0 == t1) {
            // u, u, w.
            combination = LikePairCode(digit[0], digit[1]) * radix[2] + digit[2];
        } else if constexpr (t1 == t2) {
            // u, w, w: the like pair is the major part here too.
            combination = LikePairCode(digit[1], digit[2]) * radix[0] + digit[0];
        } else {
            // Three different types.
            combination = (uint64_t{digit[0]} * radix[1] + digit[1]) * radix[2] + digit[2];
        }
        return offsets[kingPair] + combination;
    }
}

// Appends the free pieces' digits to index: the free single pieces are placed first (descending
// kind), then a free like group whose men are each compacted against the placed squares only (not
// against each other); the digits go in descending kind with the group in its kind's place.
template <uint32_t N>
[[gnu::always_inline]] inline uint64_t AppendFreePieces(uint64_t index, const ManRef (&pieces)[3], const uint32_t* square, PlacedSquares placed) {
    uint32_t digit[3] = {};
    uint64_t radix[3] = {};
    for (uint32_t i = 0; i < N; ++i) {
        if (InLikeGroup(pieces, N, i)) continue;
        digit[i] = placed.Digit(square[i]);
        radix[i] = 64 - placed.count;
        placed.Add(square[i]);
    }
    uint32_t group[3] = {}, like = 0;
    for (uint32_t i = 0; i < N; ++i)
        if (InLikeGroup(pieces, N, i)) group[like++] = placed.Digit(square[i]);
    const uint64_t left = 64 - placed.count;
    for (uint32_t i = 0; i < N; ++i) {
        if (!InLikeGroup(pieces, N, i)) {
            index = index * radix[i] + digit[i];
        } else if (i == 0 || pieces[i - 1].kind != pieces[i].kind) {
            index = like == 2 ? index * Choose2(left) + LikePairCode(group[0], group[1])
                              : index * Choose3(left) + LikeTripleCode(group[0], group[1], group[2]);
        }
    }
    return index;
}

}  // namespace family_detail

template <FamilyLayout L, uint64_t Count>
uint64_t FamilyIndex(const uint32_t* first, const uint32_t* second, int32_t epSquare, int32_t invert) {
    using namespace family_detail;
    constexpr uint32_t R = L.restrictedCount, F = L.freePieceCount, W = L.freePawnCount;
    constexpr bool kMoverIsFirst = L.side == 1;
    const auto read = [&](const ManRef& man) { return (man.ofFirst ? first : second)[man.slot]; };
    uint32_t k1 = (kMoverIsFirst ? first : second)[15], k2 = (kMoverIsFirst ? second : first)[15];
    uint32_t rs[3] = {}, fs[3] = {}, ws[3] = {};
    uint32_t all = k1 | k2;
    for (uint32_t i = 0; i < R; ++i) all |= rs[i] = read(L.restricted[i]);
    for (uint32_t i = 0; i < F; ++i) all |= fs[i] = read(L.freePieces[i]);
    for (uint32_t i = 0; i < W; ++i) all |= ws[i] = read(L.freePawns[i]);
    if (all > 63) return kNoTablebaseIndex;

    // Into the frame of the free men: the table frame for pawn tables, the pawnless frame (for
    // every man and both kings) otherwise.
    uint32_t frameMask = 0;
    const auto toFrame = [&](auto apply) {
        k1 = apply(k1);
        k2 = apply(k2);
        for (uint32_t i = 0; i < R; ++i) rs[i] = apply(rs[i]);
        for (uint32_t i = 0; i < F; ++i) fs[i] = apply(fs[i]);
        for (uint32_t i = 0; i < W; ++i) ws[i] = apply(ws[i]);
    };
    if constexpr (L.pawns) {
        // k1 onto files a-d, the ranks turned when the first-named side is black.
        frameMask = PawnTableMask(k1, invert);
        if (frameMask == kNoFrame) return kNoTablebaseIndex;
        toFrame([&](uint32_t s) { return s ^ frameMask; });
    } else {
        // k1 into the triangle a1-d1-d4, and k2 on or below the diagonal when k1 stands on it.
        const PawnlessFrame frame = MakePawnlessFrame(k1, k2);
        toFrame([&](uint32_t s) { return frame.Apply(s); });
    }
    uint64_t occupied = 0, shared = 0;
    const auto occupy = [&](uint32_t s) {
        shared |= occupied & (uint64_t{1} << s);
        occupied |= uint64_t{1} << s;
    };
    occupy(k1);
    occupy(k2);
    for (uint32_t i = 0; i < R; ++i) occupy(rs[i]);
    for (uint32_t i = 0; i < F; ++i) occupy(fs[i]);
    for (uint32_t i = 0; i < W; ++i) occupy(ws[i]);
    if (shared != 0) return kNoTablebaseIndex;

    const KingPairTable& kingPairs = L.pawns ? kingPairPawn : kingPairPawnless;
    bool bad = false;
    uint64_t index;
    if constexpr (L.enPassant) {
        // The en-passant section (both sides have pawns): the ordinary total + prefix * 14 +
        // capture code, every square and the king pair in the table frame, for either side to move.
        if (epSquare != kNoEnPassant) {
            if (static_cast<uint32_t>(epSquare) > 63) return kNoTablebaseIndex;
            const uint32_t ep = static_cast<uint32_t>(epSquare) ^ frameMask;
            constexpr EnPassantShape S = MakeEnPassantShape(L);
            static_assert(S.remainingPawns + S.otherPieces + S.moverPiece <= 1,
                          "an en-passant prefix of more than one man has no rule here");
            const uint32_t moved = kMoverIsFirst ? ep - 8 : ep + 8, left = kMoverIsFirst ? ep + 8 : ep - 8;
            if (!EnPassantRankFits(kMoverIsFirst, ep) || ((occupied >> ep) & 1) || ((occupied >> left) & 1))
                return kNoTablebaseIndex;
            const int16_t pair = kingPairs[k1][k2];
            if (pair == kNoKingPair) return kNoTablebaseIndex;
            // The capturing pawn is the lowest of the side to move's pawns that can take (two pawns
            // against a pawn); the capture code is file - 1 toward the a-file, file + 7 toward the h-file.
            uint32_t moverPawns[2] = {}, pawnCount = 0, piece = 0;
            for (uint32_t i = 0; i < R; ++i) {
                if (L.restricted[i].kind == 1) moverPawns[pawnCount++] = rs[i];
                else piece = rs[i];
            }
            if (pawnCount == 2) SortPair(moverPawns[0], moverPawns[1]);
            uint32_t code = 14, capturer = 0, remaining = 0;
            for (uint32_t i = 0; i < pawnCount; ++i) {
                const uint32_t c = code == 14 ? EnPassantCaptureCode(kMoverIsFirst, moverPawns[i], ep) : 14;
                if (c != 14) {
                    code = c;
                    capturer = moverPawns[i];
                } else {
                    remaining = moverPawns[i];
                }
            }
            // The pawn that has just moved stands beside the capturer; neither of them gets a digit.
            uint32_t movedFound = 0;
            for (uint32_t i = 0; i < W; ++i) {
                if (ws[i] == moved) ++movedFound;
                else remaining = ws[i];
            }
            if (code == 14 || movedFound != 1) return kNoTablebaseIndex;
            uint64_t prefix = static_cast<uint32_t>(pair);
            // A piece and a pawn against a pawn, first-named side to move: the piece alone is
            // restricted, single offsets of its type at the table frame's king pair.
            if constexpr (S.moverPiece) {
                const uint32_t d = RestrictedDigit(S.moverPieceType, k1, k2, piece, bad);
                prefix = uint64_t{singleOffsetsPawn[S.moverPieceType][pair]} + d;
            }
            PlacedSquares placed;
            for (uint32_t s : {capturer, moved, ep, left}) placed.Add(s);
            // Two pawns against a pawn: the other pawn is square - 8 less the capturer, the moved
            // pawn, the en-passant square and the square the moved pawn left below it.
            if constexpr (S.remainingPawns == 1) {
                bad |= remaining - 8 >= 48;
                prefix = prefix * (48 - placed.count) + (remaining - 8 - placed.Below(remaining));
            }
            // A piece and a pawn against a pawn, second-named side to move: the piece is compacted
            // against those four squares and both kings.
            if constexpr (S.otherPieces == 1) {
                placed.Add(k1);
                placed.Add(k2);
                prefix = prefix * (64 - placed.count) + placed.Digit(fs[0]);
            }
            index = OrdinaryTotal(L) + prefix * 14 + code;
            return bad || index >= Count ? kNoTablebaseIndex : index;
        }
    }

    // The king pair and the restricted men: in the reversed frame when the second-named side to
    // move restricts a pawn, else in the frame of the free men. The restricted men are numbered
    // against k2, n(t) and d(t, s) leaving out k1's own square.
    constexpr uint32_t flip = L.reversed ? 56 : 0;
    const uint32_t r1 = k1 ^ flip, r2 = k2 ^ flip;
    const int16_t pair = kingPairs[r1][r2];
    if (pair == kNoKingPair) return kNoTablebaseIndex;
    uint32_t digit[3] = {}, radix[3] = {};
    for (uint32_t i = 0; i < R; ++i) {
        digit[i] = RestrictedDigit(L.restricted[i].type, r1, r2, rs[i] ^ flip, bad);
        radix[i] = RestrictedRadix(L.restricted[i].type, r1, r2);
    }
    index = RestrictedIndex<L>(static_cast<uint32_t>(pair), digit, radix);

    // Mixed radix: the restricted index is the most significant part, then the free pieces, then
    // the free pawns, all free men in the table frame (or the pawnless frame).
    if constexpr (F > 0) {
        // Free pieces count both kings, every restricted man, every pawn and the free pieces
        // placed before them.
        PlacedSquares placed;
        placed.Add(k1);
        placed.Add(k2);
        for (uint32_t i = 0; i < R; ++i) placed.Add(rs[i]);
        for (uint32_t i = 0; i < W; ++i) placed.Add(ws[i]);
        index = AppendFreePieces<F>(index, L.freePieces, fs, placed);
    }
    if constexpr (W > 0) {
        // Free pawns count only the restricted pawns below them (kings and pieces not); two or
        // three combine like a like group.
        PlacedSquares pawns;
        for (uint32_t i = 0; i < R; ++i)
            if (L.restricted[i].kind == 1) pawns.Add(rs[i]);
        uint32_t value[3] = {};
        for (uint32_t i = 0; i < W; ++i) {
            bad |= ws[i] - 8 >= 48;
            value[i] = ws[i] - 8 - pawns.Below(ws[i]);
        }
        const uint64_t left = 48 - pawns.count;
        if constexpr (W == 1) index = index * left + value[0];
        else if constexpr (W == 2) index = index * Choose2(left) + LikePairCode(value[0], value[1]);
        else index = index * Choose3(left) + LikeTripleCode(value[0], value[1], value[2]);
    }
    // Numbers at or above the position count belong to illegal positions only.
    return bad || index >= Count ? kNoTablebaseIndex : index;
}
