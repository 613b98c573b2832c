// Six-man files found and probed end to end: sparse files of the catalogue's sizes with one value
// planted at a position's index, read back by the engine's search as that position's score.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/uci_driver.h"
#include "tablebase/six_man_support.h"
#include "tablebase/tablebase.h"
#include "tablebase/tb_files.h"

namespace {

const TablebaseRecord& RecordNamed(const std::string& name) {
    for (const TablebaseRecord& r : tbRecords)
        if (name == r.name) return r;
    throw std::invalid_argument("no record " + name);
}

// The files of side 0 of a table, sparse, with `value` planted at `index`: one file, or the parts
// of a split table, the first half of them in dirA and the rest in dirB.
void MakeSide(const TablebaseRecord& r, const std::string& dirA, const std::string& dirB, uint64_t index,
              int32_t value) {
    const uint64_t entry = (r.flags & flagTwoByteEntries) ? 2 : 1;
    const uint64_t bytes = r.positionCount[0] * entry, offset = index * entry;
    std::vector<std::pair<uint64_t, uint8_t>> planted = {{offset, static_cast<uint8_t>(value & 255)}};
    if (entry == 2) planted.push_back({offset + 1, static_cast<uint8_t>((value >> 8) & 255)});
    if ((r.flags & flagSplit) == 0) {
        tbtest::MakeFile(dirA + "/" + r.name + ".nbw", bytes, planted);
        return;
    }
    const int32_t parts = PartCount(r, 0);
    constexpr uint64_t kPart = uint64_t{1} << 31;
    for (int32_t p = 0; p < parts; ++p) {
        std::vector<std::pair<uint64_t, uint8_t>> here;
        for (const auto& [at, byte] : planted)
            if (at / kPart == static_cast<uint64_t>(p)) here.push_back({at % kPart, byte});
        const std::string name =
            std::string(r.name) + "." + static_cast<char>(p < 10 ? '0' + p : 'a' + p - 10) + ".nbw";
        tbtest::MakeFile((2 * p < parts ? dirA : dirB) + "/" + name, std::min(kPart, bytes - p * kPart), here);
    }
}

class SixManFiles : public tbtest::TablebaseState {};

// The most parts a side has, 17 of two-byte entries (part names 0-9 then a-g), registered from two
// directories; a position's value comes back from the last part, past 2^34 bytes.
TEST_F(SixManFiles, SeventeenPartsOverTwoDirectories) {
    BuildEnumerationTables();
    const TablebaseRecord& r = RecordNamed("kbnpkr");
    ASSERT_EQ(PartCount(r, 1), 17);
    uint32_t white[16], black[16];
    FillMen("Kh6 Ba1 Nb2 Pc3", white);
    FillMen("Kd8 Rf1", black);
    const uint64_t index = r.indexFunction[1](white, black, 127, 0);
    ASSERT_EQ((2 * index) >> 31, 16u);
    const std::string tag = "kbnpkr_" + std::to_string(getpid());
    const std::string dirA = tbtest::FreshDir(tag + "_a"), dirB = tbtest::FreshDir(tag + "_b");
    constexpr uint64_t kPart = uint64_t{1} << 31;
    const uint64_t bytes = 2 * r.positionCount[1];
    for (int32_t p = 0; p < 17; ++p) {
        const std::string name = std::string("kbnpkr.") + static_cast<char>(p < 10 ? '0' + p : 'a' + p - 10) + ".nbb";
        std::vector<std::pair<uint64_t, uint8_t>> planted;
        if (p == 16) planted = {{2 * index - 16 * kPart, 0x2A}, {2 * index - 16 * kPart + 1, 0x7F}};
        tbtest::MakeFile((p < 9 ? dirA : dirB) + "/" + name, std::min(kPart, bytes - p * kPart), planted);
    }
    UseCache(1048576);
    ASSERT_EQ(Register(dirA + ";" + dirB), 6);
    for (int32_t p = 0; p < 17; ++p) {
        EXPECT_EQ(r.fileName[1][p],
                  (p < 9 ? dirA : dirB) + "/kbnpkr." + static_cast<char>(p < 10 ? '0' + p : 'a' + p - 10) + ".nbb");
    }
    EXPECT_TRUE(r.fileName[1][17].empty());
    EXPECT_TRUE(r.fileName[0][0].empty());
    EXPECT_EQ(ReadTablebaseValue(r.id, 1, index), 0x7F2A);
    EXPECT_EQ(ReadTablebaseValue(r.id, 1, index + 1), 0);
    EXPECT_EQ(ReadTablebaseValue(r.id, 0, 0), 32767);  // the other side has no file
    std::filesystem::remove_all(dirA);
    std::filesystem::remove_all(dirB);
}

// In each root position white's first move is a check with one reply, which leads to the planted
// position; a mate in 5 planted there makes the root a mate in 6 that no search of depth 4 finds
// by itself, and every other six-man position reads as a draw.
TEST(SixManProbe, PlantedValuesComeBackAsTheSearchScore) {
    BuildEnumerationTables();
    struct Case {
        const char* table;
        const char *white, *black;  // the planted position, white to move
        const char* fen;
        const char* bestmove;
        const char* why;
    };
    const Case cases[] = {
        {"kqrkpp", "Kd7 Qe2 Ra8", "Kg7 Ph7 Pb5", "7k/3K3p/8/1p6/8/8/4Q3/R7 w - - 0 1", "bestmove a1a8",
         "split into 4 parts over two directories, the value in part 2 of the second, one byte per entry"},
        {"krnknn", "Ke1 Rd8 Nf6", "Kg7 Na1 Nb1", "7k/8/5N2/8/8/8/8/nn1RK3 w - - 0 1", "bestmove d1d8",
         "two bytes per entry, one file above 4 GiB"},
    };
    for (const Case& c : cases) {
        const TablebaseRecord& r = RecordNamed(c.table);
        uint32_t white[16], black[16];
        FillMen(c.white, white);
        FillMen(c.black, black);
        const uint64_t index = r.indexFunction[0](white, black, 127, 0);
        ASSERT_LT(index, r.positionCount[0]) << c.table;
        const std::string tag = std::string(c.table) + "_" + std::to_string(getpid());
        const std::string dirA = tbtest::FreshDir(tag + "_a"), dirB = tbtest::FreshDir(tag + "_b");
        // A mate in 5 for the side to move: one byte 127 - 5, two bytes 32767 - 5.
        MakeSide(r, dirA, dirB, index, (r.flags & flagTwoByteEntries) ? 32762 : 122);

        UciDriver engine;
        engine.Send("debug on");  // setoption replies only in debug mode
        engine.Send("setoption name NalimovPath value " + dirA + ";" + dirB);
        engine.Send("isready");
        const std::vector<std::string> setup = engine.ReadUntil("readyok");
        EXPECT_NE(std::find(setup.begin(), setup.end(), "info string Using 6-piece endgame tablebases"), setup.end())
            << c.table;
        engine.Send(std::string("position fen ") + c.fen);
        engine.Send("go depth 4");
        const std::vector<std::string> lines = engine.ReadUntil("bestmove", 60000);
        engine.Send("quit");
        EXPECT_EQ(engine.Wait(), 0);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().substr(0, 13), c.bestmove) << c.table << ": " << c.why;
        bool reported = false;
        for (const std::string& line : lines)
            reported |= line.rfind("info depth 4 ", 0) == 0 && line.find(" tbhits ") != std::string::npos &&
                        line.find(" score mate 6 ") != std::string::npos;
        EXPECT_TRUE(reported) << c.table << ": " << c.why;
        std::filesystem::remove_all(dirA);
        std::filesystem::remove_all(dirB);
    }
}

}  // namespace
