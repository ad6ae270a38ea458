#include "game/draw2d/movie_screen_setup.h"
#include "game/gpu_lib/vram_entries.h"
#include "game/models/resources.h"
#include "game/stream/cd_file_search.h"
#include "game/stream/cd_reads.h"
#include "runtime/log.h"

using namespace kit;
using namespace movie_screen;

// sp+16 the fill's rectangle.
FRAME_CHOSEN(movie_texture_prepare, 40, s0, 24, s1, 28, ra, 32);
// sp+16 the file record the search fills.
FRAME_CHOSEN(movie_table_locate, 56, s0, 40, s1, 44, ra, 48);

namespace {

// A model primitive's texture block and the image record's, same layout.
constexpr u32 prim_flags = 0;
constexpr u32 prim_size = 2;
constexpr u32 prim_texture = 20;
constexpr u32 tex_u0 = 0, tex_v0 = 1, tex_palette = 2, tex_u1 = 4, tex_v1 = 5, tex_page = 6;
constexpr u32 tex_u2 = 8, tex_v2 = 9, tex_u3 = 10, tex_v3 = 11;
constexpr u32 image_x = 28;
constexpr u32 image_y = 30;

constexpr u32 model_counts_a = 4;  // two arrays of 8-byte items after the 32-byte head
constexpr u32 model_counts_b = 8;
constexpr u32 model_prim_count = 12;
constexpr u32 model_head = 32;

// Whether the primitive's block shows the image: same page and palette, all
// four corners inside the image's texels.
bool shows(CpuContext* ctx, u32 block, u32 image) {
    if (lhu(ctx, block + tex_page) != lhu(ctx, image + tex_page)) return false;
    if (lhu(ctx, block + tex_palette) != lhu(ctx, image + tex_palette)) return false;
    const u32 u_lo = lbu(ctx, image + tex_u0), u_hi = lbu(ctx, image + tex_u1);
    const u32 v_lo = lbu(ctx, image + tex_v0), v_hi = lbu(ctx, image + tex_v2);
    for (u32 u : {tex_u0, tex_u1, tex_u2, tex_u3}) {
        const u32 t = lbu(ctx, block + u);
        if (t < u_lo || t > u_hi) return false;
    }
    for (u32 v : {tex_v0, tex_v1, tex_v2, tex_v3}) {
        const u32 t = lbu(ctx, block + v);
        if (t < v_lo || t > v_hi) return false;
    }
    return true;
}

}  // namespace

// a0 = the id of the image the movie is shown on: its area cleared to
// (1, 1, 1) for the movie's frame size, and the primitives that show it
// turned to that area as a 15-bit picture. Nothing while a movie plays, and
// nothing for an image that is not loaded.
void movie_texture_prepare(CpuContext* ctx) {
    prologue(ctx, movie_texture_prepare_frame);
    charge(ctx, 6);
    if (lw(ctx, playing) != 0) {
        epilogue(ctx, movie_texture_prepare_frame);
        charge(ctx, 4);
        return;
    }
    move(ctx, s1, a0);
    charge(ctx, 2);
    CALL(resource_find, CHOSEN(0x8002e624));
    move(ctx, s0, v0);
    if (ctx->r[s0] == 0) {
        log_line(log_gpu, "movie screen: image %08X is not loaded; nothing retargeted", ctx->r[s1]);
        epilogue(ctx, movie_texture_prepare_frame);
        charge(ctx, 5);
        return;
    }
    const u32 x = lhu(ctx, ctx->r[s0] + image_x);
    const u32 y = lhu(ctx, ctx->r[s0] + image_y);
    sh(ctx, area_x, x);
    sh(ctx, area_y, y);
    const u32 rect = ctx->r[sp] + 16;
    sh(ctx, rect, x);
    sh(ctx, rect + 2, y);
    sh(ctx, rect + 4, lhu(ctx, frame_width));
    sh(ctx, rect + 6, lhu(ctx, frame_height));
    set(ctx, a0, rect);
    set(ctx, a1, 1);
    set(ctx, a2, 1);
    set(ctx, a3, 1);
    charge(ctx, 18);
    CALL(vram_fill_rect, CHOSEN(0x8002e674));
    {
        const u32 ax = lhu(ctx, area_x), ay = lhu(ctx, area_y), w = lhu(ctx, frame_width);
        sh(ctx, area_right, lbu(ctx, colour24) != 0 ? ax + sra(3 * w, 1) : ax + w);
        set(ctx, a0, (0x100 + ((ax >> 6) & 0xf) + ((ay >> 4) & 0x10)) | ((ay << 2) & 0x800));
        move(ctx, a1, s0);
        charge(ctx, 22);
    }
    CALL(model_prims_retarget, CHOSEN(0x8002e6c0));
    epilogue(ctx, movie_texture_prepare_frame);
    charge(ctx, 5);
}

// a0 = a texture-page word, a1 = an image record: every textured primitive of
// the two loaded model sets that shows the image gets the page, and its u
// values halved (rounded up), the image's 8-bit texels becoming the 15-bit
// picture's.
void model_prims_retarget(CpuContext* ctx) {
    charge(ctx, 4);
    for (u32 slot = 0; slot < 2; slot++) {
        const u32 set_index = lw(ctx, model_slots + 4 * slot);
        charge(ctx, 4);
        if (set_index == 0xffffffffu) continue;
        const u32 models = lw(ctx, model_sets + model_set_size * set_index + 16);
        const u32 model_count = lw(ctx, models - 4);
        charge(ctx, 6);
        for (u32 m = 0; m < model_count; m++) {
            const u32 model = lw(ctx, models + 4 * m);
            u32 p = model + model_head + 8 * lw(ctx, model + model_counts_a) + 8 * lw(ctx, model + model_counts_b);
            const u32 prims = lw(ctx, model + model_prim_count);
            charge(ctx, 14);
            for (u32 i = 0; i < prims; i++) {
                const u32 block = p + prim_texture;
                charge(ctx, 10);
                if ((lhu(ctx, p + prim_flags) & 3) == 3 && shows(ctx, block, ctx->r[a1])) {
                    sh(ctx, block + tex_page, ctx->r[a0]);
                    for (u32 u : {tex_u0, tex_u1, tex_u2, tex_u3}) sb(ctx, block + u, (lbu(ctx, block + u) + 1) >> 1);
                    charge(ctx, 40);
                }
                p += lhu(ctx, p + prim_size) & 0xfffc;
                loop_edge(ctx);
            }
            loop_edge(ctx);
        }
    }
    charge(ctx, 2);
}

// a0 = a position (Vec3): one more place the movie's sound comes from, up to
// eight; nothing while a movie plays.
void movie_sound_position_add(CpuContext* ctx) {
    charge(ctx, 4);
    if (lw(ctx, playing) != 0) return;
    const u32 n = lw(ctx, sound_count);
    charge(ctx, 4);
    if (s32(n) > s32(sound_positions_max - 1)) return;
    const u32 to = sound_positions + 12 * n;
    for (u32 k = 0; k < 12; k += 4) sw(ctx, to + k, lw(ctx, ctx->r[a0] + k));
    sw(ctx, sound_count, n + 1);
    charge(ctx, 14);
}

// The start sector of every movie file the index list names, looked up on
// the disc once: 0 for a file that is not there. Records with 0 are skipped.
void movie_table_locate(CpuContext* ctx) {
    prologue(ctx, movie_table_locate_frame);
    set(ctx, s0, 0);
    charge(ctx, 5);
    for (; ctx->r[s0] < movie_index_count; set(ctx, s0, ctx->r[s0] + 1)) {
        set(ctx, s1, movie_table + movie_record_size * lbu(ctx, movie_index + ctx->r[s0]));
        charge(ctx, 9);
        loop_edge(ctx);
        if (lw(ctx, ctx->r[s1] + movie_sector) == 0) continue;
        set(ctx, a0, ctx->r[sp] + 16);
        set(ctx, a1, lw(ctx, ctx->r[s1] + movie_path));
        charge(ctx, 3);
        CALL(cd_file_search, CHOSEN(0x8002e790));
        set(ctx, v1, 0);
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            set(ctx, a0, ctx->r[sp] + 16);
            charge(ctx, 2);
            CALL(cd_pos_to_sector, CHOSEN(0x8002e7a8));
            move(ctx, v1, v0);
        }
        sw(ctx, ctx->r[s1] + movie_sector, ctx->r[v1]);
        charge(ctx, 2);
    }
    epilogue(ctx, movie_table_locate_frame);
    charge(ctx, 5);
}
