// The game's file search over the disc's ISO 9660 volume (the primary volume
// descriptor, the first sector of the type-L path table and the first sector
// of each directory, read from the disc): whatever the sectors hold, the
// search ends, writes nothing outside its tables, its sector buffer, the
// record it fills and its stack, keeps every name it stores terminated inside
// its field, and a file it finds is the directory entry it returns.
//
// Input: a length byte and the path, a byte for the debug level, then the
// disc from sector 16 on (a sector past the input cannot be read).
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "game/stream/cd_file_search.h"
#include "game/stream/cd_lib_words.h"
#include "runtime/dispatch.h"
#include "runtime/function_table.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;
using namespace cdlib;

namespace {

constexpr u32 path_at = 0x80100000;
constexpr u32 record_at = 0x80100200;
constexpr u32 stack_top = 0x801fff00;
constexpr u32 bios_printf = 0x8008bf9c;
constexpr u32 sector_bytes = 2048;
constexpr u32 first_input_sector = 16;
constexpr u8 canary = 0xa5;

// The areas the search may write, as [from, to).
struct Area {
    u32 from, to;
};
constexpr Area writable[] = {
    {dir_table, search_buffer + sector_bytes},
    {record_at, record_at + file_record_bytes},
    {stack_top - 0x400, stack_top},
    {cached_dir, volume_stamp + 4},
};
// Watched areas around them.
constexpr Area watched[] = {
    {dir_table - 0x200, search_buffer + sector_bytes + 0x400},
    {record_at - 0x40, record_at + 0x40},
    {cached_dir - 0x40, volume_stamp + 0x40},
};

bool may_write(u32 a) {
    for (const Area& w : writable)
        if (a >= w.from && a < w.to) return true;
    return false;
}

std::vector<u8> disc;  // from sector 16 on

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = test_machine_reset();
        function_map_build(game_functions.entries, game_functions.header.count);
        seam_replace(bios_printf, [](CpuContext*) {});
        // A sector read: from the input, or failed past it.
        seam_replace(cd_search_read_addr, [](CpuContext* c) {
            const u32 count = c->r[4], first = c->r[5], to = c->r[6];
            c->r[2] = 0;
            for (u32 k = 0; k < count; k++) {
                const u64 sector = u64(first) + k;
                if (sector < first_input_sector || (sector - first_input_sector + 1) * sector_bytes > disc.size()) return;
                std::memcpy(ram + ((to + k * sector_bytes) & ram_mask),
                            disc.data() + (sector - first_input_sector) * sector_bytes, sector_bytes);
            }
            c->r[2] = 1;
        });
        return c;
    }();
    FuzzReader in{data, size};
    std::string path = in.text(in.byte());
    path = path.substr(0, path.find('\0'));
    const u8 level = in.byte() % 3;
    disc = in.rest();
    disc.resize((disc.size() + sector_bytes - 1) / sector_bytes * sector_bytes);
    if (disc.size() > 64 * sector_bytes) disc.resize(64 * sector_bytes);

    for (const Area& a : watched) std::memset(ram + (a.from & ram_mask), canary, a.to - a.from);
    std::memset(ram + ((stack_top - 0x400) & ram_mask), canary, 0x400);
    std::memset(ram + (path_at & ram_mask), 0, 0x100);
    std::memcpy(ram + (path_at & ram_mask), path.data(), path.size());
    const char* identifier = "CD001";
    std::memcpy(ram + (standard_identifier & ram_mask), identifier, 6);
    std::memcpy(ram + (name_self & ram_mask), ".", 2);
    std::memcpy(ram + (name_parent & ram_mask), "..", 3);
    ram_write32(debug_level, level);
    ram_write32(shell_open_count, 0);
    ram_write32(volume_stamp, 0xffffffffu);
    ram_write32(cached_dir, 0);

    ctx->r[29] = stack_top;
    ctx->r[28] = 0x800feebc;
    ctx->r[4] = record_at;
    ctx->r[5] = path_at;
    ctx->r[31] = 0x80001000;
    call_mips(ctx, cd_file_search_addr);
    const u32 found = ctx->r[2];

    FUZZ_CHECK(ctx->r[29] == stack_top, "sp not given back");
    for (const Area& a : watched)
        for (u32 p = a.from; p < a.to; p++)
            FUZZ_CHECK(may_write(p) || ram_read8(p) == canary, "wrote %08X outside the search's areas", p);
    // Terminated names in every table entry written.
    for (u32 i = 0; i < path_entries; i++) {
        const u32 e = path_table + i * path_record_bytes;
        if (ram_read32(e + path_parent) == 0 || ram_read32(e) != i + 1) break;
        bool terminated = false;
        for (u32 k = 0; k < path_name_room && !terminated; k++) terminated = ram_read8(e + path_name + k) == 0;
        FUZZ_CHECK(terminated, "directory %u's name runs past its field", i + 1);
    }
    if (found == 0) {
        for (u32 k = 0; k < file_record_bytes; k++)
            FUZZ_CHECK(ram_read8(record_at + k) == canary, "a file not found changed the record");
        return 0;
    }
    FUZZ_CHECK(found >= dir_table && found < dir_table + dir_entries * file_record_bytes &&
                   (found - dir_table) % file_record_bytes == 0,
               "found %08X, not an entry of the directory table", found);
    for (u32 k = 0; k < file_record_bytes; k++)
        FUZZ_CHECK(ram_read8(record_at + k) == ram_read8(found + k), "the record differs from its entry at +%u", k);
    bool terminated = false;
    for (u32 k = 0; k < file_name_room && !terminated; k++) terminated = ram_read8(found + file_name + k) == 0;
    FUZZ_CHECK(terminated, "the file's name runs past its field");
    return 0;
}

// A disc made by xorriso (nested folders, long names, a folder of 70 files)
// with paths found, missing, too deep and too long.
std::vector<FuzzSeed> fuzz_seeds() {
    const fs::path dir = fuzz_temp_dir();
    fs::create_directories(dir / "root" / "A" / "B" / "C" / "D" / "E" / "F" / "G");
    fs::create_directories(dir / "root" / "MANY");
    fuzz_write_file((dir / "root" / "A" / "B" / "C" / "D" / "E" / "F" / "DEEP.TXT").string(), std::vector<u8>(10, 'D'));
    fuzz_write_file((dir / "root" / "VERYLONGFILENAME_X.DAT").string(), std::vector<u8>(5, 'L'));
    for (int i = 0; i < 70; i++) fuzz_write_file((dir / "root" / "MANY" / ("F" + std::to_string(i))).string(), {});
    std::string out;
    const std::string iso = (dir / "disc.iso").string();
    if (run_command("xorriso -as mkisofs -quiet -iso-level 4 -V DREADFALL -o " + iso + " " + (dir / "root").string(),
                    &out) != 0)
        fuzz_fail("xorriso: %s", out.c_str());
    std::vector<u8> image = fuzz_read_file(iso);
    image.erase(image.begin(), image.begin() + first_input_sector * sector_bytes);
    while (!image.empty() && image.back() == 0) image.pop_back();
    std::vector<FuzzSeed> seeds;
    const char* paths[] = {"\\A\\B\\C\\D\\E\\F\\DEEP.TXT;1", "\\VERYLONGFILE", "\\MANY\\F5.;1",
                           "\\A\\B\\C\\D\\E\\F\\G\\X", "\\", "\\NOWHERE\\X", "NOSLASH",
                           "\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\\X"};
    u8 level = 0;
    for (const char* path : paths) {
        FuzzWriter w;
        w.byte(u8(std::strlen(path)));
        w.text(path);
        w.byte(level++);
        w.append(image.data(), image.size());
        seeds.push_back({"xorriso_" + std::to_string(seeds.size()), w.bytes});
    }
    return seeds;
}
