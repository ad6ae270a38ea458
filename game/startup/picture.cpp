#include "game/startup/picture.h"

#include "game/engine/cd_file.h"
#include "game/engine/heap.h"
#include "game/gpu_lib/mode_entries.h"
#include "game/gpu_lib/vram_entries.h"
#include "game/menus/screen_clear.h"

using namespace kit;

namespace {

// Heap blocks, or 0 (gp+0 and gp+4).
constexpr u32 picture_packed = 0x800feebc;
constexpr u32 picture_pixels = 0x800feec0;

constexpr u32 packed_size_field = 8;  // after the "_RLE_16_" signature
constexpr u32 packed_stream = 12;
constexpr u32 run_repeat = 0x8000;
constexpr u32 screen_width = 512;
constexpr u32 second_buffer_line = 256;

// The return addresses of a file load's four calls.
struct FileLoadSites {
    u32 find, alloc, read, wait;
};

// Reads the file named at a0 into a new block of pool 1, whose address goes
// into `word`; the read is skipped when there is no block.
void file_load(CpuContext* ctx, u32 word, const FileLoadSites& r) {
    CALL(cd_file_find, r.find);
    move(ctx, a0, v0);
    set(ctx, a1, 1);
    set(ctx, a2, 1);
    charge(ctx, 4);
    CALL(heap_alloc, r.alloc);
    sw(ctx, word, ctx->r[v0]);
    charge(ctx, 3);
    if (ctx->r[v0] == 0) return;
    move(ctx, a0, v0);
    charge(ctx, 2);
    CALL(cd_file_read, r.read);
    charge(ctx, 2);
    CALL(cd_file_wait, r.wait);
}

}  // namespace

FRAME_CHOSEN(picture_rle_load, 24, ra, 16);

// a0 = file name: reads the packed file, unless a packed picture is held already.
void picture_rle_load(CpuContext* ctx) {
    prologue(ctx, picture_rle_load_frame);
    charge(ctx, 5);
    if (lw(ctx, picture_packed) == 0) {
        charge(ctx, 2);
        file_load(ctx, picture_packed,
                  {CHOSEN_CALL(cd_file_find, 0x80010040), CHOSEN_CALL(heap_alloc, 0x80010050),
                   CHOSEN_CALL(cd_file_read, 0x80010064), CHOSEN_CALL(cd_file_wait, 0x8001006c)});
    }
    epilogue(ctx, picture_rle_load_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(picture_rle_unpack, 24, ra, 16);

// Unpacks the packed picture into a new pixel block of the size its header
// declares, unless pixels are held already or nothing is packed. The stream
// is u16 control words: 0 ends it; bit 15 clear: that many literal pixels
// follow; bit 15 set: one pixel follows, written (c & 0x7fff) times. Runs that
// would pass the declared size are cut there and end the unpacking.
void picture_rle_unpack(CpuContext* ctx) {
    prologue(ctx, picture_rle_unpack_frame);
    charge(ctx, 6);
    if (lw(ctx, picture_pixels) != 0 || lw(ctx, picture_packed) == 0) {
        epilogue(ctx, picture_rle_unpack_frame);
        charge(ctx, 4);
        return;
    }
    // A short delay: an empty count-down of eight rounds.
    set(ctx, v0, 8);
    for (;;) {
        set(ctx, v0, ctx->r[v0] - 1);
        charge(ctx, 2);
        if (ctx->r[v0] == 0) break;
        loop_edge(ctx);
    }
    set(ctx, a0, lw(ctx, lw(ctx, picture_packed) + packed_size_field));
    set(ctx, a1, 1);
    set(ctx, a2, 1);
    charge(ctx, 6);
    CALL(heap_alloc, CHOSEN(0x800100b4));
    sw(ctx, picture_pixels, ctx->r[v0]);
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        set(ctx, a0, lw(ctx, picture_packed) + packed_stream);  // source
        move(ctx, a1, v0);                                      // destination
        // The end of the block as the file declares it, in whole pixels.
        u32 end = ctx->r[a1] + (lw(ctx, lw(ctx, picture_packed) + packed_size_field) & ~1u);
        charge(ctx, 5);
        for (;;) {
            set(ctx, v1, lhu(ctx, ctx->r[a0]));
            set(ctx, a0, ctx->r[a0] + 2);
            charge(ctx, 4);
            if (ctx->r[v1] == 0) break;
            u32 count = ctx->r[v1] & 0x7fff;
            u32 room = (end - ctx->r[a1]) / 2;
            bool cut = count > room;
            if (cut) count = room;
            if (ctx->r[v1] & run_repeat) {
                set(ctx, v0, lhu(ctx, ctx->r[a0]));
                set(ctx, a0, ctx->r[a0] + 2);
                charge(ctx, 4);
                for (u32 i = 0; i < count; i++) {
                    sh(ctx, ctx->r[a1], ctx->r[v0]);
                    set(ctx, a1, ctx->r[a1] + 2);
                    charge(ctx, 4);
                    loop_edge(ctx);
                }
            } else {
                for (u32 i = 0; i < count; i++) {
                    sh(ctx, ctx->r[a1], lhu(ctx, ctx->r[a0]));
                    set(ctx, a0, ctx->r[a0] + 2);
                    set(ctx, a1, ctx->r[a1] + 2);
                    charge(ctx, 6);
                    loop_edge(ctx);
                }
            }
            charge(ctx, 2);
            if (cut) break;
            loop_edge(ctx);
        }
    }
    epilogue(ctx, picture_rle_unpack_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(picture_raw_load, 24, ra, 16);

// a0 = file name: reads the raw file into a new pixel block.
void picture_raw_load(CpuContext* ctx) {
    prologue(ctx, picture_raw_load_frame);
    charge(ctx, 4);
    file_load(ctx, picture_pixels,
              {CHOSEN_CALL(cd_file_find, 0x80010148), CHOSEN_CALL(heap_alloc, 0x80010158),
               CHOSEN_CALL(cd_file_read, 0x8001016c), CHOSEN_CALL(cd_file_wait, 0x80010174)});
    epilogue(ctx, picture_raw_load_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(picture_buffers_free, 24, ra, 16);

// Frees the pixel block, then the packed one, and clears their words.
void picture_buffers_free(CpuContext* ctx) {
    prologue(ctx, picture_buffers_free_frame);
    set(ctx, a0, lw(ctx, picture_pixels));
    charge(ctx, 6);
    if (ctx->r[a0] != 0) {
        charge(ctx, 2);
        CALL(heap_free, CHOSEN(0x800101a0));
        sw(ctx, picture_pixels, 0);
        charge(ctx, 1);
    }
    set(ctx, a0, lw(ctx, picture_packed));
    charge(ctx, 4);
    if (ctx->r[a0] != 0) {
        charge(ctx, 2);
        CALL(heap_free, CHOSEN(0x800101bc));
        sw(ctx, picture_packed, 0);
        charge(ctx, 1);
    }
    epilogue(ctx, picture_buffers_free_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(picture_show, 32, ra, 28, s0, 24);

// a0 = height h in lines: puts the pixels, centred in 240 lines, into the
// display buffer at the top of video memory and a copy into the one at line 256.
void picture_show(CpuContext* ctx) {
    prologue(ctx, picture_show_frame);
    move(ctx, s0, a0);
    charge(ctx, 8);
    if (lw(ctx, picture_pixels) != 0) {
        CALL(screen_rect_clear, CHOSEN(0x800101ec));
        set(ctx, v1, u32((240 - s32(ctx->r[s0])) / 2));
        u32 rect = ctx->r[sp] + 16;
        sh(ctx, rect + 0, 0);
        sh(ctx, rect + 2, ctx->r[v1]);
        sh(ctx, rect + 4, screen_width);
        sh(ctx, rect + 6, ctx->r[s0]);
        set(ctx, a0, rect);
        set(ctx, a1, lw(ctx, picture_pixels));
        charge(ctx, 14);
        CALL(vram_upload, CHOSEN(0x80010220));
        set(ctx, a0, rect);
        set(ctx, a1, 0);
        set(ctx, a2, second_buffer_line + sext16(lhu(ctx, rect + 2)));
        charge(ctx, 5);
        CALL(vram_move, CHOSEN(0x80010234));
        set(ctx, a0, 0);
        charge(ctx, 2);
        CALL(gpu_lib_op15, CHOSEN(0x8001023c));
    }
    epilogue(ctx, picture_show_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(resident_files_load, 32, ra, 28, s2, 24, s1, 20, s0, 16);

// a0 = packed flag, a1 = file name, a2 = height: shows one picture from a
// file and frees its memory again.
void resident_files_load(CpuContext* ctx) {
    prologue(ctx, resident_files_load_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    charge(ctx, 9);
    CALL(picture_buffers_free, CHOSEN(0x80010274));
    move(ctx, a0, s1);
    charge(ctx, 3);
    if (ctx->r[s0] != 0) {
        CALL(picture_rle_load, CHOSEN(0x80010284));
        charge(ctx, 2);
        CALL(picture_rle_unpack, CHOSEN(0x8001028c));
    } else {
        charge(ctx, 1);
        CALL(picture_raw_load, CHOSEN(0x80010298));
    }
    move(ctx, a0, s2);
    charge(ctx, 2);
    CALL(picture_show, CHOSEN(0x800102a0));
    charge(ctx, 2);
    CALL(picture_buffers_free, CHOSEN(0x800102a8));
    epilogue(ctx, resident_files_load_frame);
    charge(ctx, 6);
}
