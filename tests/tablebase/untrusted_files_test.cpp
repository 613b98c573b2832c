// Table files that pass the checks of their header and still cannot be trusted: two-byte
// distances beyond any mate, a code without symbols, a block index that runs past the file, and a
// header that claims far more blocks than the table has. Each file is built here, sparse where it
// is large; the engine must read it as no result or refuse it, never as values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "board/position_setup.h"
#include "search/search.h"
#include "shell/shell.h"
#include "support/uci_driver.h"
#include "tablebase/compressed_support.h"
#include "tablebase/index_support.h"
#include "tb_files.h"

namespace {

namespace fs = std::filesystem;
using tbtest::MakeFile;
using tbtest::TablebaseState;

constexpr int32_t kKqnkrr = 163;  // two bytes per entry

class UntrustedFiles : public TablebaseState {
protected:
    void SetUp() override {
        TablebaseState::SetUp();
        board_test::InitTablesOnce();
        BuildEnumerationTables();
        UseCache(1 << 20);
        tablebaseHits = 0;
    }
    void TearDown() override {
        tbLargestClass = 0;
        TablebaseState::TearDown();
    }
    static int32_t Probe(const std::string& fen, int32_t ply, int16_t* score) {
        board_test::SetFen(fen);
        return ProbeTablebase(sideToMove - 1, score, ply, 0);
    }
};

// ---- Two-byte entries beyond any real mate distance ----

// A two-byte entry is read as the distance it holds; one that would put the mate before the
// probe's ply, or so far off that the score is no mate score (|score| <= 9600), is no result, as
// an unavailable entry is. The sparse kqnkrr file holds one entry at the index of the position.
TEST_F(UntrustedFiles, TwoByteDistancesOutsideTheMateScoresAreNoResult) {
    const char* fen = "8/8/3k4/8/2r1r3/8/8/KQN5 w - - 0 1";
    const TablebaseRecord& r = tbRecords[kKqnkrr];
    uint32_t white[16], black[16];
    FillMen("Ka1 Qb1 Nc1", white);
    FillMen("Kd6 Rc4 Re4", black);
    const uint64_t index = r.indexFunction[0](white, black, 127, 0);
    ASSERT_LT(index, r.positionCount[0]);
    struct Case {
        int32_t entry;
        int32_t ply;
        int32_t result;
        int16_t score;
        const char* why;
    };
    const Case cases[] = {
        {1, 3, 0, 77, "a win in 32,766 moves; its 16-bit score wrapped to 10,002"},
        {-1, 3, 0, 77, "a loss in 32,765 moves; was -10,003"},
        {-32767, 3, 0, 77, "a loss one move before the position; was -9,999"},
        {-32768, 3, 0, 77, "below the scale; was -10,001"},
        {32766, 3, 1, 9996, "mate in 1 at ply 3"},
        {-32766, 3, 1, -9997, "mated in the position at ply 3"},
        {32767 - 198, 4, 1, 9601, "mate in 198 at ply 4 falls at ply 399: still a mate score"},
        {32767 - 199, 3, 0, 77, "mate in 199 at ply 3 falls at ply 400: score 9600 is none"},
        {-32766 + 197, 5, 1, -9601, "mated in 197 moves at ply 5: at ply 399"},
        {-32766 + 198, 4, 0, 77, "mated in 198 moves at ply 4: at ply 400"},
        {0, 3, 1, 0, "a draw"},
        {32767, 3, 0, 77, "unavailable"},
    };
    const std::string dir = tbtest::FreshDir("two_byte_distances");
    for (const Case& c : cases) {
        MakeFile(dir + "/kqnkrr.nbw", 2 * r.positionCount[0],
                 {{2 * index, uint8_t(c.entry & 0xFF)}, {2 * index + 1, uint8_t((c.entry >> 8) & 0xFF)}});
        ASSERT_EQ(Register(dir), 6);
        const uint64_t hits = tablebaseHits;
        int16_t score = 77;
        EXPECT_EQ(Probe(fen, c.ply, &score), c.result) << c.entry << ": " << c.why;
        EXPECT_EQ(score, c.score) << c.entry << ": " << c.why;
        EXPECT_EQ(tablebaseHits, hits + uint64_t(c.result)) << c.entry;
    }
}

uint64_t IndexZero(const uint32_t*, const uint32_t*, int32_t, int32_t) { return 0; }

// The search of a KQN against KRR position where every six-man position reads the entry 1 (a
// stand-in index gives every position entry 0): once it reported "score mate -1" and played the
// move that mate claim chose; now it searches exactly as with no table at all.
TEST_F(UntrustedFiles, ASearchOverEntriesBeyondAnyMateIsTheSearchWithoutTables) {
    TablebaseRecord& r = tbRecords[kKqnkrr];
    r.indexFunction[0] = r.indexFunction[1] = IndexZero;
    r.positionCount[0] = r.positionCount[1] = 1;
    const std::string dir = tbtest::FreshDir("beyond_mate_search");
    MakeFile(dir + "/kqnkrr.nbw", 2, {{0, 1}, {1, 0}});
    MakeFile(dir + "/kqnkrr.nbb", 2, {{0, 1}, {1, 0}});
    const std::string empty = tbtest::FreshDir("beyond_mate_none");

    InitEngine();
    if (side1TranspositionTable == nullptr) AllocateTranspositionTables(1 << 16);
    auto search = [](const std::string& path) {
        SetOption("NALIMOVPATH", path);
        ForceClearTranspositionTables();
        ClearKillers();
        ClearHistory();
        HandlePosition("position fen 8/8/3k4/8/2r1r3/8/8/KQN5 w - - 0 1");
        searchMode = kSearchModeDepth;
        depthLimit = 8;
        testing::internal::CaptureStdout();
        RunSearch();
        std::string out = testing::internal::GetCapturedStdout();
        // The clock and the counts of table hits differ; moves, scores and nodes must not.
        std::string kept;
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            std::string line = out.substr(start, end - start);
            for (const char* word : {" time ", " nps ", " tbhits "}) {
                const size_t at = line.find(word);
                if (at == std::string::npos) continue;
                const size_t valueEnd = line.find(' ', at + std::strlen(word));
                line.erase(at, (valueEnd == std::string::npos ? line.size() : valueEnd) - at);
            }
            kept += line + "\n";
            start = end + 1;
        }
        return kept;
    };
    const std::string damaged = search(dir);
    EXPECT_EQ(tbLargestClass, 6);
    EXPECT_EQ(damaged.find(" score mate "), std::string::npos) << damaged;
    EXPECT_EQ(damaged, search(empty));
}

}  // namespace
