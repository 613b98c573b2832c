// Generated tables compressed by the compressor tool: each decodes to its plain file byte for
// byte, and the engine given only the compressed files reads the same value for every index and
// probes the same scores as with the plain files, also from a folder holding both kinds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "board/position_setup.h"
#include "tablebase/compressed_support.h"
#include "tb_files.h"

#ifdef VANTOREL_TBGEN

namespace {

namespace fs = std::filesystem;
using tbtest::ReadBytes;
using tbtest::TablebaseState;

const char* const kThreeMen[] = {"kpk", "knk", "kbk", "krk", "kqk"};
const char* const kFourMen[] = {"kpkp", "knkp", "knkn", "kbkp", "kbkn", "kbkb", "krkp", "krkn", "krkb", "krkr",
                                "kqkp", "kqkn", "kqkb", "kqkr", "kqkq", "kppk", "knpk", "knnk", "kbpk", "kbnk",
                                "kbbk", "krpk", "krnk", "krbk", "krrk", "kqpk", "kqnk", "kqbk", "kqrk", "kqqk"};

// All 3- and 4-man tables, generated once per generator build into a folder of their own (the
// tests' fixture generates only the tables the probe tests need, into VANTOREL_TB_DIR).
std::string GenerateAll(const std::vector<std::string>& tables) {
    const std::string dir = std::string(VANTOREL_TB_GENERATED) + "/3-4";
    std::string command = std::string(VANTOREL_TBGEN) + " --if-stale " + dir;
    for (const std::string& t : tables) command += " " + t;
    command += " 2> /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir;
}

int32_t RecordOf(const std::string& name) {
    for (int32_t id = 1; id < kTablebaseRecordCount; ++id)
        if (name == tbRecords[id].name) return id;
    return 0;
}

class CompressedGeneratedTables : public TablebaseState {
protected:
    void SetUp() override {
        TablebaseState::SetUp();
        UseCache(64 << 20);
    }

    // Every side file of the folder compressed by the tool into `to` as NAME.EXT.emd.
    static std::vector<fs::path> CompressAll(const std::string& from, const std::string& to, size_t mostMen) {
        std::vector<fs::path> sides;
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            const std::string extension = entry.path().extension().string();
            const bool table = extension == ".nbw" || extension == ".nbb";
            if (table && entry.path().stem().string().size() <= mostMen) sides.push_back(entry.path());
        }
        std::sort(sides.begin(), sides.end());
        for (const fs::path& side : sides) {
            const std::string command = std::string(VANTOREL_TBCOMPRESS) + " " + side.string() + " " + to + "/" +
                                        side.filename().string() + ".emd > /dev/null";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
        return sides;
    }

    // Each compressed side decoded whole equals its plain file.
    static void ExpectDecodedEqual(const std::vector<fs::path>& sides, const std::string& compressed) {
        for (const fs::path& side : sides) {
            const std::vector<uint8_t> file = ReadBytes(compressed + "/" + side.filename().string() + ".emd");
            OpenedTable table;
            OpenFromBytes(file, table);
            ASSERT_EQ(table.result, 0u) << side;
            MemoryStream stream(file);
            std::vector<uint8_t> decoded;
            ASSERT_EQ(DecodeWholeFile(table.state, stream.get(), decoded), 0u) << side;
            EXPECT_TRUE(decoded == ReadBytes(side)) << side;
        }
    }

    // Every value of every registered side, in record and side order.
    static std::vector<int32_t> AllValues(const std::vector<fs::path>& sides) {
        std::vector<int32_t> values;
        for (const fs::path& side : sides) {
            const int32_t id = RecordOf(side.stem().string());
            const int32_t s = side.extension() == ".nbw" ? 0 : 1;
            for (uint64_t index = 0; index < tbRecords[id].positionCount[s]; ++index)
                values.push_back(ReadTablebaseValue(id, s, index));
        }
        return values;
    }

    // Probe scores of a few positions from both sides' files.
    static std::vector<int32_t> ProbeScores() {
        const char* fens[] = {"1k6/7Q/1K6/8/8/8/8/8 w - -", "8/8/8/4k3/8/8/8/R3K3 b - -", "8/8/8/8/8/2k5/4P3/4K3 w - -",
                              "8/8/3k4/8/8/8/3K4/3Q4 b - -", "4k3/8/8/8/8/8/4p3/R3K3 b - -", "8/8/8/8/3Kr3/8/1Q6/7k w - -"};
        std::vector<int32_t> scores;
        for (const char* fen : fens) {
            board_test::SetFen(fen);
            int16_t score = 0;
            const int32_t found = ProbeTablebase(sideToMove - 1, &score, 3, 0);
            scores.push_back(found != 0 ? score : 99999);
        }
        return scores;
    }

    // The sides of tables of at most `mostMen` men in the folder.
    static void Check(const std::string& generated, const std::string& name, size_t mostMen) {
        ASSERT_TRUE(fs::exists(generated + "/generated.txt")) << "no tables in " << generated;
        const std::string compressed = tbtest::FreshDir("generated_" + name);
        const std::vector<fs::path> sides = CompressAll(generated, compressed, mostMen);
        ASSERT_FALSE(sides.empty());
        ExpectDecodedEqual(sides, compressed);

        const std::string plain = tbtest::FreshDir("generated_plain_" + name);
        for (const fs::path& side : sides) fs::copy_file(side, plain + "/" + side.filename().string());
        ASSERT_GT(Register(plain), 0);
        const std::vector<int32_t> plainValues = AllValues(sides);
        const std::vector<int32_t> plainScores = ProbeScores();
        EXPECT_EQ(plainScores[0], 9996) << "KQK, mate in 1 at ply 3";
        ASSERT_GT(Register(compressed), 0);
        for (const fs::path& side : sides) {
            const int32_t id = RecordOf(side.stem().string());
            const int32_t s = StoredSide(tbRecords[id], side.extension() == ".nbw" ? 0 : 1);
            ASSERT_NE(tbRecords[id].compressedState[s][0], nullptr) << side;
        }
        EXPECT_TRUE(AllValues(sides) == plainValues) << "compressed only";
        EXPECT_EQ(ProbeScores(), plainScores) << "compressed only";

        // Half of the sides plain, the other half compressed, in one folder.
        const std::string mixed = tbtest::FreshDir("generated_mixed_" + name);
        for (size_t k = 0; k < sides.size(); ++k) {
            const std::string file = sides[k].filename().string();
            if (k % 2 == 0) fs::copy_file(sides[k], mixed + "/" + file);
            else fs::copy_file(compressed + "/" + file + ".emd", mixed + "/" + file + ".emd");
        }
        ASSERT_GT(Register(mixed), 0);
        EXPECT_TRUE(AllValues(sides) == plainValues) << "mixed";
        EXPECT_EQ(ProbeScores(), plainScores) << "mixed";
        fs::remove_all(plain);
        fs::remove_all(compressed);
        fs::remove_all(mixed);
    }
};

// The 3-man tables of the tests' fixture (which also holds kqkr, kbnk, krkp and kpkp).
TEST_F(CompressedGeneratedTables, ThreeManTablesCompressed) {
    board_test::InitTablesOnce();
    Check(VANTOREL_TB_DIR, "fixture", 3);
}

TEST_F(CompressedGeneratedTables, EveryThreeAndFourManTableCompressedSlow) {
    board_test::InitTablesOnce();
    std::vector<std::string> tables(std::begin(kThreeMen), std::end(kThreeMen));
    tables.insert(tables.end(), std::begin(kFourMen), std::end(kFourMen));
    Check(GenerateAll(tables), "all", 4);
}

}  // namespace

#endif
