// The program boots a disc end to end: a disc made with xorriso and
// iso-to-cue whose boot file is a compiled test program, run by the program
// built with that executable's function-table constants. And the exit paths
// of images and boot files that cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/machine.h"
#include "tests/support/test_disc.h"

// The workload compiled natively, for the expected results.
namespace {
namespace native_workload {
#include "tests/mips/workload.c"
}
}  // namespace

namespace fs = std::filesystem;

namespace {

const std::string bin = CORVANIX_BINARY_DIR;

// A program folder holding the test build of the program and, in
// assets/image, a disc whose root holds `boot` as KZRT_417.26 (none when empty);
// `patch` may change the ISO image before it is wrapped.
fs::path program_with_disc(const std::string& name, const std::vector<u8>& boot,
                           void (*patch)(std::vector<u8>& iso) = nullptr) {
    fs::path dir = test_temp_dir(name);
    fs::create_directories(dir / "program" / "assets" / "image");
    fs::copy_file(bin + "/tests/mips/corvanix_boot_test", dir / "program" / "corvanix_boot_test");
    make_test_disc(dir.string(), boot, (dir / "program" / "assets" / "image" / "Dreadfall.cue").string(), patch);
    return dir / "program";
}

int run_program(const fs::path& program, std::string& out, const std::string& args = "") {
    return run_command("VELD_NO_DIALOGS=1 " + (program / "corvanix_boot_test").string() + " " + args, &out);
}

std::vector<u8> boot_exe() { return read_file_bytes(bin + "/mips/boot.exe"); }

void put32(std::vector<u8>& b, size_t off, u32 v) { std::memcpy(b.data() + off, &v, 4); }

// Points the boot file's directory record (both byte orders) past the end of the disc.
void boot_file_beyond_the_disc(std::vector<u8>& iso) {
    const char name[] = "KZRT_417.26;1";
    auto it = std::search(iso.begin(), iso.end(), name, name + sizeof name - 1);
    ASSERT_NE(it, iso.end());
    size_t record = size_t(it - iso.begin()) - 33;
    const u8 extent_le[4] = {0x00, 0xFF, 0x00, 0x00};
    const u8 extent_be[4] = {0x00, 0x00, 0xFF, 0x00};
    std::memcpy(iso.data() + record + 2, extent_le, 4);
    std::memcpy(iso.data() + record + 6, extent_be, 4);
}

// A fatal report ends the process by abort; the shell reports the signal.
constexpr int aborted = 128 + 6;

}  // namespace

TEST(Boot, TheProgramBootsADiscRunsItsExecutableAndWritesBothCards) {
    fs::path program = program_with_disc("boot_ok", boot_exe());
    std::vector<native_workload::word> results(1024, 0);
    char checksum[64];
    std::snprintf(checksum, sizeof checksum, "workload checksum %08X\n", native_workload::program_entry(results.data()));

    std::string out;
    EXPECT_EQ(run_program(program, out, "--log core"), 0) << out;
    // The game's text on standard output, between the log lines on standard error.
    EXPECT_NE(out.find("Corvanix boot test: hello from the disc\n"), std::string::npos) << out;
    EXPECT_NE(out.find("three vertical blanks\n"), std::string::npos) << out;
    EXPECT_NE(out.find(checksum), std::string::npos) << out;
    EXPECT_NE(out.find("[cd] track 1 data start=0 sectors="), std::string::npos) << out;
    EXPECT_NE(out.find("interpreting unrecompiled code at 80010000"), std::string::npos) << out;
    EXPECT_NE(out.find("[core] game returned from its entry point"), std::string::npos) << out;
    for (const char* card : {"saves/card1.mcr", "saves/card2.mcr"}) {
        ASSERT_TRUE(fs::exists(program / card)) << card;
        EXPECT_EQ(fs::file_size(program / card), 131072u) << card;
    }
}

TEST(Boot, BootFilesThatAreMissingOrWrongEndTheRun) {
    std::vector<u8> exe = boot_exe();
    std::vector<u8> other_address = exe;
    put32(other_address, 0x18, 0x80020000);
    std::vector<u8> other_size = exe;
    put32(other_size, 0x1C, 0x10000);
    std::vector<u8> other_entry = exe;
    put32(other_entry, 0x10, 0x80010008);
    std::vector<u8> not_exe = exe;
    std::memcpy(not_exe.data(), "PS-X ELF", 8);
    std::vector<u8> cut(exe.begin(), exe.begin() + 0x4000);  // the header promises more text than there is

    struct Case {
        const char* name;
        std::vector<u8> boot;
        const char* message;
    };
    const Case cases[] = {
        {"boot_missing", {}, "FATAL: KZRT_417.26 not found on the disc: is this Dreadfall (USA)?"},
        {"boot_not_exe", not_exe, "FATAL: KZRT_417.26 is not a PS-X EXE"},
        {"boot_address", other_address, "FATAL: this disc's executable does not match the one the code was recompiled from"},
        {"boot_size", other_size, "FATAL: this disc's executable does not match the one the code was recompiled from"},
        {"boot_entry", other_entry, "FATAL: this disc's executable does not match the one the code was recompiled from"},
        {"boot_cut", cut, "FATAL: this disc's executable does not match the one the code was recompiled from"},
    };
    for (const Case& c : cases) {
        fs::path program = program_with_disc(c.name, c.boot);
        std::string out;
        EXPECT_EQ(run_program(program, out), aborted) << c.name << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << "\n" << out;
        EXPECT_EQ(out.find("hello from the disc"), std::string::npos) << c.name;
    }
}

TEST(Boot, ImagesThatCannotBeUsedEndTheRunWithTheirMessage) {
    fs::path program = program_with_disc("image_bad", boot_exe());
    fs::path image = program / "assets" / "image";
    std::string out;

    // Cut short by a few sectors: reported by name before anything runs.
    fs::path disc = image / "Dreadfall.bin";
    std::vector<u8> whole = read_file_bytes(disc);
    fs::resize_file(disc, whole.size() - 2352 * 5);
    EXPECT_EQ(run_program(program, out), aborted) << out;
    EXPECT_NE(out.find("FATAL: The disc image is truncated: assets/image/Dreadfall.bin holds"), std::string::npos)
        << out;
    write_file_bytes(disc, whole);

    // A sheet that reaches outside its folder, and one whose track file is gone.
    std::ofstream(program / "outside.cue") << "FILE \"../Dreadfall.bin\" BINARY\n  TRACK 01 MODE2/2352\n";
    EXPECT_EQ(run_program(program, out, "--cue outside.cue"), aborted) << out;
    EXPECT_NE(out.find("names a file outside its folder: ../Dreadfall.bin"), std::string::npos) << out;
    fs::rename(disc, image / "elsewhere.bin");
    EXPECT_EQ(run_program(program, out), aborted) << out;
    EXPECT_NE(out.find("FATAL: The disc image is incomplete: assets/image/Dreadfall.bin is missing"),
              std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(program / "saves" / "card1.mcr"));

    // A boot file whose sectors no track holds.
    fs::path beyond = program_with_disc("image_beyond", boot_exe(), boot_file_beyond_the_disc);
    EXPECT_EQ(run_program(beyond, out), aborted) << out;
    EXPECT_NE(out.find("FATAL: The disc image is truncated or damaged: sector 65280 of KZRT_417.26 cannot be read "
                       "from any track file"),
              std::string::npos)
        << out;

    // No image at all.
    fs::remove_all(image);
    EXPECT_EQ(run_program(program, out), 1) << out;
    EXPECT_NE(out.find("The game disc was not found."), std::string::npos) << out;
}
