#include "game/player/player_input.h"

#include "game/gpu_lib/geom_atan.h"
#include "game/player/player_record.h"
#include "runtime/service_hooks.h"

using namespace kit;
namespace pr = player_record;

FRAME_CHOSEN(player_read_directions, 24, s0, 16, ra, 20);

namespace {

// Per-button entries of the port record (16 bytes each, first byte held).
constexpr u32 aim_left = 0, aim_down = 16, aim_up = 32, aim_right = 48;
constexpr u32 dir_down = 128, dir_up = 144, dir_left = 160, dir_right = 176;

bool analog(u32 type) { return type == 0x73 || type == 0x53; }

// The two bytes at `x` and x + 1 turned into an angle at `angle`: left as it
// was when both are 0, else (1024 - atan2(-x, y)) & 4095.
void angle_of(CpuContext* ctx, u32 x, u32 angle, u32 ret) {
    set(ctx, a0, lb(ctx, ctx->r[s0] + x));
    set(ctx, a1, lb(ctx, ctx->r[s0] + x + 1));
    charge(ctx, 4);
    if (ctx->r[a0] == 0 && ctx->r[a1] == 0) {
        charge(ctx, 1);
        return;
    }
    set(ctx, a0, 0 - ctx->r[a0]);
    charge(ctx, 2);
    call(ctx, geom_atan2_addr, geom_atan2, ret);
    sh(ctx, ctx->r[s0] + angle, (1024 - ctx->r[v0]) & 0xfff);
    charge(ctx, 4);
}

}  // namespace

// a0 = player. The direction bytes +468/+469 and the aim bytes +471/+472 from
// an analog controller's two sticks, or from four buttons each when a pair is
// at rest; the direction scaled by +574/+576 while that runs; the angles
// +474 and +476 of pairs that are not at rest. The host's aim hook may
// rewrite the aim bytes between the two angles. While the input lock +452
// runs every byte stays 0 and nothing else happens.
void player_read_directions(CpuContext* ctx) {
    prologue(ctx, player_read_directions_frame);
    move(ctx, s0, a0);
    {
        const u32 p = ctx->r[s0];
        sb(ctx, p + pr::dir_x, 0);
        sb(ctx, p + pr::dir_y, 0);
        sb(ctx, p + pr::aim_x, 0);
        sb(ctx, p + pr::aim_y, 0);
        sb(ctx, p + pr::aim_from_stick, 1);
        set(ctx, v0, lw(ctx, p + pr::input_lock));
        charge(ctx, 12);
        if (ctx->r[v0] != 0) {
            sb(ctx, p + pr::aim_held, 0);
            epilogue(ctx, player_read_directions_frame);
            charge(ctx, 6);
            return;
        }
        set(ctx, v1, lw(ctx, p + pr::port));
        set(ctx, v0, lw(ctx, ctx->r[v1] + pr::port_type));
        charge(ctx, 6);
        if (analog(ctx->r[v0])) {
            for (u32 i = 0; i < 2; i++) sb(ctx, p + pr::dir_x + i, lbu(ctx, ctx->r[v1] + pr::port_sticks + i));
            for (u32 i = 0; i < 2; i++) sb(ctx, p + pr::aim_x + i, lbu(ctx, ctx->r[v1] + pr::port_sticks + 2 + i));
            charge(ctx, 8);
        }
        charge(ctx, 4);
        if (lbu(ctx, p + pr::dir_x) == 0 && lbu(ctx, p + pr::dir_y) == 0) {
            set(ctx, v1, lw(ctx, p + pr::port));
            const u32 port = ctx->r[v1];
            charge(ctx, 3);
            if (lbu(ctx, port + dir_left) != 0) {
                sb(ctx, p + pr::dir_x, 0x80);
                charge(ctx, 4);
            } else if (lbu(ctx, port + dir_right) != 0) {
                sb(ctx, p + pr::dir_x, 0x7f);
                charge(ctx, 6);
            } else {
                charge(ctx, 4);
            }
            if (lbu(ctx, port + dir_up) != 0) {
                sb(ctx, p + pr::dir_y, 0x7f);
                charge(ctx, 4);
            } else if (lbu(ctx, port + dir_down) != 0) {
                sb(ctx, p + pr::dir_y, 0x80);
                charge(ctx, 6);
            } else {
                charge(ctx, 4);
            }
        }
        set(ctx, v0, lhu(ctx, p + pr::push_fade));
        charge(ctx, 3);
        if (ctx->r[v0] != 0) {
            for (u32 i = 0; i < 2; i++) {
                mult(ctx, lb(ctx, p + pr::dir_x + i), lhu(ctx, p + pr::push_fade));
                div(ctx, ctx->lo, lhu(ctx, p + pr::push_fade_span));
                sb(ctx, p + pr::dir_x + i, ctx->lo);
                charge(ctx, 8);
            }
        }
        charge(ctx, 4);
        if (lbu(ctx, p + pr::aim_x) == 0 && lbu(ctx, p + pr::aim_y) == 0) {
            sb(ctx, p + pr::aim_from_stick, 0);
            set(ctx, v1, lw(ctx, p + pr::port));
            const u32 port = ctx->r[v1];
            charge(ctx, 4);
            if (lbu(ctx, port + aim_left) != 0) {
                sb(ctx, p + pr::aim_x, 0x80);
                charge(ctx, 4);
            } else if (lbu(ctx, port + aim_right) != 0) {
                sb(ctx, p + pr::aim_x, 0x7f);
                charge(ctx, 6);
            } else {
                charge(ctx, 4);
            }
            set(ctx, v1, lw(ctx, p + pr::port));
            charge(ctx, 1);
            if (lbu(ctx, port + aim_up) != 0) {
                sb(ctx, p + pr::aim_y, 0x7f);
                charge(ctx, 4);
            } else if (lbu(ctx, port + aim_down) != 0) {
                sb(ctx, p + pr::aim_y, 0x80);
                charge(ctx, 6);
            } else {
                charge(ctx, 4);
            }
            bool held = false;
            for (u32 e : {aim_left, aim_right, aim_up, aim_down}) {
                charge(ctx, 3);
                if (lbu(ctx, port + e) != 0) {
                    held = true;
                    break;
                }
            }
            if (held) {
                u32 n = lbu(ctx, p + pr::aim_held) + 1;
                if ((n & 0xfe) != 0) n = 2;
                sb(ctx, p + pr::aim_held, n);
                charge(ctx, 7);
            } else {
                sb(ctx, p + pr::aim_held, 0);
                charge(ctx, 2);
            }
        } else {
            sb(ctx, p + pr::aim_held, 0);
            charge(ctx, 2);
        }
    }
    angle_of(ctx, pr::dir_x, pr::dir_angle, NAMED_CALL(geom_atan2, 0x8005cd90));
    service_hooks.hook_aim_facing(ctx);
    angle_of(ctx, pr::aim_x, pr::aim_angle, NAMED_CALL(geom_atan2, 0x8005cdcc));
    epilogue(ctx, player_read_directions_frame);
    charge(ctx, 5);
}
