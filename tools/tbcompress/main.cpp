// tbcompress: writes the compressed form of a plain tablebase file, for the tests.
//   tbcompress [--block-bits N] [--long-codes] [--store FIRST-LAST] [--length N]
//              [--fault NAME] [--cut N] INPUT OUTPUT
// --length compresses only the first N bytes (an odd last block from a real table); --cut
// writes only the first N bytes of the result; --fault names a fault of ParseFault.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tbcompress/compressor.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: tbcompress [--block-bits N] [--long-codes] [--store FIRST-LAST] [--length N] "
                 "[--fault NAME] [--cut N] INPUT OUTPUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    tbcompress::Options options;
    long long length = -1;
    long long cut = -1;
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--block-bits" && hasValue) {
            options.blockBits = uint32_t(std::atoi(argv[++i]));
        } else if (arg == "--long-codes") {
            options.longCodes = true;
        } else if (arg == "--store" && hasValue) {
            unsigned first = 0, last = 0;
            if (std::sscanf(argv[++i], "%u-%u", &first, &last) != 2) return Usage();
            options.storeFirst = first;
            options.storeLast = last;
        } else if (arg == "--length" && hasValue) {
            length = std::atoll(argv[++i]);
        } else if (arg == "--cut" && hasValue) {
            cut = std::atoll(argv[++i]);
        } else if (arg == "--fault" && hasValue) {
            if (!tbcompress::ParseFault(argv[++i], options.fault)) return Usage();
        } else if (input.empty()) {
            input = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            return Usage();
        }
    }
    if (output.empty()) return Usage();

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tbcompress: cannot read %s\n", input.c_str());
        return 1;
    }
    std::vector<uint8_t> plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (length >= 0 && size_t(length) < plain.size()) plain.resize(size_t(length));
    try {
        tbcompress::Report report;
        std::vector<uint8_t> file = tbcompress::CompressTable(plain, options, &report);
        if (cut >= 0 && size_t(cut) < file.size()) file.resize(size_t(cut));
        std::ofstream out(output, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        if (!out) {
            std::fprintf(stderr, "tbcompress: cannot write %s\n", output.c_str());
            return 1;
        }
        std::printf("%s: %zu -> %zu bytes, %u blocks, %u stored, header %u, longest code %u\n", output.c_str(),
                    plain.size(), file.size(), report.blockCount, report.storedBlocks, report.headerSize,
                    report.longestCode);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tbcompress: %s\n", e.what());
        return 1;
    }
    return 0;
}
