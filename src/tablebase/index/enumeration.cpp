// Enumeration tables of the index scheme and the allocator of tablebase memory.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tablebase/index/index_core.h"
#include "tablebase/tablebase.h"

// Builds the tables that number the restricted men of a position, and allocates the memory for
// them. For each of six man types, BuildSquareRemap numbers the squares admissible against a king
// square. The Enumerate functions then walk the king pairs and store, for one, two or three men,
// how many combinations come before each pair, along with the total. BuildEnumerationTables runs
// this once for the type combinations in use; the other pointers stay null. Index code adds a
// position's own combination number to the stored offset.
uint8_t (*squareRemap[6])[64];
uint8_t squareCount[6][64];
uint32_t* singleOffsetsPawn[6];
uint32_t* singleOffsetsPawnless[6];
uint32_t* pairOffsetsPawn[6][6];
uint32_t* pairOffsetsPawnless[6][6];
uint32_t* tripleOffsetsPawn[6][6][6];
uint32_t* tripleOffsetsPawnless[6][6][6];
uint32_t singleTotalPawn[6], singleTotalPawnless[6];
uint32_t pairTotalPawn[6][6], pairTotalPawnless[6][6];
uint32_t tripleTotalPawn[6][6][6], tripleTotalPawnless[6][6][6];
uint8_t tbEnumerationBuilt;
uint64_t tablebaseMemoryAllocated;

// The size is compared with SIZE_MAX first, so a request too large for size_t fails instead of
// being cut to a smaller one. The running total only grows.
void* AllocateTablebaseMemory(uint64_t size) {
    void* block = size <= SIZE_MAX ? std::malloc(static_cast<size_t>(size)) : nullptr;
    if (block == nullptr) {
        // The size in full: the catalogue's largest blocks pass 2^31.
        char line[64];
        std::snprintf(line, sizeof line, "*** Cannot allocate %" PRIu64 " bytes of memory", size);
        TablebaseFatal(line);
    }
    tablebaseMemoryAllocated += size;
    return block;
}

namespace {

// Numbers the admissible squares in ascending order for each k: if only 3, 9 and 10 are
// admissible, they become 0, 1 and 2 and the count is 3.
void BuildSquareRemap(int32_t t, uint8_t (*remap)[64], uint8_t* count) {
    const uint32_t type = static_cast<uint32_t>(t);
    for (uint32_t k = 0; k < 64; ++k) {
        uint8_t counter = 0;
        for (uint32_t sq = 0; sq < 64; ++sq) {
            remap[k][sq] = IsAdmissible(type, k, sq) ? counter++ : kNotAdmissible;
        }
        count[k] = counter;
    }
}

namespace {

// Squares of one restricted man against k2, less k1's own when k1 could be one of them.
uint32_t ManSquares(const uint8_t* count, const uint8_t (*remap)[64], uint32_t k1, uint32_t k2) {
    // The subtraction cannot wrap: when k1 has a number under k2, the count is at least 1.
    return count[k2] - (remap[k2][k1] != kNotAdmissible);
}

// Walks the king pairs in their numbering order; combinations(k1, k2) gives a pair's size.
template <typename F>
void Enumerate(uint32_t* offsets, const KingPairTable& kingPairs, uint32_t* total, F combinations) {
    uint32_t sum = 0;
    for (uint32_t k1 = 0; k1 < 64; ++k1) {
        for (uint32_t k2 = 0; k2 < 64; ++k2) {
            const int16_t pair = kingPairs[k1][k2];
            if (pair == kNoKingPair) continue;
            // Stores the sum before adding the pair's own size: sizes 3, 0, 5 give offsets 0, 3, 3
            // and a total of 8.
            offsets[pair] = sum;
            sum += combinations(k1, k2);
        }
    }
    *total = sum;
}

}  // namespace

void EnumerateSingles(uint32_t* offsets, const KingPairTable& kingPairs, const uint8_t* count,
                      const uint8_t (*remap)[64], uint32_t* total) {
    Enumerate(offsets, kingPairs, total,
              [&](uint32_t k1, uint32_t k2) { return ManSquares(count, remap, k1, k2); });
}

void EnumeratePairs(uint32_t* offsets, const KingPairTable& kingPairs, const uint8_t* count1,
                    const uint8_t (*remap1)[64], const uint8_t* count2, const uint8_t (*remap2)[64],
                    uint32_t* total) {
    // Types are compared by the address of their count array, so callers must pass the same array
    // for the same type, not a copy.
    const bool same = count1 == count2;
    Enumerate(offsets, kingPairs, total, [&](uint32_t k1, uint32_t k2) {
        const uint32_t n1 = ManSquares(count1, remap1, k1, k2);
        const uint32_t n2 = ManSquares(count2, remap2, k1, k2);
        // Two like men are unordered: 39 squares give 39 * 38 / 2 = 741. For unlike men the
        // product keeps combinations with both on one square, so those numbers go unused.
        return same ? static_cast<uint32_t>(Choose2(n1)) : n1 * n2;
    });
}

void EnumerateTriples(uint32_t* offsets, const KingPairTable& kingPairs, const uint8_t* count1,
                      const uint8_t (*remap1)[64], const uint8_t* count2, const uint8_t (*remap2)[64],
                      const uint8_t* count3, const uint8_t (*remap3)[64], uint32_t* total) {
    // Only neighbours are compared, so like types must be passed side by side. The sizes have to
    // match the ranges of RestrictedIndex: with n1 = 10 and n2 = 8, one man and a like pair take
    // 10 * 28 = 280 numbers.
    const bool firstTwoSame = count1 == count2, lastTwoSame = count2 == count3;
    Enumerate(offsets, kingPairs, total, [&](uint32_t k1, uint32_t k2) {
        const uint32_t n1 = ManSquares(count1, remap1, k1, k2);
        const uint32_t n2 = ManSquares(count2, remap2, k1, k2);
        const uint32_t n3 = ManSquares(count3, remap3, k1, k2);
        if (firstTwoSame && lastTwoSame) return static_cast<uint32_t>(Choose3(n1));
        if (firstTwoSame) return static_cast<uint32_t>(Choose2(n1)) * n3;
        if (lastTwoSame) return n1 * static_cast<uint32_t>(Choose2(n2));
        return n1 * n2 * n3;
    });
}

uint32_t* OffsetArray(uint32_t kingPairs) {
    return static_cast<uint32_t*>(AllocateTablebaseMemory(uint64_t{kingPairs} * sizeof(uint32_t)));
}

}  // namespace

// Later calls return at once because of the flag. Types are combined in descending order only (i
// >= j >= k), so a lookup with ascending types would find a null pointer.
void BuildEnumerationTables() {
    if (tbEnumerationBuilt) return;
    tbEnumerationBuilt = 1;
    // The remaps of all types come first, since the enumerations below read them.
    for (int32_t t = 0; t < 6; ++t) {
        squareRemap[t] = static_cast<uint8_t(*)[64]>(AllocateTablebaseMemory(sizeof(SquareRemapArray)));
        BuildSquareRemap(t, squareRemap[t], squareCount[t]);
    }
    // The pair holds pointers to the global arrays, not copies, which the like-type test in
    // EnumeratePairs and EnumerateTriples depends on.
    const auto typeTables = [](int32_t t) { return std::pair{squareCount[t], squareRemap[t]}; };
    for (int32_t i = 0; i < 6; ++i) {
        const auto [ci, ri] = typeTables(i);
        singleOffsetsPawn[i] = OffsetArray(kPawnKingPairs);
        EnumerateSingles(singleOffsetsPawn[i], kingPairPawn, ci, ri, &singleTotalPawn[i]);
        // Types 0 and 1 are pawns, so they get no pawnless tables. That leaves 4 single, 10 pair
        // and 20 triple arrays without pawns, against 6, 16 and 36 with them.
        if (i >= 2) {
            singleOffsetsPawnless[i] = OffsetArray(kPawnlessKingPairs);
            EnumerateSingles(singleOffsetsPawnless[i], kingPairPawnless, ci, ri, &singleTotalPawnless[i]);
        }
        // Pawns of the side to move (type 1) never meet type 0, which only comes alone.
        for (int32_t j = i == 0 ? 0 : 1; j <= i; ++j) {
            const auto [cj, rj] = typeTables(j);
            pairOffsetsPawn[i][j] = OffsetArray(kPawnKingPairs);
            EnumeratePairs(pairOffsetsPawn[i][j], kingPairPawn, ci, ri, cj, rj, &pairTotalPawn[i][j]);
            if (j >= 2) {
                pairOffsetsPawnless[i][j] = OffsetArray(kPawnlessKingPairs);
                EnumeratePairs(pairOffsetsPawnless[i][j], kingPairPawnless, ci, ri, cj, rj,
                               &pairTotalPawnless[i][j]);
            }
            // Starts at the same type as the loop over j, so type 0 appears only in the triple 0,
            // 0, 0.
            for (int32_t k = i == 0 ? 0 : 1; k <= j; ++k) {
                const auto [ck, rk] = typeTables(k);
                if (k >= 2) {
                    tripleOffsetsPawnless[i][j][k] = OffsetArray(kPawnlessKingPairs);
                    EnumerateTriples(tripleOffsetsPawnless[i][j][k], kingPairPawnless, ci, ri, cj, rj,
                                     ck, rk, &tripleTotalPawnless[i][j][k]);
                }
                tripleOffsetsPawn[i][j][k] = OffsetArray(kPawnKingPairs);
                EnumerateTriples(tripleOffsetsPawn[i][j][k], kingPairPawn, ci, ri, cj, rj, ck, rk,
                                 &tripleTotalPawn[i][j][k]);
            }
        }
    }
}
