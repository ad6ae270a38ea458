#include "game/models/sprite_frames.h"

#include "game/engine/heap.h"
#include "game/models/model_file.h"
#include "game/models/model_set_words.h"

using namespace kit;
using namespace models;

FRAME_CHOSEN(sprite_frames_register, 32, s0, 16, s1, 20, ra, 24);

namespace {

constexpr u32 list_name = 0;
constexpr u32 list_count = 8;
constexpr u32 list_frames = 12;
constexpr u32 frame_size = 8;
constexpr u32 frame_image = 4;
constexpr u32 semi_transparent = 0x20;

}  // namespace

// a0 = the file's block, a1 = the section's data: a node for the block at the
// head of the lists; every frame's image index becomes its resource record,
// whose texture page turns semi-transparent and whose right and bottom
// coordinates grow by one, once for every frame that names it.
void sprite_frames_register(CpuContext* ctx) {
    prologue(ctx, sprite_frames_register_frame);
    move(ctx, s0, a1);
    charge(ctx, 4);
    CALL(model_file_tail, CHOSEN(0x8006f068));
    set(ctx, s1, ctx->r[v0] + 4);
    set(ctx, a0, node_size);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 5);
    CALL(heap_alloc, CHOSEN(0x8006f080));
    sw(ctx, ctx->r[v0] + node_block, ctx->r[s0]);
    sw(ctx, ctx->r[v0] + node_next, lw(ctx, sprite_lists));
    sw(ctx, sprite_lists, ctx->r[v0]);
    const u32 lists = lw(ctx, ctx->r[s0]);
    u32 list = ctx->r[s0] + 4;
    charge(ctx, 10);
    for (u32 l = 0; l < lists; l++) {
        const u32 count = lw(ctx, list + list_count);
        charge(ctx, 4);
        for (u32 k = 0; k < count; k++) {
            const u32 word = list + list_frames + frame_size * k + frame_image;
            const u32 r = lw(ctx, ctx->r[s1] + 4 * lw(ctx, word));
            sw(ctx, word, r);
            sh(ctx, r + res_page, lhu(ctx, r + res_page) | semi_transparent);
            sb(ctx, r + res_u1, lbu(ctx, r + res_u1) + 1);
            sb(ctx, r + res_v2, lbu(ctx, r + res_v2) + 1);
            sb(ctx, r + res_u3, lbu(ctx, r + res_u3) + 1);
            sb(ctx, r + res_v3, lbu(ctx, r + res_v3) + 1);
            charge(ctx, 24);
            loop_edge(ctx);
        }
        list += list_frames + frame_size * count;
        charge(ctx, 4);
        loop_edge(ctx);
    }
    epilogue(ctx, sprite_frames_register_frame);
    charge(ctx, 4);
}

// a0 = name: v0 = the first frame of the newest list so named (eight
// characters at most, letter case ignored, a space equal to the end), 0 when
// none is.
void sprite_frames_find(CpuContext* ctx) {
    set(ctx, t0, lw(ctx, sprite_lists));
    charge(ctx, 2);
    while (ctx->r[t0] != 0) {
        const u32 block = lw(ctx, ctx->r[t0] + node_block);
        const u32 lists = lw(ctx, block);
        u32 list = block + 4;
        charge(ctx, 5);
        for (u32 l = 0; l < lists; l++) {
            bool match = false;
            for (u32 i = 0;; i++) {
                if (i == name_room) {
                    match = true;
                    break;
                }
                const u32 want = lbu(ctx, ctx->r[a0] + i) & 0xdf;
                const u32 have = lbu(ctx, list + list_name + i) & 0xdf;
                charge(ctx, 9);
                if (want != have) break;
                if (want == 0) {
                    match = true;
                    break;
                }
                loop_edge(ctx);
            }
            if (match) {
                set(ctx, v0, list + list_frames);
                charge(ctx, 3);
                return;
            }
            list += list_frames + frame_size * lw(ctx, list + list_count);
            charge(ctx, 6);
            loop_edge(ctx);
        }
        set(ctx, t0, lw(ctx, ctx->r[t0] + node_next));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    set(ctx, v0, 0);
    charge(ctx, 2);
}
