// The harness as an ordinary test: runs the entry point over every file of the
// folders named on the command line (its corpus and its regression inputs), or
// writes its seed corpus with --write-seeds FOLDER.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/support/harness.h"

namespace fs = std::filesystem;

namespace {

int write_seeds(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) fs::remove(e.path(), ec);
    std::vector<FuzzSeed> seeds = fuzz_seeds();
    for (const FuzzSeed& s : seeds) fuzz_write_file((folder / s.name).string(), s.bytes);
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) return write_seeds(argv[2]);
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; i++) {
        std::error_code ec;
        if (fs::is_regular_file(argv[i], ec)) {
            inputs.emplace_back(argv[i]);
            continue;
        }
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(argv[i], ec))
            if (e.is_regular_file()) inputs.push_back(e.path());
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs in the folders given\n");
        return 1;
    }
    for (const fs::path& p : inputs) {
        std::fprintf(stderr, "input %s\n", p.c_str());
        std::vector<u8> bytes = fuzz_read_file(p.string());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu inputs passed\n", inputs.size());
    return 0;
}
