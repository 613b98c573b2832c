// Tablebase start-up: directories of the path, name forms, drives, the size check and the class
// reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/platform.h"
#include "tb_files.h"

namespace {

using tbtest::MakeFile;
using tbtest::TablebaseState;

// Lays out table files in fresh directories, starts the tablebases with Register and checks the
// class returned, the names left in tbRecords and the drive queries. The records, the drive hook
// and the working directory belong to the whole process, so the fixture sets the records before a
// test and puts hook and directory back after it. Tests with relative paths change directory
// before they register.
constexpr int32_t kKrk = 4;
constexpr int32_t kKqk = 5;
constexpr int32_t kKqkr = 19;

class TablebaseRegistration : public TablebaseState {
protected:
    void SetUp() override {
        TablebaseState::SetUp();
        Enable(kKrk, 27030, 28644);
        Enable(kKqk, 25629, 28644);
        Enable(kKqkr, 1563735, 1649196);
        previousDrives_ = queryDriveState;
        ASSERT_NE(getcwd(previousDir_, sizeof previousDir_), nullptr);
    }
    // The directory is restored by its absolute name, since a test may have moved into a directory
    // of its own.
    void TearDown() override {
        queryDriveState = previousDrives_;
        ASSERT_EQ(chdir(previousDir_), 0);
        TablebaseState::TearDown();
    }
    DriveState (*previousDrives_)(int32_t) = nullptr;
    char previousDir_[4096] = {};
};

TEST_F(TablebaseRegistration, TheSizeCheckEndsTheProcessOnAWrongSize) {
    const std::string dir = tbtest::FreshDir("size");
    MakeFile(dir + "/kqk.nbw", 25629);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(Register(""), 3);
    EXPECT_EQ(tbRecords[kKqk].fileName[0][0], "kqk.nbw");

    MakeFile(dir + "/kqk.nbw", 25630);
    // The exit happens in a child process, so the test goes on. The directory and the wrong file
    // must be in place before it starts.
    EXPECT_EXIT(
        {
            dup2(2, 1);  // the "***" line goes to standard output
            Register("");
        },
        testing::ExitedWithCode(1), "^\\*\\*\\* kqk.nbw corrupted 25629 25629 25630\n$");
}

TEST_F(TablebaseRegistration, SplitSidesCheckFullAndLastParts) {
    constexpr int32_t kKrbkbn = 187;
    // The count is 4294967305: two full parts of 2147483648 bytes and a last one of 9. Either size
    // must return normally; 10 is neither, so it ends the process with both accepted sizes and the
    // size found.
    const uint64_t count = (uint64_t{1} << 31) * 2 + 9;
    Enable(kKrbkbn, count, count);
    VerifyTablebaseFileSize(kKrbkbn, 0, uint64_t{1} << 31, "full");
    VerifyTablebaseFileSize(kKrbkbn, 0, 9, "last");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            VerifyTablebaseFileSize(kKrbkbn, 1, 10, "krbkbn.2.nbb");
        },
        testing::ExitedWithCode(1), "^\\*\\*\\* krbkbn.2.nbb corrupted 2147483648 9 10\n$");
}

TEST_F(TablebaseRegistration, DirectoriesOfThePath) {
    const std::string root = tbtest::FreshDir("dirs");
    const std::string a = root + "/a", b = root + "/b", mixed = root + "/TbMixed";
    for (const std::string& d : {a, b, mixed}) std::filesystem::create_directories(d);
    MakeFile(a + "/krk.nbw", 27030);
    MakeFile(b + "/kqk.nbw", 25629);
    MakeFile(b + "/krk.nbw", 27030);
    MakeFile(mixed + "/kqkr.nbb", 1649196);
    std::filesystem::create_directories(root + "/kqk.nbw");  // a directory is not a table file
    ASSERT_EQ(chdir(root.c_str()), 0);

    struct Case {
        std::string path;
        int32_t largest;
        // Expected file names, where an empty string means that the side was not found.
        std::string krk, kqk, kqkrBlack;
    };
    const Case cases[] = {
        {a + ";" + b, 3, a + "/krk.nbw", b + "/kqk.nbw", ""},
        {a + "," + b, 3, a + "/krk.nbw", b + "/kqk.nbw", ""},
        {b + "/;" + a, 3, b + "/krk.nbw", b + "/kqk.nbw", ""},  // the first directory counts
        {mixed + ";", 4, "", "", mixed + "/kqkr.nbb"},             // then the current one
        {"", 0, "", "", ""},                                       // kqk.nbw here is a directory
        {root + "/missing", 0, "", "", ""},
        {"a;;TbMixed", 4, "a/krk.nbw", "", "TbMixed/kqkr.nbb"},
    };
    // The cases share the records, so each Register must also clear the names of the one before:
    // the fourth case expects no krk after the third found it.
    for (const Case& c : cases) {
        EXPECT_EQ(Register(c.path), c.largest) << c.path;
        EXPECT_EQ(tbRecords[kKrk].fileName[0][0], c.krk) << c.path;
        EXPECT_EQ(tbRecords[kKqk].fileName[0][0], c.kqk) << c.path;
        EXPECT_EQ(tbRecords[kKqkr].fileName[1][0], c.kqkrBlack) << c.path;
        EXPECT_EQ(tbRecords[kKqkr].fileName[0][0], "") << c.path;
        EXPECT_FALSE(tbRecords[kKqkr].sideRegistered[0]) << c.path;
    }
}

TEST_F(TablebaseRegistration, LongDirectoryNames) {
    std::string dir = tbtest::FreshDir("long");
    while (dir.size() < 255 - 11) dir += "/abcdefghij";
    // A round adds 11 characters and starts from 243 at most, so the loop ends at 244 to 254. The
    // cut to 255 acts only on a fresh directory that was already longer.
    dir = dir.substr(0, 255);
    while (dir.back() == '/') dir.pop_back();
    std::filesystem::create_directories(dir);
    MakeFile(dir + "/kqk.nbw", 25629);
    EXPECT_EQ(Register(dir), 3);
    EXPECT_EQ(tbRecords[kKqk].fileName[0][0], dir + "/kqk.nbw");
}

int32_t driveQueries = 0;
// Drives count from 0 for a, so c is 2 and e is 4.
DriveState StandInDrives(int32_t drive) {
    ++driveQueries;
    if (drive == 'e' - 'a') return DriveState::kDriveNotReady;
    if (drive == 'c' - 'a') return DriveState::kDriveReady;
    return DriveState::kDriveMissing;
}

TEST_F(TablebaseRegistration, DrivesAreAskedOncePerStartUp) {
    queryDriveState = StandInDrives;
    const std::string root = tbtest::FreshDir("drives");
    // Here a colon is an ordinary character in a file name, so these are real directories with
    // real files. A result of 0 for e:tb or q:tb therefore comes from the drive's state.
    std::filesystem::create_directories(root + "/c:tb");
    std::filesystem::create_directories(root + "/e:tb");
    std::filesystem::create_directories(root + "/q:tb");
    MakeFile(root + "/c:tb/kqk.nbw", 25629);
    MakeFile(root + "/e:tb/kqk.nbw", 25629);
    MakeFile(root + "/q:tb/kqk.nbw", 25629);
    ASSERT_EQ(chdir(root.c_str()), 0);

    driveQueries = 0;
    EXPECT_EQ(Register("E:tb"), 0);  // not ready: no file of the drive is tried again
    EXPECT_EQ(driveQueries, 1);
    EXPECT_EQ(Register("e:tb"), 0);
    EXPECT_EQ(driveQueries, 2);  // asked again after a new start-up
    EXPECT_EQ(Register("q:tb"), 0);  // a missing drive
    EXPECT_EQ(Register("C:tb"), 0);  // a ready drive without that directory
    driveQueries = 0;
    EXPECT_EQ(Register("c:tb"), 3);
    EXPECT_EQ(driveQueries, 1);

    queryDriveState = previousDrives_;
    EXPECT_EQ(Register("c:tb"), 0);  // this platform has no drives
}

TEST_F(TablebaseRegistration, ReportsTheLargestClassAndSkipsTablesWithoutFunctions) {
    const std::string dir = tbtest::FreshDir("classes");
    constexpr int32_t kKppkp = 36;
    constexpr int32_t kKrnkbn = 186;  // split and two bytes per entry: six parts, no size check
    // With a count of 0 the 10-byte file is accepted, and it alone lifts the class to 5; kqkr
    // would give 4.
    Enable(kKppkp, 0, 0);
    MakeFile(dir + "/kppkp.nbb", 10);
    MakeFile(dir + "/kqkr.nbw", 1563735);
    for (int32_t part = 0; part < 6; ++part) {
        MakeFile(dir + "/krnkbn." + std::to_string(part) + ".nbw", 3);
    }
    tbRecords[kKrnkbn].indexFunction[0] = tbRecords[kKrnkbn].indexFunction[1] = nullptr;
    EXPECT_EQ(Register(dir), 5);  // krnkbn without index functions is skipped
    EXPECT_TRUE(tbRecords[kKrnkbn].fileName[0][0].empty());

    const std::string other = tbtest::FreshDir("classes2");
    // Parts 3 to 5 move to the second directory, so one side must be gathered part by part along
    // the path.
    for (int32_t part = 3; part < 6; ++part) std::filesystem::rename(
        dir + "/krnkbn." + std::to_string(part) + ".nbw", other + "/krnkbn." + std::to_string(part) + ".nbw");
    // This must follow the clearing above, or krnkbn would be skipped again. At two bytes each,
    // 5446215660 positions take 10892431320 bytes, which is five parts of 2^31 and a remainder, so
    // six parts.
    Enable(kKrnkbn, 5446215660, 5489194800);
    EXPECT_EQ(Register(dir + ";" + other), 6);
    for (int32_t part = 0; part < 6; ++part) {
        EXPECT_EQ(tbRecords[kKrnkbn].fileName[0][part],
                  (part < 3 ? dir : other) + "/krnkbn." + std::to_string(part) + ".nbw");
    }
    EXPECT_TRUE(tbRecords[kKrnkbn].fileName[0][6].empty());
    EXPECT_TRUE(tbRecords[kKrnkbn].fileName[1][0].empty());
}

}  // namespace
