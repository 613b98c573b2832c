// The table sides an input of a tablebase fuzz target can stand for, shared by the targets
// (tablebase_fuzz.cpp) and the program that writes their seeds (tablebase_seeds.cpp). The first
// byte of an input picks the side, modulo the number of sides; the rest is the file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tbfuzz {

struct Slot {
    const char* table;     // record name
    int32_t side;          // 0: .nbw, 1: .nbb
    const char* fileName;  // the name the input is written under
    // Positions of the side in the fuzz build, 0 for the catalogue's. A six-man side is far too
    // large for an input: it gets a few blocks, and its index is folded into them.
    uint64_t positions;
    // A split side's parts before the input's, made once as sparse files of full size.
    int32_t partsBefore;
};

// Compressed files: 3-man sides under each name form, two-byte sides with few positions.
inline constexpr Slot kCompressedSlots[] = {
    {"kqk", 0, "kqk.nbw.emd", 0, 0},
    {"kqk", 1, "kqk_nbb.emd", 0, 0},
    {"kpk", 0, "kpknbw.emd", 0, 0},
    {"kpk", 1, "kpk_nbb_emd", 0, 0},
    {"krnkbn", 0, "krnkbn.0.nbw.emd", 3 * 4096 + 700, 0},
    {"kqnkrr", 1, "kqnkrr_nbb.emd", 2 * 4096 + 123, 0},
};

// Plain files and split parts: the sizes of one-byte sides below 2^31 positions are checked at
// registration; two-byte sides and split parts are taken at any size.
inline constexpr Slot kPlainSlots[] = {
    {"kqk", 0, "kqk.nbw", 0, 0},
    {"kpk", 1, "kpk.nbb", 0, 0},
    {"kqnkrr", 0, "kqnkrr.nbw", 3 * 4096 + 77, 0},
    {"krbkbn", 0, "krbkbn.2.nbw", 0, 2},  // one byte a position, the last of three parts
    {"krnkbn", 1, "krnkbn.5.nbb", 0, 5},  // two bytes a position, the last of six parts
};

}  // namespace tbfuzz
