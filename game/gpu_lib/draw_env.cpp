#include "game/gpu_lib/draw_env.h"

#include "game/gpu_lib/display_env.h"
#include "game/gpu_lib/env_words.h"
#include "game/gpu_lib/lib_calls.h"

using namespace kit;
using namespace gpulib;

namespace {

// Offsets in a DrawEnv.
constexpr u32 env_clip = 0;
constexpr u32 env_offset = 8;
constexpr u32 env_window = 12;
constexpr u32 env_tpage = 20;
constexpr u32 env_dither = 22;
constexpr u32 env_on_display = 23;
constexpr u32 env_clear = 24;
constexpr u32 env_clear_rgb = 25;
constexpr u32 env_packet = 28;
constexpr u32 env_bytes = 92;
constexpr u32 packet_bytes = 64;

// A clear size halfword clamped to 0 .. limit - 1.
u32 clear_size(CpuContext* ctx, u32 v, u32 limit_word) {
    s32 limit = s32(lh(ctx, limit_word));
    if (s32(sext16(v)) < 0) return 0;
    if (s32(v) > limit - 1) return u32(limit - 1);
    return v;
}

// The return addresses of the packet builders' five word builders.
struct PacketSites {
    u32 area_tl, area_br, offset, mode, window;
};

// The packet builders' shared body: a0 = packet, a1 = environment. Frame:
// s0 packet, s1 environment. `fill_allowed` lets an aligned clear use the
// GP0 fill; otherwise the clear is a rectangle relative to the offset.
void packet_build(CpuContext* ctx, const Frame& frame, bool fill_allowed, const PacketSites& r) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    u32 env = ctx->r[s1];
    set(ctx, a0, lh(ctx, env + env_clip));
    set(ctx, a1, lh(ctx, env + env_clip + 2));
    charge(ctx, 8);
    CALL(draw_area_tl_word, r.area_tl);
    sw(ctx, ctx->r[s0] + 4, ctx->r[v0]);
    env = ctx->r[s1];
    set(ctx, a0, sext16(lhu(ctx, env + env_clip) + lhu(ctx, env + env_clip + 4) - 1));
    set(ctx, a1, sext16(lhu(ctx, env + env_clip + 2) + lhu(ctx, env + env_clip + 6) - 1));
    charge(ctx, 12);
    CALL(draw_area_br_word, r.area_br);
    sw(ctx, ctx->r[s0] + 8, ctx->r[v0]);
    env = ctx->r[s1];
    set(ctx, a0, lh(ctx, env + env_offset));
    set(ctx, a1, lh(ctx, env + env_offset + 2));
    charge(ctx, 4);
    CALL(draw_offset_word, r.offset);
    sw(ctx, ctx->r[s0] + 12, ctx->r[v0]);
    env = ctx->r[s1];
    set(ctx, a0, lbu(ctx, env + env_on_display));
    set(ctx, a1, lbu(ctx, env + env_dither));
    set(ctx, a2, lhu(ctx, env + env_tpage));
    charge(ctx, 5);
    CALL(draw_mode_word, r.mode);
    sw(ctx, ctx->r[s0] + 16, ctx->r[v0]);
    set(ctx, a0, ctx->r[s1] + env_window);
    charge(ctx, 3);
    CALL(tex_window_word, r.window);
    u32 p = ctx->r[s0];
    env = ctx->r[s1];
    sw(ctx, p + 20, ctx->r[v0]);
    sw(ctx, p + 24, 0xe6000000);
    charge(ctx, 6);
    if (lbu(ctx, env + env_clear) == 0) {
        sb(ctx, p + 3, 6);
        set(ctx, v0, 6);
        charge(ctx, 3);
    } else {
        u32 x = lhu(ctx, env + env_clip);
        u32 y = lhu(ctx, env + env_clip + 2);
        u32 w = clear_size(ctx, lhu(ctx, env + env_clip + 4), vram_width_limit);
        u32 h = clear_size(ctx, lhu(ctx, env + env_clip + 6), vram_height_limit);
        u32 rgb = (lbu(ctx, env + env_clear_rgb + 2) << 16) | (lbu(ctx, env + env_clear_rgb + 1) << 8) |
                  lbu(ctx, env + env_clear_rgb);
        charge(ctx, 40);
        if (fill_allowed && (x & 0x3f) == 0 && (w & 0x3f) == 0) {
            sw(ctx, p + 28, 0x02000000 | rgb);
            sw(ctx, p + 32, x | (y << 16));
            charge(ctx, 8);
        } else {
            sw(ctx, p + 28, 0x60000000 | rgb);
            sw(ctx, p + 32, ((x - lh(ctx, env + env_offset)) & 0xffff) |
                                (((y - lh(ctx, env + env_offset + 2)) & 0xffff) << 16));
            charge(ctx, 14);
        }
        sw(ctx, p + 36, w | (h << 16));
        sb(ctx, p + 3, 9);
        set(ctx, v0, 9);
        charge(ctx, 6);
    }
    epilogue(ctx, frame);
    charge(ctx, 5);
}

// The puts' shared body: a0 = environment, a1 = the next packet's address
// bits for the tag. Frame: s0 environment, s1 link. Return addresses: the
// packet build, the queue and the copy.
void env_put(CpuContext* ctx, u32 build_ret, u32 queue_ret, u32 copy_ret) {
    set(ctx, a0, ctx->r[s0] + env_packet);
    move(ctx, a1, s0);
    charge(ctx, 2);
    CALL(draw_env_packet_build, build_ret);
    u32 tag = ctx->r[s0] + env_packet;
    sw(ctx, tag, (lw(ctx, tag) & 0xff000000) | (ctx->r[s1] & 0x00ffffff));
    set(ctx, a0, driver_op(ctx, slot_list_dma));
    set(ctx, a1, tag);
    set(ctx, a2, packet_bytes);
    set(ctx, a3, 0);
    charge(ctx, 10);
    driver_call(ctx, slot_queue_add, queue_ret);
    set(ctx, a0, current_draw_env);
    move(ctx, a1, s0);
    set(ctx, a2, env_bytes);
    charge(ctx, 3);
    bios_call(ctx, 0xA0, 0x2A, copy_ret);
}

void put_enter(CpuContext* ctx, const Frame& frame) {
    prologue(ctx, frame);
    charge(ctx, 3);
}

void put_leave(CpuContext* ctx, const Frame& frame) {
    epilogue(ctx, frame);
    charge(ctx, 5);
}

}  // namespace

FRAME_CHOSEN(draw_env_init, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = environment, a1 x, a2 y, a3 w, stack h: clip and offset at (x, y),
// no texture window, texture page 10, dithering on, no clear; drawing into
// the displayed area allowed for a height that fits one field (256 lines
// NTSC, 288 PAL). Returns a0.
void draw_env_init(CpuContext* ctx) {
    prologue(ctx, draw_env_init_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 10);
    CALL(video_mode_get, CHOSEN(0x80087e8c));
    u32 env = ctx->r[s0];
    s32 h = s32(lw(ctx, arg_slot(ctx, draw_env_init_frame, 4)));
    sh(ctx, env + env_clip, ctx->r[s1]);
    sh(ctx, env + env_clip + 2, ctx->r[s2]);
    sh(ctx, env + env_clip + 4, ctx->r[s3]);
    sh(ctx, env + env_clip + 6, u32(h));
    sh(ctx, env + env_offset, ctx->r[s1]);
    sh(ctx, env + env_offset + 2, ctx->r[s2]);
    for (u32 i = 0; i < 8; i += 2) sh(ctx, env + env_window + i, 0);
    sh(ctx, env + env_tpage, 10);
    sb(ctx, env + env_dither, 1);
    bool fits = ctx->r[v0] != 0 ? h < 289 : h < 257;
    sb(ctx, env + env_on_display, fits ? 1 : 0);
    sb(ctx, env + env_clear, 0);
    for (u32 i = 0; i < 3; i++) sb(ctx, env + env_clear_rgb + i, 0);
    move(ctx, v0, s0);
    epilogue(ctx, draw_env_init_frame);
    charge(ctx, 36);
}

FRAME_CHOSEN(draw_env_packet_build, 32, ra, 24, s1, 20, s0, 16);

// a0 = packet, a1 = environment: the state words E3, E4, E5, E1, E2, E6 and
// with a clear a fill (aligned x and w) or a rectangle. Writes only the
// tag's length byte; returns that length (6 or 9).
void draw_env_packet_build(CpuContext* ctx) {
    packet_build(ctx, draw_env_packet_build_frame, true,
                 {CHOSEN_CALL(draw_area_tl_word, 0x80089448), CHOSEN_CALL(draw_area_br_word, 0x800894a8),
                  CHOSEN_CALL(draw_offset_word, 0x800894c4), CHOSEN_CALL(draw_mode_word, 0x800894ec),
                  CHOSEN_CALL(tex_window_word, 0x80089504)});
}

FRAME_CHOSEN(draw_env_prim_set, 32, ra, 24, s1, 20, s0, 16);

// As draw_env_packet_build at any primitive address, the clear always a
// rectangle relative to the drawing offset.
void draw_env_prim_set(CpuContext* ctx) {
    packet_build(ctx, draw_env_prim_set_frame, false,
                 {CHOSEN_CALL(draw_area_tl_word, 0x80089250), CHOSEN_CALL(draw_area_br_word, 0x800892b0),
                  CHOSEN_CALL(draw_offset_word, 0x800892cc), CHOSEN_CALL(draw_mode_word, 0x800892f4),
                  CHOSEN_CALL(tex_window_word, 0x8008930c)});
}

FRAME_CHOSEN(draw_env_put, 32, ra, 24, s1, 20, s0, 16);

// a0 = environment: its packet built inside it, ended, queued with a copy of
// its 64 bytes, and the environment copied as the library's current one.
// Returns a0.
void draw_env_put(CpuContext* ctx) {
    put_enter(ctx, draw_env_put_frame);
    move(ctx, s0, a0);
    set(ctx, s1, 0x00ffffff);
    move(ctx, a1, a0);
    charge(ctx, 3);
    trace(ctx, text_draw_env_put, CHOSEN_REG(0x80088988));
    env_put(ctx, CHOSEN_CALL(draw_env_packet_build, 0x80088998), CHOSEN_REG(0x800889e0), CHOSEN_REG(0x800889fc));
    move(ctx, v0, s0);
    charge(ctx, 1);
    put_leave(ctx, draw_env_put_frame);
}

FRAME_CHOSEN(draw_env_put_linked, 32, ra, 24, s1, 20, s0, 16);

// a0 = primitive list, a1 = environment: as draw_env_put with the packet
// linked on to the list. Returns the copy's result, the library's copy.
void draw_env_put_linked(CpuContext* ctx) {
    put_enter(ctx, draw_env_put_linked_frame);
    move(ctx, s0, a1);
    move(ctx, s1, a0);
    move(ctx, a2, a1);
    move(ctx, a1, a0);
    charge(ctx, 4);
    trace(ctx, text_draw_env_put_linked, CHOSEN_REG(0x80088a4c));
    env_put(ctx, CHOSEN_CALL(draw_env_packet_build, 0x80088a5c), CHOSEN_REG(0x80088aac), CHOSEN_REG(0x80088ac8));
    put_leave(ctx, draw_env_put_linked_frame);
}

FRAME_CHOSEN(draw_env_get, 24, ra, 16);

// a0 = destination of 92 bytes: the environment last put. Returns a0.
void draw_env_get(CpuContext* ctx) {
    prologue(ctx, draw_env_get_frame);
    set(ctx, a1, current_draw_env);
    set(ctx, a2, env_bytes);
    charge(ctx, 5);
    bios_call(ctx, 0xA0, 0x2A, CHOSEN(0x80088b14));
    epilogue(ctx, draw_env_get_frame);
    charge(ctx, 4);
}
