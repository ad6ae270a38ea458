// The boot file check: the PS-X EXE header and text read from the disc against
// the function table the program was built with.
//
// Input: a byte of choices (bit 0: the table's digest is pinned; bit 1: the
// table was made for the 32 KB test program rather than a 2 KB text), then the
// boot file.
#include <cstring>

#include "app/startup.h"
#include "runtime/function_table.h"
#include "tests/fuzz/support/harness.h"

namespace {

constexpr u32 load_address = 0x80010000;
constexpr u32 header_size = 0x800;

u32 le32(const std::vector<u8>& b, size_t at) {
    return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}

// A boot file as the console's tools lay it out.
std::vector<u8> executable(u32 text_size, u32 entry) {
    std::vector<u8> file(header_size + text_size, 0);
    std::memcpy(file.data(), "PS-X EXE", 8);
    auto put = [&](size_t at, u32 v) {
        for (int i = 0; i < 4; i++) file[at + i] = u8(v >> (8 * i));
    };
    put(0x10, entry);
    put(0x14, 0x80018000);  // gp
    put(0x18, load_address);
    put(0x1C, text_size);
    put(0x30, 0x801FFFF0);  // stack
    for (u32 i = 0; i < text_size; i++) file[header_size + i] = u8(i * 13 + 1);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    const u8 choices = in.byte();
    const std::vector<u8> file = in.rest();
    const u32 text_size = (choices & 2) ? 0x8000 : 0x800;
    // The digest of the writer's own file of that size, as a build made from it would pin it.
    static const u32 digests[2] = {fnv1a32(executable(0x800, load_address).data() + header_size, 0x800),
                                   fnv1a32(executable(0x8000, load_address).data() + header_size, 0x8000)};
    const u32 pinned = (choices & 1) ? digests[(choices >> 1) & 1] : 0;
    const FunctionTable table{nullptr, {0, load_address, text_size, pinned}, load_address};
    u32 digest = 0xDEADBEEF;
    const BootCheck result = check_boot_executable(file, table, digest);
    if (result == BootCheck::ok) {
        FUZZ_CHECK(file.size() >= header_size + text_size, "a boot file of %zu bytes passed", file.size());
        FUZZ_CHECK(le32(file, 0x18) == load_address && le32(file, 0x1C) == text_size, "header fields passed");
        FUZZ_CHECK(digest == fnv1a32(file.data() + header_size, text_size), "digest %08X", digest);
        FUZZ_CHECK(!pinned || digest == pinned, "digest %08X passed the pinned %08X", digest, pinned);
    }
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    auto with = [](u8 choices, std::vector<u8> file) {
        file.insert(file.begin(), choices);
        return file;
    };
    std::vector<u8> test_program = fuzz_read_file(std::string(CORVANIX_BINARY_DIR) + "/mips/boot.exe");
    if (test_program.empty()) fuzz_fail("build the MIPS test programs first");
    std::vector<u8> cut = executable(0x800, load_address);
    cut.resize(0x900);
    return {
        {"small_pinned", with(1, executable(0x800, load_address))},
        {"small_other_entry", with(0, executable(0x800, 0x80010100))},
        {"test_program", with(2, test_program)},
        {"short_text", with(0, cut)},
    };
}
