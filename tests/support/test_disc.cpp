#include "tests/support/test_disc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/machine.h"

namespace fs = std::filesystem;

std::vector<u8> read_file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void write_file_bytes(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void make_test_disc(const std::string& work_dir, const std::vector<u8>& boot, const std::string& cue_path,
                    void (*patch)(std::vector<u8>& iso)) {
    fs::path dir = work_dir;
    fs::create_directories(dir / "root");
    if (!boot.empty()) write_file_bytes((dir / "root" / "KZRT_417.26").string(), boot);
    std::ofstream(dir / "root" / "README.TXT") << "a test disc\n";
    std::string iso = (dir / "disc.iso").string();
    std::string out;
    EXPECT_EQ(run_command("xorriso -as mkisofs -quiet -V DREADFALL -o " + iso + " " + (dir / "root").string(), &out), 0)
        << out;
    if (patch) {
        std::vector<u8> bytes = read_file_bytes(iso);
        patch(bytes);
        write_file_bytes(iso, bytes);
    }
    EXPECT_EQ(run_command(std::string(CORVANIX_BINARY_DIR) + "/iso-to-cue " + iso + " " + cue_path, &out), 0) << out;
}
