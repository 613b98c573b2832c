// "-SE", "-TS1" and "-TS2" through the real engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/uci_driver.h"

namespace {

bool ParseValueLine(const std::string& line, std::string& name, int32_t& value) {
    const std::string prefix = "info string ";
    const auto eq = line.find(" = ");
    if (line.rfind(prefix, 0) != 0 || eq == std::string::npos) return false;
    name = line.substr(prefix.size(), eq - prefix.size());
    value = std::stoi(line.substr(eq + 3));
    return true;
}

TEST(EvalCommands, StaticEvaluationOfTheStartPosition) {
    UciDriver engine;
    engine.Send("-SE");
    const auto lines = engine.ReadUntil("info string Static Evaluation = ");
    ASSERT_EQ(lines.size(), 4u + 25u + 1u);
    EXPECT_EQ(lines[0], "info string side1MaterialPieces = 3273");
    EXPECT_EQ(lines[1], "info string side2MaterialPieces = 3273");
    EXPECT_EQ(lines[2], "info string side1MaterialPawns = 800");
    EXPECT_EQ(lines[3], "info string side2MaterialPawns = 800");
    EXPECT_EQ(lines[4], "info string side1PawnScoreOpening = -30");
    EXPECT_EQ(lines[28], "info string positionalScore = 0");
    EXPECT_EQ(lines[29], "info string Static Evaluation = 0");
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
}

TEST(EvalCommands, StaticEvaluationAddsMaterialToTheCurrentPosition) {
    // Black without its queen and d-pawn: the material lines and the total come from this board,
    // not from the start position.
    UciDriver engine;
    engine.Send("position fen rnb1kbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2");
    engine.Send("-SE");
    const auto lines = engine.ReadUntil("info string Static Evaluation = ");
    ASSERT_EQ(lines.size(), 30u);
    std::map<std::string, int32_t> v;
    for (const auto& line : lines) {
        std::string name;
        int32_t value;
        if (ParseValueLine(line, name, value)) v[name] = value;
    }
    EXPECT_EQ(v["side1MaterialPieces"], 3273);
    EXPECT_EQ(v["side2MaterialPieces"], 3273 - 975);
    EXPECT_EQ(v["side1MaterialPawns"], 800);
    EXPECT_EQ(v["side2MaterialPawns"], 700);
    EXPECT_EQ(v["Static Evaluation"], v["positionalScore"] + 975 + 100);
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
}

// Runs the engine on one command and hands every output line to `take`; the output of the
// self-tests runs to millions of lines, so it is read as a stream.
template <typename Take>
int RunCommandStreaming(const std::string& command, Take take) {
    const std::string shell = "printf '%s\\nquit\\n' '" + command + "' | '" + VANTOREL_ENGINE + "'";
    std::FILE* out = popen(shell.c_str(), "r");
    if (out == nullptr) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        take(line);
    }
    return pclose(out);
}

// One evaluated position of a self-test: its value lines in order.
struct Block {
    std::map<std::string, int32_t> values;
    int32_t lines = 0;
};

std::string OtherSide(const std::string& name) {
    std::string other = name;
    if (other.rfind("side", 0) == 0 && (other[4] == '1' || other[4] == '2')) other[4] = other[4] == '1' ? '2' : '1';
    return other;
}

TEST(EvalCommands, SymmetryTestRunsToTheEndWithZeroScoresSlow) {
    int32_t positions = 0, failures = 0;
    Block block;
    auto finish = [&] {
        ++positions;
        bool ok = block.lines == 29 && block.values["positionalScore"] == 0;
        for (const auto& [name, value] : block.values) {
            if (name.rfind("side1", 0) == 0 && block.values[OtherSide(name)] != value) ok = false;
        }
        if (!ok && ++failures <= 5) ADD_FAILURE() << "position " << positions << " is not symmetric";
        block = Block();
    };
    const int status = RunCommandStreaming("-TS1", [&](const std::string& line) {
        std::string name;
        int32_t value;
        if (!ParseValueLine(line, name, value)) {
            ADD_FAILURE() << "unexpected line: " << line;
            return;
        }
        block.values[name] = value;
        if (++block.lines == 29 || name == "positionalScore") finish();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(positions, 100000);
    EXPECT_EQ(failures, 0);
}

TEST(EvalCommands, MirrorTestRunsToTheEndWithNegatedPairsSlow) {
    int32_t positions = 0, boards = 0, failures = 0, raceWins = 0;
    Block first, current;
    int32_t boardLines = 0;
    auto check = [&] {
        bool ok = first.lines == 31 && current.lines == 31;
        ok = ok && current.values["positionalScore"] == -first.values["positionalScore"];
        ok = ok && current.values["pkr1"] == -first.values["pkr2"] && current.values["pkr2"] == -first.values["pkr1"];
        for (const auto& [name, value] : first.values) {
            if (name.rfind("side", 0) == 0 && current.values[OtherSide(name)] != value) ok = false;
        }
        raceWins += first.values["pkr1"] != 0;
        if (!ok && ++failures <= 5) ADD_FAILURE() << "pair ending at position " << positions << " is not mirrored";
    };
    const int status = RunCommandStreaming("-TS2", [&](const std::string& line) {
        std::string name;
        int32_t value;
        if (!ParseValueLine(line, name, value)) {
            // Board print: eight ranks, an empty line and the file letters.
            if (++boardLines == 10) {
                boardLines = 0;
                ++boards;
            }
            return;
        }
        current.values[name] = value;
        ++current.lines;
        if (name == "pkr2") {
            ++positions;
            if (positions % 2 == 0) {
                check();
                first = Block();
            } else {
                first = current;
            }
            current = Block();
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(positions, 200000);
    EXPECT_EQ(boards, 200000);
    EXPECT_EQ(failures, 0);
    EXPECT_GT(raceWins, 0);  // the race lines are exercised, not only zeros
}

// The last "-TS1" board has a white pawn on e5 and no man on d5: an en-passant square d6 left from
// the game before must not let it take there. The perft is that of the board's own FEN.
TEST(EvalCommands, SelfTestBoardsKeepNoEnPassantSquareSlow) {
    const std::string shell = std::string("printf 'position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6\\n-ts1\\n-perft 2\\n") +
                              "position fen 5kr1/1ppb4/p5pb/p3P1R1/P3p1r1/P5PB/1PPB4/5KR1 w - -\\n-perft 2\\nquit\\n' | '" +
                              VANTOREL_ENGINE + "'";
    std::FILE* out = popen(shell.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::vector<std::string> counts;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        std::string line(buffer);
        if (line.rfind("info string ", 0) != 0) counts.push_back(line);
    }
    EXPECT_EQ(pclose(out), 0);
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts[0], counts[2]);
    EXPECT_EQ(counts[1], counts[3]);
}

}  // namespace
