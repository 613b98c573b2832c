// Portable stand-ins for the few operating-system services the engine uses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// INI value of `key` in `section` of the file at `path`. Section and key names match without
// letter case; blanks around the value are trimmed; a missing file, section or key gives "".
// Values longer than 9,999 characters are cut there.
std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key);

// Folder of the running program, without a trailing '/': argv[0] up to its last '/', or, when
// argv[0] names no folder, the folder of the executable itself ("." when even that is unknown).
std::string ProgramFolder(const char* argv0);

// Starts `body` on a detached thread with a stack of `stackBytes`; false when the system cannot
// give a thread (out of memory or threads), with nothing started.
bool StartDetachedThread(void (*body)(), size_t stackBytes);

// Monotonic millisecond clock; wraps at 2^32 like the tick count the search's arithmetic expects.
uint32_t GetTickCount32();
void SleepMs(uint32_t ms);

// The runtime library's generator: 15-bit values 0..32767 from state = state * 214013 + 2531011
// (mod 2^32), starting from state 1 and never reseeded, so every run draws the same sequence.
int32_t RandomValue15();

// Memory for a large table read at random places (the hash tables): from 2 MB on, on 2 MB
// boundaries and offered to the kernel for huge pages, since small pages would cost a TLB miss on
// most reads. nullptr when the memory cannot be had; ReleaseTableMemory frees it (nullptr too).
void* AllocateTableMemory(size_t bytes);
void ReleaseTableMemory(void* memory);

// Drive letters ('a' + drive): whether a drive exists and can be read. This platform has no drive
// letters, so the default answers kDriveMissing; tests may point the hook at a stand-in.
enum class DriveState { kDriveMissing, kDriveNotReady, kDriveReady };
extern DriveState (*queryDriveState)(int32_t drive);

// Opens a regular file for binary reading. A directory, FIFO or device gives null, as a missing
// file does, and without waiting: opening a FIFO would wait for a writer, reading a device may
// never end. errno tells why an open failed (EMFILE, ENFILE when too many files are open).
std::FILE* OpenRegularFileForReading(const std::string& path);
// Closes its file when it goes out of scope, also when an exception passes.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;
// 64-bit seek from the start and size by seeking to the end; false on failure.
bool SeekFile64(std::FILE* file, uint64_t offset);
bool FileSize64(std::FILE* file, uint64_t* size);

// Writes the whole text to standard output in one write where the system allows, so a line never
// mixes with other output; a closed pipe (EPIPE, with SIGPIPE ignored) only loses the text.
void WriteStandardOutput(const std::string& text);
// The same without a string, for the last words of a process that has no memory left.
void WriteStandardOutput(const char* data, size_t size);

// Asks for huge pages for a large buffer not touched yet (fewer address-translation misses on
// random reads); a no-op where the system does not offer them.
void AdviseHugePages(void* buffer, uint64_t bytes);
