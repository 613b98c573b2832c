/*
 * Checks ini lookup, the program folder, the pseudo-random sequence and the millisecond clock
 * against fixed expectations. The tests share no fixture, but the generator keeps its state
 * between calls, so its values hold only if nothing in the process has drawn before.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/platform.h"

TEST(Ini, ReadsKeysWithoutLetterCaseAndTrimsValues) {
    std::string path = testing::TempDir() + "vantorel_ini_test.ini";
    {
        // The inner scope closes the stream, so the text is flushed before the first read.
        std::ofstream out(path);
        out << "[Logging]\r\n  log = 1  \r\nFile=engine.log\r\n[initialisation]\n1=uci\n3 = isready\n";
    }
    EXPECT_EQ(ReadIniString(path, "logging", "LOG"), "1");
    EXPECT_EQ(ReadIniString(path, "Logging", "File"), "engine.log");
    EXPECT_EQ(ReadIniString(path, "Initialisation", "1"), "uci");
    // A missing key, section or file reads as an empty string.
    EXPECT_EQ(ReadIniString(path, "Initialisation", "2"), "");
    EXPECT_EQ(ReadIniString(path, "Initialisation", "3"), "isready");
    EXPECT_EQ(ReadIniString(path, "Missing", "1"), "");
    EXPECT_EQ(ReadIniString(path + ".none", "Logging", "Log"), "");
    std::remove(path.c_str());
}

TEST(ProgramFolder, IsArgumentFolderOrExecutableFolder) {
    EXPECT_EQ(ProgramFolder("/usr/games/engine"), "/usr/games");
    EXPECT_EQ(ProgramFolder("build/vantorel"), "build");
    EXPECT_FALSE(ProgramFolder("vantorel").empty());
}

TEST(Random, MatchesTheRuntimeGeneratorSequence) {
    // state 1 -> 1*214013+2531011 = 2745024, bits 16..30 = 41; the next values follow the same rule.
    EXPECT_EQ(RandomValue15(), 41);
    // 2745024*214013+2531011 modulo 2^32 is 3357800067; its bits 16..30 give 18467.
    EXPECT_EQ(RandomValue15(), 18467);
    EXPECT_EQ(RandomValue15(), 6334);
}

TEST(Clock, AdvancesBySleeping) {
    uint32_t start = GetTickCount32();
    SleepMs(20);
    // Unsigned subtraction stays right even if the counter wraps during the sleep.
    uint32_t elapsed = GetTickCount32() - start;
    // One millisecond below the sleep allows for tick rounding.
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 2000u);
}
