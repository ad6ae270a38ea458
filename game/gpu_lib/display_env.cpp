#include "game/gpu_lib/display_env.h"

#include "game/gpu_lib/lib_calls.h"

using namespace kit;
using namespace gpulib;

namespace {

// Offsets in a DisplayEnv.
constexpr u32 env_disp = 0;
constexpr u32 env_screen = 8;
constexpr u32 env_flags = 16;  // interlace, rgb24, mode byte, reserved
constexpr u32 env_interlace = 16;
constexpr u32 env_rgb24 = 17;
constexpr u32 env_mode_byte = 18;
constexpr u32 env_bytes = 20;
constexpr u32 mode_written = 8;

// The horizontal resolution class of a display width.
u32 width_class(s32 w) {
    if (w <= 280) return 0;
    if (w <= 352) return 1;
    if (w <= 400) return 2;
    if (w <= 560) return 3;
    return 4;
}

constexpr u32 horizontal_bits[5] = {0x00, 0x01, 0x40, 0x02, 0x03};

// Whether any of the four signed halfwords at `a` differs from those at `b`.
bool rect_differs(CpuContext* ctx, u32 a, u32 b) {
    for (u32 i = 0; i < 8; i += 2)
        if (lh(ctx, a + i) != lh(ctx, b + i)) return true;
    return false;
}

// Range limits by video mode.
struct RangeLimits {
    s32 x1_min, x1_max, x2_max, y1_min, y1_max, y2_max, y_start;
};
constexpr RangeLimits pal_limits{540, 3220, 3260, 19, 303, 305, 19};
constexpr RangeLimits ntsc_limits{500, 3250, 3290, 16, 257, 258, 16};

}  // namespace

// a0 = environment, a1 x, a2 y, a3 w, stack h: the displayed area; no screen
// adjustment, no interlace or 24-bit colour, mode byte 0. Returns a0.
void display_env_init(CpuContext* ctx) {
    u32 env = ctx->r[a0];
    sh(ctx, env + env_disp + 0, ctx->r[a1]);
    sh(ctx, env + env_disp + 2, ctx->r[a2]);
    sh(ctx, env + env_disp + 4, ctx->r[a3]);
    sh(ctx, env + env_disp + 6, lw(ctx, ctx->r[sp] + 16));
    for (u32 i = 0; i < 8; i += 2) sh(ctx, env + env_screen + i, 0);
    for (u32 i = 0; i < 4; i++) sb(ctx, env + env_flags + i, 0);
    move(ctx, v0, a0);
    charge(ctx, 15);
}

FRAME_CHOSEN(display_env_put, 32, ra, 24, s1, 20, s0, 16);

// a0 = environment. Sends the display start always; the display mode when
// the flags or the displayed area differ from the environment last put; the
// horizontal and vertical ranges when the mode was sent or the screen
// adjustment differs, clamped to what the video mode allows. Keeps a copy of
// the environment. Returns a0.
void display_env_put(CpuContext* ctx) {
    prologue(ctx, display_env_put_frame);
    move(ctx, s0, a0);
    move(ctx, a1, a0);
    charge(ctx, 6);
    trace(ctx, text_display_env_put, CHOSEN_REG(0x80088b5c));
    u32 env = ctx->r[s0];
    set(ctx, a0, 0x05000000 | (lhu(ctx, env + env_disp) & 0x3ff) | ((lhu(ctx, env + env_disp + 2) << 10) & 0xffc00));
    charge(ctx, 10);
    driver_call(ctx, slot_gp1_put, CHOSEN_REG(0x80088b94));
    env = ctx->r[s0];
    bool mode_changed = lw(ctx, env + env_flags) != lw(ctx, current_display_env + env_flags) ||
                        rect_differs(ctx, env + env_disp, current_display_env + env_disp);
    charge(ctx, 24);
    if (mode_changed) {
        sb(ctx, env + env_mode_byte, lw(ctx, video_mode));
        u32 m = lbu(ctx, env + env_mode_byte);
        s32 w = s32(lh(ctx, env + env_disp + 4));
        s32 h = s32(lh(ctx, env + env_disp + 6));
        u32 word = 0x08000000;
        if (m == 1) word |= 0x08;
        if (lbu(ctx, env + env_rgb24) != 0) word |= 0x10;
        if (lbu(ctx, env + env_interlace) != 0) word |= 0x20;
        if (lbu(ctx, display_mode_extra) != 0) word |= 0x80;
        word |= horizontal_bits[width_class(w)];
        if (m != 0 ? h >= 289 : h >= 257) word |= 0x24;
        set(ctx, a0, word);
        charge(ctx, 48);
        driver_call(ctx, slot_gp1_put, CHOSEN_REG(0x80088cd8));
        sb(ctx, ctx->r[s0] + env_mode_byte, mode_written);
        charge(ctx, 2);
    }
    env = ctx->r[s0];
    bool ranges = lbu(ctx, env + env_mode_byte) == mode_written ||
                  rect_differs(ctx, env + env_screen, current_display_env + env_screen);
    charge(ctx, 24);
    if (ranges) {
        sb(ctx, env + env_mode_byte, lw(ctx, video_mode));
        u32 m = lbu(ctx, env + env_mode_byte);
        const RangeLimits& lim = m != 0 ? pal_limits : ntsc_limits;
        s32 screen_x = s32(lh(ctx, env + env_screen));
        s32 screen_y = s32(lh(ctx, env + env_screen + 2));
        s32 screen_w = s32(lh(ctx, env + env_screen + 4));
        s32 screen_h = s32(lh(ctx, env + env_screen + 6));
        s32 y1 = screen_y + lim.y_start;
        s32 y2 = y1 + (screen_h != 0 ? screen_h : 240);
        u32 cls = width_class(s32(lh(ctx, env + env_disp + 4)));
        s32 step = s32(lbu(ctx, display_steps + cls));
        u32 range = display_ranges + (m * 5 + cls) * 4;
        s32 start = s32(lhu(ctx, range));
        s32 end = s32(lhu(ctx, range + 2));
        s32 x1 = start + screen_x * step;
        s32 d = end - start;
        if (screen_w != 0) d = s32(sra(u32(screen_w) * u32(d), 8));
        s32 x2 = x1 + d;
        if (x1 < lim.x1_min) x1 = lim.x1_min;
        else if (x1 > lim.x1_max) x1 = lim.x1_max;
        if (x2 < x1 + 4 * step) x2 = x1 + 4 * step;
        else if (x2 > lim.x2_max) x2 = lim.x2_max;
        if (y1 < lim.y1_min) y1 = lim.y1_min;
        else if (y1 > lim.y1_max) y1 = lim.y1_max;
        if (y2 < y1 + 2) y2 = y1 + 2;
        else if (y2 > lim.y2_max) y2 = lim.y2_max;
        set(ctx, s1, 0x07000000 | (u32(y1) & 0x3ff) | ((u32(y2) & 0x3ff) << 10));
        set(ctx, a0, 0x06000000 | (u32(x1) & 0xfff) | ((u32(x2) & 0xfff) << 12));
        charge(ctx, 96);
        driver_call(ctx, slot_gp1_put, CHOSEN_REG(0x80088f9c));
        move(ctx, a0, s1);
        charge(ctx, 1);
        driver_call(ctx, slot_gp1_put, CHOSEN_REG(0x80088fb8));
    }
    set(ctx, a0, current_display_env);
    move(ctx, a1, s0);
    set(ctx, a2, env_bytes);
    charge(ctx, 3);
    bios_call(ctx, 0xA0, 0x2A, CHOSEN(0x80089000));
    move(ctx, v0, s0);
    epilogue(ctx, display_env_put_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(display_env_get, 24, ra, 16);

// a0 = destination of 20 bytes: the environment last put. Returns a0.
void display_env_get(CpuContext* ctx) {
    prologue(ctx, display_env_get_frame);
    set(ctx, a1, current_display_env);
    set(ctx, a2, env_bytes);
    charge(ctx, 5);
    bios_call(ctx, 0xA0, 0x2A, CHOSEN(0x80089040));
    epilogue(ctx, display_env_get_frame);
    charge(ctx, 4);
}

void video_mode_get(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, video_mode));
    charge(ctx, 4);
}

// a0 = new video mode; returns the previous one.
void video_mode_set(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, video_mode));
    sw(ctx, video_mode, ctx->r[a0]);
    charge(ctx, 5);
}
