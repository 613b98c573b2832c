// The catalogue's rows and the material signature tree.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tablebase/tablebase.h"
#include "tb_files.h"

namespace {

// Checks the rows of tbRecords against fixed totals and samples, the division of a side into
// parts, and the way from a table name to a record id. That way leads from the name to ten piece
// counts, five per side, and from the counts through the signature tree to a signed id.
// RecordNamed returns -1 for an unknown name, which matches no expected id. The tree has to be
// created before records are registered in it.
int32_t RecordNamed(const char* name) {
    for (int32_t id = 0; id < kTablebaseRecordCount; ++id) {
        if (std::strcmp(tbRecords[id].name, name) == 0) return id;
    }
    return -1;
}

TEST(TablebaseCatalogue, RowsCarryTheirNumbersFlagsAndClasses) {
    int32_t symmetric = 0, twoByte = 0, split = 0;
    std::set<std::string> names;
    for (int32_t id = 0; id < kTablebaseRecordCount; ++id) {
        const TablebaseRecord& r = tbRecords[id];
        EXPECT_EQ(r.id, id);
        // A name used twice would enter the set once and leave its size short.
        names.insert(r.name);
        symmetric += (r.flags & flagSymmetric) != 0;
        twoByte += (r.flags & flagTwoByteEntries) != 0;
        split += (r.flags & flagSplit) != 0;
        // Men besides the kings: 1 for records 1-5, 2 for 6-35, 3 for 36-145, 4 for the rest.
        const int32_t men = static_cast<int32_t>(std::strlen(r.name)) - 2;
        if (id > 0) {
            EXPECT_EQ(men, id < 6 ? 1 : id < 36 ? 2 : id < 146 ? 3 : 4) << r.name;
        }
    }
    EXPECT_EQ(names.size(), 441u);
    EXPECT_EQ(symmetric, 20);  // kk among them
    EXPECT_EQ(twoByte, 64);
    EXPECT_EQ(split, 153);

    struct Row {
        const char* name;
        int32_t id;
        uint32_t flags;
    };
    const Row rows[] = {
        {"kpk", 1, 0},
        {"kpkp", 6, 0},
        {"knkn", 8, flagSymmetric},
        {"kqkr", 19, 0},
        {"kppkp", 36, 0},
        {"kqrkp", 101, 0},
        {"kbnkbn", 180, flagSymmetric},
        {"krnkbn", 186, flagTwoByteEntries | flagSplit},
        {"kppkpp", 201, flagSymmetric | flagTwoByteEntries},
        {"kqpkqp", 245, flagSymmetric | flagTwoByteEntries | flagSplit},
        {"kpppkb", 396, 0},
        {"krnpkb", 403, flagSplit},
        {"kbnpkq", 430, flagTwoByteEntries | flagSplit},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RecordNamed(row.name), row.id) << row.name;
        EXPECT_EQ(tbRecords[row.id].flags, row.flags) << row.name;
    }
    // No six-man table can be probed until its index functions exist.
    for (int32_t id = kFirstSixManRecord; id < kTablebaseRecordCount; ++id) {
        // A record without a side 0 function must lack one for side 1 too and have a zero side 0
        // count.
        if (tbRecords[id].indexFunction[0] != nullptr) continue;
        EXPECT_EQ(tbRecords[id].indexFunction[1], nullptr);
        EXPECT_EQ(tbRecords[id].positionCount[0], 0u);
    }
}

TEST(TablebaseCatalogue, PartCountsFollowTheBytesPerSide) {
    TablebaseRecord r{};
    r.flags = flagSplit | flagTwoByteEntries;
    // Two bytes per entry make 10892431320 bytes, a little over 5 x 2^31, so the last part is only
    // partly filled.
    r.positionCount[0] = 5446215660;  // krnkbn: 6 parts of 2^31 bytes
    EXPECT_EQ(PartCount(r, 0), 6);
    r.flags = flagSplit;
    r.positionCount[0] = 16057066825;  // krnpkb side 0
    EXPECT_EQ(PartCount(r, 0), 8);
    // Without flagSplit the same huge count stays in a single part.
    r.flags = 0;
    EXPECT_EQ(PartCount(r, 0), 1);
}

TEST(MaterialSignature, ParsesTableNames) {
    uint32_t side[5];
    const char* text = "qrpkr";
    // Parsing stops at the king and returns its place, so the final r is not counted. The counters
    // run pawn, knight, bishop, rook, queen.
    EXPECT_EQ(ParseSideMaterial(side, text), text + 3);
    EXPECT_EQ(side[0], 1u);
    EXPECT_EQ(side[1], 0u);
    EXPECT_EQ(side[2], 0u);
    EXPECT_EQ(side[3], 1u);
    EXPECT_EQ(side[4], 1u);

    uint32_t counts[10];
    ParseTableMaterial(counts, "kbnpkq");
    const uint32_t expected[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 1};
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(counts[i], expected[i]) << i;
}

TEST(MaterialSignature, FindsRegisteredTablesInBothColourings) {
    CreateSignatureTree();
    // A record goes in under its own counts with its id and under the swapped counts with the
    // negative id. A symmetric record keeps the positive id; kpkp lacks that flag although its
    // swapped counts are the same, so -6 remains.
    RegisterMaterialSignature(&tbRecords[101]);  // kqrkp
    RegisterMaterialSignature(&tbRecords[20]);   // kqkq, symmetric
    RegisterMaterialSignature(&tbRecords[6]);    // kpkp, two files but the same men

    struct Case {
        uint32_t counts[10];
        int32_t id;
    };
    const Case cases[] = {
        {{0, 0, 0, 1, 1, 1, 0, 0, 0, 0}, 101},
        {{1, 0, 0, 0, 0, 0, 0, 0, 1, 1}, -101},
        {{0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 20},
        {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0}, -6},  // the colour-swapped insert overwrote +6
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},   // kk
        {{4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},   // kppppk: nothing registered
        {{5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},   // beyond the tree
        {{3, 0, 0, 0, 0, 2, 0, 0, 0, 0}, 0},   // five men besides the kings
    };
    for (const Case& c : cases) EXPECT_EQ(LookupMaterialSignature(c.counts), c.id);

    // Five queens on one side exceed the four men besides the kings that the largest tables have,
    // so the insert must report failure.
    uint32_t tooMany[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    EXPECT_FALSE(InsertMaterialSignature(7, tooMany));
}

}  // namespace
