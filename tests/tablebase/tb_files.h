// Table files and catalogue stand-ins for the tablebase tests.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "shell/shell.h"
#include "tablebase/tablebase.h"

namespace tbtest {

// Folders of FreshDir, removed when the process that made them ends (not a death test's child,
// whose exit would take them from under the test going on in the parent).
class FreshDirs {
public:
    ~FreshDirs() {
        if (getpid() != owner_) return;
        std::error_code ignored;
        for (const std::filesystem::path& dir : dirs_) std::filesystem::remove_all(dir, ignored);
    }
    void Add(const std::filesystem::path& dir) { dirs_.push_back(dir); }

private:
    pid_t owner_ = getpid();
    std::vector<std::filesystem::path> dirs_;
};
inline FreshDirs freshDirs;

// A fresh empty folder for one test; the process id keeps test runs of other builds apart.
inline std::string FreshDir(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("vantorel_tb_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    freshDirs.Add(dir);
    return dir.string();
}

// A file of `size` bytes, sparse where nothing is written, with the given bytes planted.
inline void MakeFile(const std::string& path, uint64_t size,
                     const std::vector<std::pair<uint64_t, uint8_t>>& planted = {}) {
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    for (const auto& [offset, byte] : planted) {
        ASSERT_EQ(pwrite(fd, &byte, 1, static_cast<off_t>(offset)), 1);
    }
    close(fd);
}

// A whole file as bytes, and bytes as a whole file.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline uint64_t ZeroIndex(const uint32_t*, const uint32_t*, int32_t, int32_t) { return 0; }

// Gives records functions and counts for a test and puts the catalogue, the cache and the option
// globals back afterwards.
class TablebaseState : public testing::Test {
protected:
    void SetUp() override {
        for (int32_t id = 0; id < kTablebaseRecordCount; ++id) {
            saved_[id] = {tbRecords[id].indexFunction[0], tbRecords[id].indexFunction[1],
                          tbRecords[id].positionCount[0], tbRecords[id].positionCount[1]};
        }
    }
    void TearDown() override {
        nalimovPath.clear();
        InitTablebases();
        for (int32_t id = 0; id < kTablebaseRecordCount; ++id) {
            tbRecords[id].indexFunction[0] = saved_[id].f0;
            tbRecords[id].indexFunction[1] = saved_[id].f1;
            tbRecords[id].positionCount[0] = saved_[id].c0;
            tbRecords[id].positionCount[1] = saved_[id].c1;
        }
        UseCache(0);
    }

    // A record that registers with these counts, even without its real index functions.
    static void Enable(int32_t id, uint64_t count0, uint64_t count1) {
        if (tbRecords[id].indexFunction[0] == nullptr) {
            tbRecords[id].indexFunction[0] = ZeroIndex;
            tbRecords[id].indexFunction[1] = ZeroIndex;
        }
        tbRecords[id].positionCount[0] = count0;
        tbRecords[id].positionCount[1] = count1;
    }

    // A cache buffer of `bytes`, laid out as the option handler does.
    static void UseCache(uint32_t bytes) {
        delete[] tbCacheBuffer;
        tbCacheBuffer = bytes == 0 ? nullptr : new uint8_t[bytes];
        tbCacheSize = bytes;
        InitTablebaseCache();
    }

    static int32_t Register(const std::string& path) {
        nalimovPath = path;
        return InitTablebases();
    }

private:
    struct Saved {
        TablebaseIndexFunction f0, f1;
        uint64_t c0, c1;
    };
    Saved saved_[kTablebaseRecordCount];
};

// Open descriptors of this process.
inline int32_t OpenDescriptors() {
    int32_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

}  // namespace tbtest
