/*
 * Wraps POSIX calls for INI lookup, threads, time, large memory blocks, files and standard output,
 * and adds a small random generator. Failed system calls are mostly reported through the return
 * value, and hints to the kernel may fail silently. The functions work independently of each
 * other; the only state kept between calls is the generator's, which has no lock, and the
 * replaceable drive hook.
 */
#include "platform/platform.h"

#include <fcntl.h>
#include <pthread.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// The casts matter because tolower is undefined for negative char values, which bytes above 127
// can be.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr size_t kMaxIniValue = 9999;

// Matches the signature pthread_create wants; the real body travels as the void* argument and is
// cast back here.
void* RunThreadBody(void* body) {
    reinterpret_cast<void (*)()>(body)();
    return nullptr;
}

}  // namespace

bool StartDetachedThread(void (*body)(), size_t stackBytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    // pthread_attr_setstacksize rejects sizes below this minimum, so small requests are raised
    // instead of failing.
    if (stackBytes < static_cast<size_t>(PTHREAD_STACK_MIN)) stackBytes = PTHREAD_STACK_MIN;
    bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                   pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0;
    pthread_t thread;
    started = started && pthread_create(&thread, &attributes, RunThreadBody, reinterpret_cast<void*>(body)) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            // A header without ']' ends the current section, so its keys are ignored until the
            // next matching header.
            inSection = close != std::string::npos && SameNoCase(Trim(t.substr(1, close - 1)), Trim(section));
            continue;
        }
        if (!inSection) continue;
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        if (!SameNoCase(Trim(t.substr(0, eq)), Trim(key))) continue;
        // Only the first '=' splits the line, so "a = b=c" yields "b=c". The first matching key
        // wins, even with an empty value.
        std::string value = Trim(t.substr(eq + 1));
        if (value.size() > kMaxIniValue) value.resize(kMaxIniValue);
        return value;
    }
    return "";
}

std::string ProgramFolder(const char* argv0) {
    std::string path = argv0 ? argv0 : "";
    size_t slash = path.rfind('/');
    // A slash at index 0 is the root itself; cutting there would leave an empty string.
    if (slash != std::string::npos) return slash == 0 ? "/" : path.substr(0, slash);
    char buf[4096];
    // readlink adds no terminator, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string exe(buf, static_cast<size_t>(n));
        slash = exe.rfind('/');
        if (slash != std::string::npos) return slash == 0 ? "/" : exe.substr(0, slash);
    }
    return ".";
}

uint32_t GetTickCount32() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void SleepMs(uint32_t ms) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(ms / 1000u);
    ts.tv_nsec = static_cast<long>((ms % 1000u) * 1000000u);  // timespec's own field type
    // When a signal interrupts the sleep, nanosleep stores the time left in ts, so the loop sleeps
    // only the remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

namespace {
uint32_t randomState = 1;
}

int32_t RandomValue15() {
    // Unsigned arithmetic supplies the wrap at 2^32. From state 1 the first new state is 2745024,
    // and its upper bits give 41.
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}

void* AllocateTableMemory(size_t bytes) {
    constexpr size_t kHugePage = 2 * 1024 * 1024;
    // malloc(0) may return null, which a caller would take for failure, so one byte is requested.
    if (bytes < kHugePage) return std::malloc(bytes == 0 ? 1 : bytes);
    // Rounded up to a multiple of the alignment, as aligned_alloc expects: 3 MB becomes 4 MB.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

void ReleaseTableMemory(void* memory) { std::free(memory); }

namespace {

DriveState NoDrives(int32_t) { return DriveState::kDriveMissing; }

}  // namespace

DriveState (*queryDriveState)(int32_t drive) = NoDrives;

std::FILE* OpenRegularFileForReading(const std::string& path) {
    // Non-blocking, so that the open of a FIFO returns at once and the file type can be tested.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    // Testing the open descriptor rather than the path ensures that the file checked is the file
    // read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = ENOENT;
        return nullptr;
    }
    // The flag was needed only for the open; later reads should block normally.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns fd and fclose closes it; on failure it is still ours to close,
    // with errno kept across close.
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

bool SeekFile64(std::FILE* file, uint64_t offset) {
    static_assert(sizeof(off_t) == 8, "tablebase files need 64-bit offsets");
    // off_t is signed, so a larger offset would turn negative in the cast.
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool FileSize64(std::FILE* file, uint64_t* size) {
    // Leaves the position at the end of the file, so seek before reading.
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    const off_t end = ftello(file);
    if (end < 0) return false;
    *size = static_cast<uint64_t>(end);
    return true;
}

void WriteStandardOutput(const std::string& text) { WriteStandardOutput(text.data(), text.size()); }

void WriteStandardOutput(const char* data, size_t left) {
    while (left > 0) {
        // write may accept only part of the data; the loop advances and sends the rest. An
        // interrupted call is retried, while another error drops what remains.
        const ssize_t written = write(STDOUT_FILENO, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

void AdviseHugePages(void* buffer, uint64_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHugePage = uintptr_t{1} << 21;
    // The start rounds up and the end down, so only whole 2 MB pages inside the buffer are
    // advised: 6 MB starting at 3 MB gives 4 MB to 8 MB. A small buffer may contain none.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)bytes;
#endif
}
