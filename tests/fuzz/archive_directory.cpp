// The game's lookup of a file in the disc archive's directory (CD.HED, read
// whole from the disc): whatever the directory holds, the lookup ends, finds
// exactly what a plain walk inside the directory finds, and never takes a
// name or words from past the directory's end, where RAM holds an entry that
// would match.
//
// Input: a length byte and the name to look up, then the directory file.
#include <algorithm>
#include <cstring>

#include "game/engine/cd_file.h"
#include "runtime/dispatch.h"
#include "runtime/function_table.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 name_at = 0x80100000;
constexpr u32 directory_room = 0x8000;  // what the game's layout leaves the directory
constexpr u32 bios_printf = 0x8008bf9c;
constexpr u32 vram_fill_rect = 0x8008847c;

struct Found {
    bool found = false;
    u32 offset = 0, size = 0;
};

u32 fold(u8 c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

u32 le32(const std::vector<u8>& d, size_t at) {
    return u32(d[at]) | u32(d[at + 1]) << 8 | u32(d[at + 2]) << 16 | u32(d[at + 3]) << 24;
}

// The directory walked entry by entry inside its bytes: a name, its 0 byte,
// padding to the next multiple of 4 after (its position + 4) rounded down,
// the offset and size words; 0xFF where an entry would begin ends it.
Found reference(const std::vector<u8>& dir, const std::string& name) {
    size_t e = 0;
    while (e < dir.size()) {
        size_t i = 0;
        bool match = true;
        for (;; i++) {
            if (e + i >= dir.size()) return {};
            u32 q = i < name.size() ? fold(u8(name[i])) : 0;
            if (q != fold(dir[e + i])) {
                match = false;
                break;
            }
            if (q == 0) break;
        }
        while (!match && dir[e + i] != 0)
            if (e + ++i >= dir.size()) return {};
        size_t words = e + ((i + 4) & ~size_t(3));
        if (words + 8 > dir.size()) return {};
        if (match) return {true, le32(dir, words), le32(dir, words + 4)};
        e = words + 8;
        if (e >= dir.size() || dir[e] == 0xff) return {};
    }
    return {};
}

// Where RAM goes on after the directory: an entry of the name asked for.
std::vector<u8> lure(const std::string& name) {
    std::vector<u8> v(name.begin(), name.end());
    v.push_back(0);
    while (v.size() % 4) v.push_back(0);
    for (u8 b : {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x08}) v.push_back(b);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = test_machine_reset();
        function_map_build(game_functions.entries, game_functions.header.count);
        seam_replace(bios_printf, [](CpuContext*) {});
        seam_replace(vram_fill_rect, [](CpuContext*) {});
        return c;
    }();
    FuzzReader in{data, size};
    std::string name = in.text(in.byte());
    name = name.substr(0, name.find('\0'));
    std::vector<u8> dir = in.rest();
    if (dir.size() > directory_room) dir.resize(directory_room);

    ctx->r[29] = 0x801fff00;
    ctx->r[28] = 0x800feebc;
    std::memset(ram + (name_at & ram_mask), 0, 0x100);
    std::memcpy(ram + (name_at & ram_mask), name.data(), name.size());
    const u32 dir_ram = cd_archive::directory & ram_mask;
    if (!dir.empty()) std::memcpy(ram + dir_ram, dir.data(), dir.size());
    std::vector<u8> after = lure(name);
    for (size_t k = 0; k + after.size() <= 0x1000; k += after.size())
        std::memcpy(ram + dir_ram + dir.size() + k, after.data(), after.size());
    archive_directory_end = cd_archive::directory + u32(dir.size());

    ctx->r[4] = name_at;
    ctx->r[31] = 0x80001000;
    call_mips(ctx, cd_file_find_addr);
    const Found want = reference(dir, name);
    const u32 result = ctx->r[2];
    if (!want.found) {
        FUZZ_CHECK(result == 0, "\"%s\" found at %u, though the directory does not hold it", name.c_str(),
                   ram_read32(cd_archive::file_offset));
        FUZZ_CHECK(ram_read32(cd_archive::file_rounded) == 0, "a missing file left a length");
    } else {
        const u32 sectors = u32(s32(want.size + 2047) / 2048);
        FUZZ_CHECK(result == sectors * 2048, "\"%s\": %u bytes, not %u", name.c_str(), result, sectors * 2048);
        FUZZ_CHECK(ram_read32(cd_archive::file_offset) == want.offset, "\"%s\" at %u, not %u", name.c_str(),
                   ram_read32(cd_archive::file_offset), want.offset);
    }
    FUZZ_CHECK(ctx->r[29] == 0x801fff00, "sp not given back");
    return 0;
}

// Directories of every padding, a name at each place, and damaged ones.
std::vector<FuzzSeed> fuzz_seeds() {
    auto directory = [](std::initializer_list<const char*> names, bool marker) {
        FuzzWriter w;
        u32 offset = 0;
        for (const char* n : names) {
            size_t start = w.bytes.size();
            w.text(n);
            w.byte(0);
            while ((w.bytes.size() - start) % 4) w.byte(0);
            w.u32le(offset);
            w.u32le(u32(std::strlen(n)) * 1000);
            offset += 0x800;
        }
        if (marker) w.byte(0xff);
        return w.bytes;
    };
    auto input = [](const std::string& name, const std::vector<u8>& dir) {
        FuzzWriter w;
        w.byte(u8(name.size()));
        w.text(name);
        w.append(dir.data(), dir.size());
        return w.bytes;
    };
    const auto full = directory({"A", "BB", "CCC", "DDDD", "EEEEE", "TITLE.PIC", "LEVEL01.DAT", "SOUND_BANK.VB"}, true);
    const auto open = directory({"A", "BB", "CCC"}, false);
    std::vector<u8> cut = directory({"ONE", "WANTED"}, false);
    cut.resize(cut.size() - 3);
    return {
        {"first", input("a", full)},
        {"middle", input("dddd", full)},
        {"last", input("Sound_Bank.vb", full)},
        {"missing", input("LEVEL02.DAT", full)},
        {"prefix", input("LEVEL01.DATA", full)},
        {"no_marker", input("DDDD", open)},
        {"cut_words", input("WANTED", cut)},
        {"empty", input("A", {})},
    };
}
