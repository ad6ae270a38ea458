// The game's unpacker of full-screen pictures ("_RLE_16_" files) over a file
// from the disc: whatever the file holds, the unpacker writes only inside the
// pixel block it allocated for the size the file declares.
//
// Input: the packed file.
#include <cstring>

#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"

namespace {

constexpr u32 heap_alloc = 0x8006b864;
constexpr u32 picture_packed = 0x800feebc;  // the game's words for the packed file and the pixels
constexpr u32 picture_pixels = 0x800feec0;
constexpr u32 block = 0x80110000;  // where the heap puts the pixels
constexpr u32 block_room = 0x80000;
constexpr u32 file_at = block + block_room;
constexpr u32 file_room = 0x60000;
constexpr u32 guard_from = 0x80100000;  // untouched but for the pixel block, up to the file
constexpr u8 untouched = 0xA5;

u32 requested = 0;

std::vector<u8> packed(const std::vector<u16>& stream, u32 declared) {
    FuzzWriter w;
    w.text("_RLE_16_");
    w.u32le(declared);
    for (u16 v : stream) w.u16le(v);
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        // A heap with room for one block of up to 512 KB.
        seam_replace(heap_alloc, [](CpuContext* c) {
            requested = c->r[4];
            c->r[2] = requested <= block_room ? block : 0;
        });
        return c;
    }();
    ctx->r[29] = 0x801fff00;
    ctx->r[28] = 0x800feebc;
    std::memset(ram + (guard_from & ram_mask), untouched, file_at - guard_from);
    const u32 length = u32(std::min<size_t>(size, file_room));
    // What the file does not fill reads as zeros, a cut-off header too.
    std::memset(ram + (file_at & ram_mask), 0, file_room);
    if (length) std::memcpy(ram + (file_at & ram_mask), data, length);
    ram_write32(picture_packed, file_at);
    ram_write32(picture_pixels, 0);
    requested = 0;
    call_mips(ctx, 0x80010074);  // picture_rle_unpack
    const u32 pixels = ram_read32(picture_pixels);
    FUZZ_CHECK(pixels == (requested <= block_room ? block : 0), "pixels at %08X for %u bytes", pixels, requested);
    const u32 written_end = pixels ? block + (requested & ~1u) : block;
    auto untouched_from = [&](u32 from, u32 to) {
        for (u32 a = from; a < to; a++)
            FUZZ_CHECK(ram_read8(a) == untouched, "byte %08X written by a picture declaring %u bytes", a, requested);
    };
    untouched_from(guard_from, block);
    untouched_from(written_end, file_at);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    std::vector<u16> picture_stream;
    for (u32 band = 0; band < 16; band++) {
        picture_stream.push_back(u16(0x8000 | 512));
        picture_stream.push_back(u16(0x1000 + band));
        picture_stream.push_back(20);
        for (u32 i = 0; i < 20; i++) picture_stream.push_back(u16(i * 977));
    }
    picture_stream.push_back(0);
    return {
        {"bands", packed(picture_stream, 16 * 532 * 2)},
        {"repeat_past_the_end", packed({0x8009, 6, 0x0002, 1, 2, 0}, 8)},
        {"literal_past_the_end", packed({0x0002, 1, 2, 0x0005, 3, 4, 5, 6, 7, 0}, 8)},
        {"odd_size", packed({0x8005, 3, 0}, 7)},
        {"no_end_marker", packed({0x7fff}, 6)},
        {"too_large", packed({0x8001, 1, 0}, 0x100000)},
    };
}
