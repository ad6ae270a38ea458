#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"
#include "game/player/player_contact.h"

using namespace kit;

// Work vectors at sp+16 and sp+32, the weapon's light bytes at sp+48..50 and
// the shift count at sp+52; the player in s1.
FRAME_CHOSEN(player_light_setup, 72, s1, 56, ra, 60);

namespace {

constexpr u32 light_dir = 0x800ffbb4;     // three records of 8 bytes: x, y, z
constexpr u32 light_colour = 0x800ffbcc;  // three records of 8 bytes: r, g, b
constexpr u32 light_matrix = 0x800ee6f0;
constexpr u32 colour_matrix = 0x800ee710;
constexpr u32 colour_triple = 0x800ffa94;
constexpr u32 sine_table = 0x800f863c;    // {sin, cos} halfwords
constexpr u32 camera_list = 0x800ff904;
constexpr u32 camera_heading = 494;
constexpr u32 model_sets = 0x800eaef8;

constexpr u32 obj_position = 4;
constexpr u32 obj_colour = 32;
constexpr u32 obj_brightness = 35;
constexpr u32 obj_model_set = 27;
constexpr u32 weapon_point = 416;
constexpr u32 weapon_slots = 612;
constexpr u32 current_weapon = 644;

constexpr u32 work_a = 16, work_b = 32, weapon_rgb = 48, shift_count = 52;

u32 dir(u32 light, u32 axis) { return light_dir + 8 * light + 2 * axis; }
u32 colour(u32 light, u32 channel) { return light_colour + 8 * light + 2 * channel; }

void grey_put(CpuContext* ctx, u32 light, u32 k) {
    sh(ctx, colour(light, 2), k);
    sh(ctx, colour(light, 1), k);
    sh(ctx, colour(light, 0), k);
    charge(ctx, 3);
}

}  // namespace

// a0 = player: three lights for its model into the light and colour matrices.
// Light 1 toward the weapon's point in the weapon's colour (straight down and
// grey from the ground's brightness without a weapon light), light 2 from
// above and light 3 along the camera's heading, both in the ground's colour
// brought up to full brightness.
void player_light_setup(CpuContext* ctx) {
    prologue(ctx, player_light_setup_frame);
    move(ctx, s1, a0);
    sh(ctx, dir(0, 0), 0);
    sh(ctx, dir(0, 1), u32(-4096));
    sh(ctx, dir(0, 2), 0);
    sh(ctx, dir(1, 0), 0);
    sh(ctx, dir(1, 1), 4096);
    sh(ctx, dir(1, 2), 0);
    sh(ctx, dir(2, 0), 0);
    sh(ctx, dir(2, 1), 0);
    sh(ctx, dir(2, 2), 0);
    grey_put(ctx, 0, 4096);
    const u32 c = lw(ctx, ctx->r[s1] + obj_colour);
    u32 r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
    const u32 k = c >> 24;
    charge(ctx, 20);
    if (k >= 1 && k <= 127) {
        const u32 s = 0x80000 / k;
        r = (r * s) >> 12;
        g = (g * s) >> 12;
        b = (b * s) >> 12;
        charge(ctx, 14);
    }
    sh(ctx, colour(1, 0), r * 16);
    sh(ctx, colour(1, 1), g * 16);
    sh(ctx, colour(1, 2), b * 16);
    sw(ctx, colour(2, 0), lw(ctx, colour(1, 0)));
    sw(ctx, colour(2, 2), lw(ctx, colour(1, 2)));
    const u32 p = ctx->r[s1];
    const u32 weapon = lw(ctx, p + weapon_slots + 4 * lw(ctx, p + current_weapon));
    charge(ctx, 16);
    set(ctx, v0, 0);
    if (weapon != 0) {
        // Entry 4 of the weapon's own record (at +0): its light colour, if any.
        const u32 record = lw(ctx, weapon);
        const u32 target = lw(ctx, record + 36);
        const u32 f = ctx->r[sp];
        set(ctx, a0, weapon + u32(s32(s16(lhu(ctx, record + 32)))));
        set(ctx, a1, f + weapon_rgb);
        set(ctx, a2, f + weapon_rgb + 1);
        set(ctx, a3, f + weapon_rgb + 2);
        charge(ctx, 9);
        call_reg(ctx, target, 0x8005d050);
    }
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        const u32 f = ctx->r[sp];
        set(ctx, a0, f + work_b);
        set(ctx, a1, ctx->r[s1] + weapon_point);
        set(ctx, a2, ctx->r[s1] + obj_position);
        charge(ctx, 3);
        CALL(vec3_sub, 0x8005d068);
        sw(ctx, ctx->r[sp] + shift_count, 12);
        set(ctx, a0, ctx->r[sp] + work_a);
        set(ctx, a1, ctx->r[sp] + work_b);
        set(ctx, a2, ctx->r[sp] + shift_count);
        charge(ctx, 5);
        CALL(vec3_shift_right, 0x8005d080);
        set(ctx, a0, ctx->r[sp] + work_b);
        set(ctx, a1, ctx->r[sp] + work_a);
        charge(ctx, 2);
        CALL(vec3_normalize, 0x8005d08c);
        const u32 g2 = ctx->r[sp];
        sh(ctx, colour(0, 0), lbu(ctx, g2 + weapon_rgb) * 16);
        sh(ctx, dir(0, 0), lw(ctx, g2 + work_b));
        sh(ctx, dir(0, 1), 0);
        sh(ctx, dir(0, 2), lw(ctx, g2 + work_b + 8));
        sh(ctx, colour(0, 1), lbu(ctx, g2 + weapon_rgb + 1) * 16);
        sh(ctx, colour(0, 2), lbu(ctx, g2 + weapon_rgb + 2) * 16);
        charge(ctx, 16);
    } else {
        sh(ctx, dir(0, 2), 0);
        sh(ctx, dir(0, 0), 0);
        sh(ctx, dir(0, 1), u32(-4096));
        const u32 kb = lbu(ctx, ctx->r[s1] + obj_brightness);
        charge(ctx, 8);
        grey_put(ctx, 0, kb > 63 ? kb * 16 : 1024);
    }
    // Light 3 along the camera's heading.
    const u32 camera = lw(ctx, camera_list);
    const u32 theta = camera ? lhu(ctx, camera + camera_heading) & 4095 : 0;
    const u32 sn = lhu(ctx, sine_table + 4 * theta), cs = lhu(ctx, sine_table + 4 * theta + 2);
    sh(ctx, dir(2, 1), 0);
    sh(ctx, dir(2, 0), sn);
    sh(ctx, dir(2, 2), cs);
    charge(ctx, 14);
    for (u32 light = 0; light < 2; light++)
        for (u32 axis = 0; axis < 3; axis++) sh(ctx, light_matrix + 6 * light + 2 * axis, lhu(ctx, dir(light, axis)));
    sh(ctx, light_matrix + 12, sn);
    sh(ctx, light_matrix + 14, 0);
    sh(ctx, light_matrix + 16, cs);
    for (u32 channel = 0; channel < 3; channel++)
        for (u32 light = 0; light < 3; light++)
            sh(ctx, colour_matrix + 6 * channel + 2 * light, lhu(ctx, colour(light, channel)));
    sh(ctx, colour_triple + 4, 64);
    sh(ctx, colour_triple + 2, 64);
    sh(ctx, colour_triple, 64);
    epilogue(ctx, player_light_setup_frame);
    charge(ctx, 40);
}

// a0 = object to colour, a1 = the polygon under it, a2 = the polygon's
// owner: a0's colour word +32 = the polygon's colour with its brightest
// channel in the top byte. A vertex-coloured polygon gives the colour of the
// vertex whose channel is brightest (the first vertex's when all are 0).
void player_ground_colour(CpuContext* ctx) {
    const u32 poly = ctx->r[a1];
    const u32 flags = lhu(ctx, poly);
    charge(ctx, 4);
    if ((flags & 0x800) == 0) {
        const u32 c = lw(ctx, poly + 12) & 0x00ffffff;
        u32 m = 0;
        for (u32 i = 0; i < 3; i++)
            if (m < ((c >> (8 * i)) & 0xff)) m = (c >> (8 * i)) & 0xff;
        sw(ctx, ctx->r[a0] + obj_colour, (m << 24) + c);
        charge(ctx, 22);
        return;
    }
    const u32 table = lw(ctx, model_sets + 64 * lbu(ctx, ctx->r[a2] + obj_model_set) + 32);
    const u32 n = (flags & 0x10) ? 3 : 4;
    u32 m = 0, j = lbu(ctx, poly + 12);
    for (u32 i = 0; i < n; i++) {
        const u32 x = lbu(ctx, poly + 12 + i);
        const u32 e = lw(ctx, table + 4 * x) & 0x00ffffff;
        for (u32 ch = 0; ch < 3; ch++)
            if (m < ((e >> (8 * ch)) & 0xff)) {
                m = (e >> (8 * ch)) & 0xff;
                j = x;
            }
        charge(ctx, 22);
        loop_edge(ctx);
    }
    sw(ctx, ctx->r[a0] + obj_colour, (m << 24) + lw(ctx, table + 4 * j));
    charge(ctx, 12);
}
