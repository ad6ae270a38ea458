// The base palette file the palette set-up reads from the disc at start: the
// file is read only when the size the archive gives fits the 2,048-byte
// buffer on the stack, nothing outside the set-up's own frame, its palette
// and its maps is written, and every colour uploaded is transparent or has
// its semi-transparency bit.
//
// Input: a u32 size the archive's look-up answers (rounded up to whole
// sectors as the archive does), then the file's bytes; the read writes that
// many bytes, the file and zeros after it.
#include <algorithm>
#include <cstring>

#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"

namespace {

constexpr u32 clut_areas_init = 0x80069320;
constexpr u32 vram_area_insert = 0x80068450;
constexpr u32 cd_file_find = 0x8006b04c;
constexpr u32 cd_file_read = 0x8006b234;
constexpr u32 cd_file_wait = 0x8006b44c;
constexpr u32 vram_upload = 0x800885a4;
constexpr u32 palette = 0x80100390;  // 256 colours
constexpr u32 maps_end = 0x80100630 + 82;
constexpr u32 area_words = 0x800ff68c;  // four words
constexpr u32 stack_top = 0x801fff00;
constexpr u32 guard_from = 0x801f0000;
constexpr u32 guard_to = 0x80200000;
constexpr u8 untouched = 0xA5;

std::vector<u8> file;
u32 answer = 0;
bool read_made = false;
u32 uploads = 0;

std::vector<u8> input(u32 size, const std::vector<u8>& bytes) {
    FuzzWriter w;
    w.u32le(size);
    w.append(bytes.data(), bytes.size());
    return w.bytes;
}

std::vector<u8> palette_file(u8 tint) {
    std::vector<u8> f(24 + 1024);
    for (u32 e = 0; e < 256; e++)
        for (u32 c = 0; c < 4; c++) f[24 + 4 * e + c] = u8(e * (c + 1) + tint);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        seam_replace(vram_area_insert, [](CpuContext* c) {
            ram_write32(c->r[7], 528);
            ram_write32(ram_read32(c->r[29] + 16), 0);
            c->r[2] = 0x80110000;
        });
        seam_replace(cd_file_find, [](CpuContext* c) { c->r[2] = answer; });
        seam_replace(cd_file_read, [](CpuContext* c) {
            read_made = true;
            for (u32 i = 0; i < answer; i++) ram_write8(c->r[4] + i, i < file.size() ? file[i] : 0);
        });
        seam_replace(cd_file_wait, [](CpuContext*) {});
        seam_replace(vram_upload, [](CpuContext* c) {
            uploads++;
            FUZZ_CHECK(c->r[5] == palette, "upload from %08X", c->r[5]);
            for (u32 k = 0; k < 256; k++) {
                const u16 colour = ram_read16(palette + 2 * k);
                FUZZ_CHECK(colour == 0 || (colour & 0x8000) != 0, "colour %u is %04X", k, colour);
            }
        });
        return c;
    }();
    FuzzReader r{data, size};
    const u32 declared = r.u32le();
    file = r.bytes(4096);
    answer = std::min<u32>((u32(declared % 8192) + 2047) & ~2047u, 8192);
    read_made = false;
    uploads = 0;
    ctx->r[29] = stack_top;
    ctx->r[28] = 0x800feebc;
    ctx->r[31] = 0x80001000;
    std::memset(ram + (guard_from & ram_mask), untouched, guard_to - guard_from);
    std::memset(ram + (palette & ram_mask), untouched, maps_end - palette);
    call_mips(ctx, clut_areas_init);
    const bool fits = answer != 0 && answer <= 2048;
    FUZZ_CHECK(read_made == fits, "read %d for a file of %u bytes", read_made, answer);
    FUZZ_CHECK(uploads == (fits ? 1u : 0u), "%u uploads for a file of %u bytes", uploads, answer);
    FUZZ_CHECK(ctx->r[29] == stack_top, "sp %08X after the set-up", ctx->r[29]);
    for (u32 a = stack_top; a < guard_to; a++)
        FUZZ_CHECK(ram_read8(a) == untouched, "byte %08X above the stack written", a);
    if (!fits)
        for (u32 a = palette; a < palette + 512; a++)
            FUZZ_CHECK(ram_read8(a) == untouched, "palette byte %08X written without a read", a);
    FUZZ_CHECK(ram_read32(area_words + 8) == 528, "area word %08X", ram_read32(area_words + 8));
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"palette", input(24 + 1024, palette_file(0))},
        {"short_file", input(100, std::vector<u8>(100, 0xf8))},
        {"missing", input(0, {})},
        {"two_sectors", input(4096, palette_file(7))},
        {"one_sector_exactly", input(2048, palette_file(200))},
    };
}
