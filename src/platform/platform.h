// Portable stand-ins for the few operating-system services the engine uses.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// INI value of `key` in `section` of the file at `path`. Section and key names match without
// letter case; blanks around the value are trimmed; a missing file, section or key gives "".
// Values longer than 9,999 characters are cut there.
std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key);

// Folder of the running program, without a trailing '/': argv[0] up to its last '/', or, when
// argv[0] names no folder, the folder of the executable itself ("." when even that is unknown).
std::string ProgramFolder(const char* argv0);

// Monotonic millisecond clock; wraps at 2^32 like the tick count the search's arithmetic expects.
uint32_t GetTickCount32();
void SleepMs(uint32_t ms);

// The runtime library's generator: 15-bit values 0..32767 from state = state * 214013 + 2531011
// (mod 2^32), starting from state 1 and never reseeded, so every run draws the same sequence.
int32_t RandomValue15();

// Opens `path` for reading as text only when it names a regular file. A FIFO or a device of that
// name gives nullptr like a missing file: opening the one would wait for a writer, reading the
// other may never end.
std::FILE* OpenRegularFile(const char* path);
