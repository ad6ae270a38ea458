#include "game/lights/particles.h"

#include "game/engine/random.h"
#include "game/math/angles.h"
#include "game/object_core/lobj_core.h"

using namespace kit;
namespace pt = particle;

FRAME_CHOSEN(particle_base_create, 24, s0, 16, ra, 20);
FRAME_CHOSEN(particle_base_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(particle_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(particle_aim_velocity, 40, s0, 24, s1, 28, s2, 32, ra, 36);
FRAME_CHOSEN(particle_spawn, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);
FRAME_CHOSEN(particle_update, 24, s0, 16, ra, 20);

// a0 = block: the base light object with record 0x800a1ca8 on the particle
// list; v0 = a0.
void particle_base_create(CpuContext* ctx) {
    prologue(ctx, particle_base_create_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    CALL(lobj_base_init, CHOSEN(0x80034f0c));
    sw(ctx, ctx->r[s0] + 68, pt::base_class);
    move(ctx, a0, s0);
    set(ctx, a1, pt::list);
    charge(ctx, 5);
    CALL(lobj_link, CHOSEN(0x80034f24));
    move(ctx, v0, s0);
    epilogue(ctx, particle_base_create_frame);
    charge(ctx, 5);
}

// a0 = object, a1 = flags: unlinked, the base destroyed; freed with bit 0.
void particle_base_destroy(CpuContext* ctx) {
    prologue(ctx, particle_base_destroy_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + 68, pt::base_class);
    set(ctx, a1, pt::list);
    charge(ctx, 8);
    CALL(lobj_unlink, CHOSEN(0x80034f5c));
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 3);
    CALL(lobj_base_destroy, CHOSEN(0x80034f68));
    charge(ctx, 2);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(lobj_free, CHOSEN(0x80034f78));
    }
    epilogue(ctx, particle_base_destroy_frame);
    charge(ctx, 5);
}

namespace {

// Six bytes from a0 at any alignment (an unaligned word, then the halfword
// at +4) to the emitter words at `to`.
void six_bytes(CpuContext* ctx, u32 to) {
    const u32 from = ctx->r[a0];
    set(ctx, v0, lwr(ctx, lwl(ctx, 0, from + 3), from));
    set(ctx, v1, lh(ctx, from + 4));
    swl(ctx, ctx->r[v0], to + 3);
    swr(ctx, ctx->r[v0], to);
    sh(ctx, to + 4, ctx->r[v1]);
    charge(ctx, 10);
}

}  // namespace

// a0 = three angle halfwords: the emission direction.
void particle_emitter_direction_set(CpuContext* ctx) { six_bytes(ctx, pt::direction); }

// a0 = three halfwords: the random range of each angle, 0 = exact.
void particle_emitter_spread_set(CpuContext* ctx) { six_bytes(ctx, pt::spread); }

// a0 = velocity to fill, a1 = speed: the emitter direction, each angle with
// a spread jittered by random_next(spread) - spread / 2 (no random number
// for a spread of 0), through sine_scale.
void particle_aim_velocity(CpuContext* ctx) {
    prologue(ctx, particle_aim_velocity_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    for (u32 k = 0; k < 3; k++) sh(ctx, ctx->r[sp] + 16 + 2 * k, lhu(ctx, pt::direction + 2 * k));
    set(ctx, s2, 0);
    charge(ctx, 16);
    while (s32(ctx->r[s2]) < 3) {
        const u32 k = ctx->r[s2];
        set(ctx, a0, lh(ctx, pt::spread + 2 * k));
        charge(ctx, 5);
        if (ctx->r[a0] != 0) {
            CALL(random_next, CHOSEN(0x80035060));
            const u32 at = ctx->r[sp] + 16 + 2 * k;
            const u32 spread = lh(ctx, pt::spread + 2 * k);
            sh(ctx, at, lhu(ctx, at) + ctx->r[v0] - sra(spread, 1));
            charge(ctx, 9);
        }
        set(ctx, s2, k + 1);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    move(ctx, a0, s0);
    move(ctx, a1, s1);
    set(ctx, a2, ctx->r[sp] + 16);
    charge(ctx, 4);
    CALL(sine_scale, CHOSEN(0x800350c8));
    epilogue(ctx, particle_aim_velocity_frame);
    charge(ctx, 6);
}

// a0 = size in pixels: width and height; v0 = the size word.
void particle_emitter_size_set(CpuContext* ctx) {
    set(ctx, v0, ctx->r[a0] | ctx->r[a0] << 16);
    sw(ctx, pt::size_word, ctx->r[v0]);
    charge(ctx, 5);
}

// a0-a2 = red, green, blue of the particles.
void particle_emitter_rgb_set(CpuContext* ctx) {
    sb(ctx, pt::emit_colour, ctx->r[a0]);
    sb(ctx, pt::emit_colour + 1, ctx->r[a1]);
    sb(ctx, pt::emit_colour + 2, ctx->r[a2]);
    charge(ctx, 5);
}

// a0-a2 = the fade step of red, green, blue per update.
void particle_emitter_rgb2_set(CpuContext* ctx) {
    sb(ctx, pt::emit_fade, ctx->r[a0]);
    sb(ctx, pt::emit_fade + 1, ctx->r[a1]);
    sb(ctx, pt::emit_fade + 2, ctx->r[a2]);
    charge(ctx, 5);
}

// a0 = cleared 88-byte block, a1 = position, a2 = speed, a3 = vertical
// acceleration, stack word 5 = lifetime range: a particle of the emitter's
// size, colour and fade, aimed by the emitter; v0 = a0.
void particle_spawn(CpuContext* ctx) {
    prologue(ctx, particle_spawn_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 10);
    CALL(particle_base_create, CHOSEN(0x80035154));
    const u32 o = ctx->r[s0];
    const u32 size = lw(ctx, pt::size_word);
    sw(ctx, o + 68, pt::spawned_class);
    charge(ctx, 6);
    if ((size & 0xf) == 1) {
        sb(ctx, o + pt::command, 0x68);
        sw(ctx, o + pt::tag, 0x02000000);
        sw(ctx, o + pt::size, 1);
    } else {
        sb(ctx, o + pt::command, 0x60);
        sw(ctx, o + pt::tag, 0x03000000);
        sw(ctx, o + pt::size, size);
    }
    for (u32 k = 0; k < 3; k++) sb(ctx, o + pt::colour + k, lbu(ctx, pt::emit_colour + k));
    for (u32 k = 0; k < 3; k++) sb(ctx, o + pt::fade + k, lbu(ctx, pt::emit_fade + k));
    const u32 x = lw(ctx, ctx->r[s1]), y = lw(ctx, ctx->r[s1] + 4), z = lw(ctx, ctx->r[s1] + 8);
    sw(ctx, o + 24, x);
    sw(ctx, o + 28, y);
    sw(ctx, o + 32, z);
    set(ctx, a0, o + 36);
    move(ctx, a1, s2);
    charge(ctx, 28);
    CALL(particle_aim_velocity, CHOSEN(0x800351f4));
    sw(ctx, o + 52, ctx->r[s3]);
    for (u32 k = 0; k < 3; k++) sb(ctx, o + 60 + k, 3);
    set(ctx, a0, lw(ctx, arg_slot(ctx, particle_spawn_frame, 4)));
    charge(ctx, 7);
    CALL(random_next, CHOSEN(0x80035218));
    sh(ctx, o + pt::lifetime, ctx->r[v0]);
    charge(ctx, 4);
    if (lw(ctx, pt::semi_transparent) != 0) {
        sb(ctx, o + pt::command, lbu(ctx, o + pt::command) | 0x02);
        charge(ctx, 3);
    }
    move(ctx, v0, s0);
    epilogue(ctx, particle_spawn_frame);
    charge(ctx, 8);
}

// a0 = object, a1 = flags: the particle base destroyed with 0; freed with
// bit 0.
void particle_destroy(CpuContext* ctx) {
    prologue(ctx, particle_destroy_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + 68, pt::spawned_class);
    set(ctx, a1, 0);
    charge(ctx, 8);
    CALL(particle_base_destroy, CHOSEN(0x80035280));
    charge(ctx, 2);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(lobj_free, CHOSEN(0x80035290));
    }
    epilogue(ctx, particle_destroy_frame);
    charge(ctx, 5);
}

// a0 = particle, once per game update: moved by its velocity, the velocity
// given the acceleration and damped by an eighth, one update older (marked
// for removal once the age reaches the lifetime), its colour faded with
// wrap-around.
void particle_update(CpuContext* ctx) {
    prologue(ctx, particle_update_frame);
    move(ctx, s0, a0);
    const u32 o = ctx->r[s0];
    for (u32 k = 0; k < 3; k++) sw(ctx, o + 24 + 4 * k, lw(ctx, o + 24 + 4 * k) + lw(ctx, o + 36 + 4 * k));
    for (u32 k = 0; k < 3; k++) {
        const u32 v = lw(ctx, o + 36 + 4 * k) + lw(ctx, o + 48 + 4 * k);
        sw(ctx, o + 36 + 4 * k, v - sra(v, 3));
    }
    const u32 age = lhu(ctx, o + pt::age) + 1;
    sh(ctx, o + pt::age, age);
    charge(ctx, 40);
    if (slt(sext16(age), lhu(ctx, o + pt::lifetime)) == 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(lobj_mark_remove, CHOSEN(0x80035370));
    }
    for (u32 k = 0; k < 3; k++) sb(ctx, o + pt::colour + k, lbu(ctx, o + pt::colour + k) - lbu(ctx, o + pt::fade + k));
    epilogue(ctx, particle_update_frame);
    charge(ctx, 14);
}
