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
using tbtest::ReadBytes;
using tbtest::WriteBytes;
using tbtest::TablebaseState;

constexpr int32_t kKpk = 1;
constexpr int32_t kKqk = 5;
constexpr int32_t kKqnkrr = 163;  // two bytes per entry

// The "***" line of a registration that ends the process, as a pattern; DIR stands for `dir`.
std::string FatalLine(const std::string& text, const std::string& dir) {
    std::string line = "^\\*\\*\\* " + text + "\n$";
    if (const size_t at = line.find("DIR"); at != std::string::npos) line.replace(at, 3, dir);
    return line;
}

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
// probe's ply, or so far off that its score would lose its sign, is no result, as an unavailable
// entry is. Real long mates keep their large scores. The sparse kqnkrr file holds one entry at the
// index of the position.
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
        {32767 - 198, 4, 1, 9601, "mate in 198 at ply 4 falls at ply 399: a mate score"},
        {32767 - 262, 3, 1, 9474, "mate in 262, the longest of real six-man tables: the score it had"},
        {-32766 + 261, 4, 1, -9474, "mated in 261 moves at ply 4"},
        {32767 - 4998, 3, 1, 2, "mate in 4,998 at ply 3 falls at ply 9,998"},
        {32767 - 4999, 2, 1, 1, "mate in 4,999 at ply 2 falls at ply 9,999: the last with a score"},
        {32767 - 4999, 3, 0, 77, "mate in 4,999 at ply 3 falls at ply 10,000: score 0 is no win"},
        {-32766 + 4998, 3, 1, -1, "mated at ply 9,999"},
        {-32766 + 4998, 4, 0, 77, "mated at ply 10,000"},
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

// The search of a KQN against KRR position where every six-man position reads the entry 1 (a
// stand-in index gives every position entry 0): once it reported "score mate -1" and played the
// move that mate claim chose; now it searches exactly as with no table at all.
TEST_F(UntrustedFiles, ASearchOverEntriesBeyondAnyMateIsTheSearchWithoutTables) {
    TablebaseRecord& r = tbRecords[kKqnkrr];
    r.indexFunction[0] = r.indexFunction[1] = tbtest::ZeroIndex;
    r.positionCount[0] = r.positionCount[1] = 1;
    const std::string dir = tbtest::FreshDir("beyond_mate_search");
    MakeFile(dir + "/kqnkrr.nbw", 2, {{0, 1}, {1, 0}});
    MakeFile(dir + "/kqnkrr.nbb", 2, {{0, 1}, {1, 0}});
    const std::string empty = tbtest::FreshDir("beyond_mate_none");

    InitEngine();
    UseCache(1 << 20);  // engine start-up sets the cache size to 0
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

// ---- A code without symbols ----

// kqk.nbb written with a code of no symbols: its coded blocks take no bit and once decoded to
// zeros, draws in place of the real values. A coded block under an empty code is broken now:
// the part is given up, as for any block that does not decode. Stored blocks under an empty
// code, and a code of one symbol (whose blocks also take no bits), still read.
TEST_F(UntrustedFiles, ACodedBlockUnderAnEmptyCodeIsBroken) {
    const std::vector<uint8_t> plain = ReadBytes(std::string(VANTOREL_TB_DIR) + "/kqk.nbb");
    ASSERT_EQ(plain.size(), 28644u);
    auto layout = [&](bool oneSymbol, const std::vector<bool>& stored) {
        tbcompress::Layout l;
        for (uint32_t k = 0; k < 24; ++k) l.distances[k] = k + 1;
        if (oneSymbol) l.lengths[0] = 1;
        for (size_t at = 0, b = 0; at < plain.size(); at += 8192, ++b) {
            tbcompress::Block block;
            block.plain.assign(plain.begin() + long(at), plain.begin() + long(std::min(plain.size(), at + 8192)));
            block.stored = stored[b];
            if (!block.stored) {
                // What the code gives: zeros, with one token of symbol 0 under the one-symbol code.
                std::fill(block.plain.begin(), block.plain.end(), 0);
                if (oneSymbol) block.tokens.assign(block.plain.size(), tbcompress::Token{0, 0, 0});
            }
            l.blocks.push_back(block);
        }
        return l;
    };
    struct Case {
        const char* name;
        tbcompress::Layout layout;
        bool broken;
    };
    const Case cases[] = {
        {"empty code, blocks 0 to 2 coded", layout(false, {false, false, false, true}), true},
        {"empty code, every block stored", layout(false, {true, true, true, true}), false},
        {"one symbol, blocks 0 to 2 coded", layout(true, {false, false, false, true}), false},
    };
    const std::string dir = tbtest::FreshDir("empty_code");
    for (const Case& c : cases) {
        std::vector<uint8_t> expected;
        for (const tbcompress::Block& b : c.layout.blocks)
            expected.insert(expected.end(), b.plain.begin(), b.plain.end());
        WriteBytes(dir + "/kqk.nbb.emd", tbcompress::WriteCompressedFile(c.layout));
        ASSERT_EQ(Register(dir), 3) << c.name;
        // The stored last block first: it reads before any coded block is met.
        for (uint64_t index = 3 * 8192; index < plain.size(); index += 7)
            ASSERT_EQ(ReadTablebaseValue(kKqk, 1, index), ConvertTableByte(int8_t(plain[index]))) << c.name;
        // Once block 0 fails, the coded blocks read as unavailable; the cached last block still reads.
        uint32_t wrong = 0;
        for (uint64_t index = 0; index < plain.size(); ++index) {
            const bool givenUp = c.broken && index < 3 * 8192;
            const int32_t expectedValue = givenUp ? kTablebaseUnavailable : ConvertTableByte(int8_t(expected[index]));
            wrong += ReadTablebaseValue(kKqk, 1, index) != expectedValue;
        }
        EXPECT_EQ(wrong, 0u) << c.name;
        EXPECT_EQ(tbRecords[kKqk].fileName[1][0].empty(), c.broken) << c.name;
    }
}

// The same file in play: Black to move in a KQK position lost in 10 moves, the white side read
// from its plain file. The drawn zeros made it "score cp -1"; now the black side answers no
// result and the search finds the mate through White's file.
TEST_F(UntrustedFiles, AnEmptyCodeNoLongerTurnsALossIntoADraw) {
    const std::string tables = VANTOREL_TB_DIR;
    const std::vector<uint8_t> plain = ReadBytes(tables + "/kqk.nbb");
    const char* fen = "8/8/8/8/6k1/8/1Q6/K7 b - - 0 1";
    uint32_t white[16], black[16];
    FillMen("Ka1 Qb2", white);
    FillMen("Kg4", black);
    const uint64_t index = IndexKqkSide2(white, black, 127, 0);
    ASSERT_EQ(int8_t(plain[index]), -116) << "lost in 10 moves";
    ASSERT_LT(index, 3 * 8192u) << "in a coded block";

    tbcompress::Layout l;
    for (uint32_t k = 0; k < 24; ++k) l.distances[k] = k + 1;
    for (size_t at = 0; at < plain.size(); at += 8192) {
        tbcompress::Block block;
        block.plain.assign(plain.begin() + long(at), plain.begin() + long(std::min(plain.size(), at + 8192)));
        block.stored = at + 8192 >= plain.size();  // the last block holds the real bytes
        l.blocks.push_back(block);
    }
    const std::string dir = tbtest::FreshDir("empty_code_search");
    fs::copy_file(tables + "/kqk.nbw", dir + "/kqk.nbw");
    WriteBytes(dir + "/kqk.nbb.emd", tbcompress::WriteCompressedFile(l));

    int16_t score = 77;
    ASSERT_EQ(Register(dir), 3);
    EXPECT_EQ(Probe(fen, 3, &score), 0);

    UciDriver engine;
    engine.Send("setoption name NalimovPath value " + dir);
    engine.Send("position fen " + std::string(fen));
    engine.Send("go depth 8");
    const std::vector<std::string> lines = engine.ReadUntil("bestmove", 60000);
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
    std::string last;
    for (const std::string& line : lines)
        if (line.find(" score ") != std::string::npos) last = line;
    EXPECT_NE(last.find(" score mate -10 "), std::string::npos) << last;
}

// ---- A block index that runs past the file ----

// kpk.nbw compressed by the engine's own compressor, then damaged in ways its header checksum
// no longer shows: the block index must end exactly where the file does.
TEST_F(UntrustedFiles, TheBlockIndexMustEndAtTheEndOfTheFile) {
    const std::vector<uint8_t> plain = ReadBytes(std::string(VANTOREL_TB_DIR) + "/kpk.nbw");
    ASSERT_EQ(plain.size(), tbRecords[kKpk].positionCount[0]);
    const std::vector<uint8_t> good = tbcompress::CompressTable(plain, {});
    const uint32_t n = BigEndian32(good, 72);
    const size_t fieldsAt = 80 + 8 * size_t(n);
    ASSERT_NE(good[fieldsAt] | (good[fieldsAt + 1] & 0xF8), 0) << "block 0 is coded";

    // Block 0's length field set to 0 (a full block: read as 8,192 stored bytes).
    std::vector<uint8_t> lengthZero = good;
    lengthZero[fieldsAt] = 0;
    lengthZero[fieldsAt + 1] &= 0x07;
    tbcompress::RewriteHeaderChecksum(lengthZero);
    std::vector<uint8_t> appended = good;
    appended.push_back(0);
    const std::vector<uint8_t> cut(good.begin(), good.end() - 1);

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        DecodeResult open;
    };
    const Case cases[] = {
        {"the compressor's own file", good, 0},
        {"block 0's length field 0, checksum repaired", lengthZero, 211462},
        {"one byte appended", appended, 211462},
        {"the last byte cut", cut, 211462},
    };
    const std::string dir = tbtest::FreshDir("index_end");
    for (const Case& c : cases) {
        OpenedTable table;
        OpenFromBytes(c.file, table);
        EXPECT_EQ(table.result, c.open) << c.name;
        WriteBytes(dir + "/kpk.nbw.emd", c.file);
        if (c.open == 0) {
            ASSERT_EQ(Register(dir), 3) << c.name;
            for (uint64_t index = 0; index < plain.size(); ++index)
                ASSERT_EQ(ReadTablebaseValue(kKpk, 0, index), ConvertTableByte(int8_t(plain[index]))) << index;
            continue;
        }
        EXPECT_EXIT(
            {
                dup2(2, 1);
                Register(dir);
            },
            testing::ExitedWithCode(1), FatalLine("Unable to read DIR/kpk.nbw.emd - file broken", dir))
            << c.name;
    }
}

// ---- A huge header allocated before it is checked ----

// The shape registration checks against the catalogue: what the open would find, read without
// an allocation, the stream left at the start; a start the open refuses gives the open's code.
TEST(CompressedTableShape, WhatTheOpenFindsFromTheFirstBytes) {
    const std::vector<uint8_t> table = TableLikeBytes(5 * 8192, 31);
    struct Case {
        const char* name;
        size_t size;
        uint32_t blockBits;
    };
    const Case shapes[] = {
        {"one short block", 700, 13},   {"a last block of 8192 bytes", 5 * 8192, 13},
        {"an odd last block", 3 * 8192 + 1, 13}, {"4096-byte blocks", 4 * 4096 + 99, 12},
    };
    for (const Case& c : shapes) {
        tbcompress::Options options;
        options.blockBits = c.blockBits;
        const std::vector<uint8_t> file =
            tbcompress::CompressTable(std::vector<uint8_t>(table.begin(), table.begin() + long(c.size)), options);
        OpenedTable opened;
        OpenFromBytes(file, opened);
        ASSERT_EQ(opened.result, 0u) << c.name;
        MemoryStream stream(file);
        CompressedTableShape shape{};
        {
            FailingAllocation failing(1);
            ASSERT_EQ(ReadCompressedTableShape(stream.get(), &shape), 0u) << c.name;
        }
        EXPECT_EQ(std::ftell(stream.get()), 0) << c.name;
        EXPECT_EQ(shape.blockBits, opened.state->blockBits) << c.name;
        EXPECT_EQ(shape.blockCount, opened.state->blockCount) << c.name;
        EXPECT_EQ(shape.lastBlockSize, opened.state->lastBlockSize) << c.name;
    }

    const std::vector<uint8_t> good = tbcompress::CompressTable(table, {});
    // A header within the file that runs 16,385 bytes past its fields: refused unallocated.
    std::vector<uint8_t> longHeader(good.begin(), good.begin() + 80);
    const uint32_t n = BigEndian32(good, 72);
    const uint32_t headerSize = uint32_t(80 + 8 * n + ((n + 25) * 13 + 7) / 8 + 16384 + 5);
    for (int k = 0; k < 4; ++k) longHeader[64 + k] = uint8_t(headerSize >> (24 - 8 * k));
    longHeader.resize(headerSize + 10, 0);
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
    struct Refused {
        const char* name;
        std::vector<uint8_t> file;
        DecodeResult code;
    };
    const Refused refused[] = {
        {"79 bytes", cut(79), 181250},
        {"banner", tbcompress::CompressTable(table, {.fault = tbcompress::Fault::banner}), 182274},
        {"no blocks", tbcompress::CompressTable(table, {.fault = tbcompress::Fault::noBlocks}), 186886},
        {"fields past the header", tbcompress::CompressTable(table, {.fault = tbcompress::Fault::fieldsPastHeader}),
         187142},
        {"header past the file", cut(200), 188674},
        {"header past its longest code lengths", longHeader, 187654},
    };
    for (const Refused& c : refused) {
        FailingAllocation failing(1);
        MemoryStream stream(c.file);
        CompressedTableShape shape{};
        EXPECT_EQ(ReadCompressedTableShape(stream.get(), &shape), c.code) << c.name;
        OpenedTable opened;
        OpenFromBytes(c.file, opened);
        EXPECT_EQ(opened.result, c.code) << c.name;
    }
}

// Registration under an allocator that ends the process on any request above 64 MB.
void RegisterAllocatingLittle(const std::string& dir) {
    dup2(2, 1);
    tbDecodeAllocate = [](size_t size) -> void* {
        if (size > (size_t{64} << 20)) {
            std::fprintf(stderr, "allocation of %zu bytes\n", size);
            _exit(3);
        }
        return std::malloc(size);
    };
    nalimovPath = dir;
    InitTablebases();
}

// A sparse kqk.nbw.emd of 1.9 GB (a few KB on disk) whose header claims 200,000,000 blocks: its
// block count and decoded size are compared with the catalogue's before its header is read, so
// the corrupted line comes at once and without a large allocation. A header that claims the
// right blocks but runs on for gigabytes past its code lengths is refused as broken, unread.
TEST_F(UntrustedFiles, AHugeHeaderIsRefusedBeforeItIsAllocated) {
    auto header = [](uint32_t headerSize, uint32_t blocks, uint32_t lastBlock) {
        std::vector<std::pair<uint64_t, uint8_t>> bytes;
        for (uint64_t i = 0; i < 64; ++i) bytes.push_back({i, compressedFileBanner[i]});
        auto put32 = [&](uint64_t at, uint32_t v) {
            for (uint64_t k = 0; k < 4; ++k) bytes.push_back({at + k, uint8_t(v >> (24 - 8 * k))});
        };
        put32(64, headerSize);
        bytes.push_back({70, 13});
        bytes.push_back({71, 24});
        put32(72, blocks);
        put32(76, kCompressedFormatMark);
        // The last block's size field, 13 bits at bit 13 n of the fields.
        const uint64_t bit = 13 * uint64_t(blocks);
        const uint64_t at = 80 + 8 * uint64_t(blocks) + bit / 8;
        const uint32_t field = (lastBlock & 8191) << (32 - 13 - bit % 8);
        put32(at, field);
        bytes.push_back({80 + 8 * uint64_t(blocks) + ((uint64_t(blocks) + 25) * 13 + 7) / 8, 0x80});
        return bytes;
    };
    struct Case {
        const char* name;
        uint32_t headerSize, blocks, lastBlock;
        const char* line;
    };
    const Case cases[] = {
        {"200,000,000 blocks", 1925000126, 200000000, 0, "DIR/kqk.nbw.emd corrupted 25629 25629 1638400000000"},
        {"four blocks, 1.9 GB of header", 1925000126, 4, 25629 - 3 * 8192,
         "Unable to read DIR/kqk.nbw.emd - file broken"},
    };
    for (const Case& c : cases) {
        const std::string dir = tbtest::FreshDir("huge_header");
        MakeFile(dir + "/kqk.nbw.emd", uint64_t(c.headerSize) + 100, header(c.headerSize, c.blocks, c.lastBlock));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EXIT(RegisterAllocatingLittle(dir), testing::ExitedWithCode(1), FatalLine(c.line, dir)) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
    }
}

}  // namespace
