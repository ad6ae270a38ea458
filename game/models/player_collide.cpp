#include "game/models/player_collide.h"

#include "game/math/cast_words.h"
#include "game/math/isqrt_table.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/svec3_ops.h"
#include "game/math/vec3_ops.h"
#include "game/math/world_segment_cast.h"
#include "game/models/motion_fields.h"
#include "game/models/solid_contact.h"
#include "game/object_core/actor_object.h"
#include "game/player/player_contact.h"

using namespace kit;
namespace ao = actor_object;
namespace pc = player_collide;

// The cast record at sp + 16; the step's values in the slots below; s0 = the
// player.
FRAME_CHOSEN(player_move_collide, 272, s0, 264, ra, 268);

namespace {

constexpr u32 record_at = 16;
constexpr u32 old_velocity = 160, start_velocity = 172, fall = 184, speed0 = 188, passes = 192, mask = 196,
              speed = 200, flat_speed = 204, reach = 208, side = 212, base = 224, sweep = 236, ahead = 248;

u32 slot(CpuContext* ctx, u32 off) { return lw(ctx, ctx->r[sp] + off); }
void slot_set(CpuContext* ctx, u32 off, u32 v) { sw(ctx, ctx->r[sp] + off, v); }
u32 field(CpuContext* ctx, u32 off) { return lw(ctx, ctx->r[s0] + off); }
void field_set(CpuContext* ctx, u32 off, u32 v) { sw(ctx, ctx->r[s0] + off, v); }
u32 quotient(CpuContext* ctx, u32 n, u32 d) {
    div(ctx, n, d);
    return ctx->lo;
}
u32 product(CpuContext* ctx, u32 a, u32 b) {
    mult(ctx, a, b);
    return ctx->lo;
}
void flags_or(CpuContext* ctx, u32 bits) {
    sh(ctx, ctx->r[s0] + motion::contact_flags, lhu(ctx, ctx->r[s0] + motion::contact_flags) | bits);
    charge(ctx, 4);
}

// The root of the sum of the squares of the elements shifted down by 9.
u32 speed_of(CpuContext* ctx, u32 x, u32 y, u32 z, u32 ret) {
    set(ctx, a0, product(ctx, sra(x, 9), sra(x, 9)) + product(ctx, sra(y, 9), sra(y, 9)) + product(ctx, sra(z, 9), sra(z, 9)));
    charge(ctx, 14);
    kit::call(ctx, isqrt_table_addr, isqrt_table, ret);
    return ctx->r[v0];
}

struct Sites {
    u32 world, objects;
};

// A cast from a to b against the world and the actors; the hit word.
u32 cast_from(CpuContext* ctx, const u32 (&a)[3], const u32 (&b)[3], Sites sites) {
    const u32 r = ctx->r[sp] + record_at;
    for (u32 i = 0; i < 3; i++) {
        sw(ctx, r + cast::start + 4 * i, a[i]);
        sw(ctx, r + cast::end + 4 * i, b[i]);
    }
    set(ctx, a0, r);
    charge(ctx, 8);
    kit::call(ctx, world_segment_cast_addr, world_segment_cast, sites.world);
    set(ctx, a0, ctx->r[sp] + record_at);
    set(ctx, a1, 1);
    charge(ctx, 3);
    kit::call(ctx, segment_cast_objects_addr, segment_cast_objects, sites.objects);
    set(ctx, v0, lw(ctx, ctx->r[sp] + record_at + cast::hit_object));
    charge(ctx, 2);
    return ctx->r[v0];
}

u32 hit_word(CpuContext* ctx, u32 off) { return lw(ctx, ctx->r[sp] + record_at + off); }
u32 hit_half(CpuContext* ctx, u32 off) { return lh(ctx, ctx->r[sp] + record_at + off); }

enum class PassEnd { clear, wall, side };

// One slide pass from the current velocity; the casts' verdict. False in
// `ran` when the speed or the horizontal speed is 0.
PassEnd slide_pass(CpuContext* ctx, bool& ran) {
    ran = false;
    const u32 vel = ctx->r[s0] + motion::velocity;
    const u32 s = speed_of(ctx, lw(ctx, vel), lw(ctx, vel + 4), lw(ctx, vel + 8), CHOSEN_CALL(isqrt_table, 0x8003ae00));
    slot_set(ctx, speed, s);
    charge(ctx, 2);
    if (s == 0) return PassEnd::clear;
    {
        const u32 vx = lw(ctx, vel), vz = lw(ctx, vel + 8);
        set(ctx, a0, product(ctx, sra(vx, 9), sra(vx, 9)) + product(ctx, sra(vz, 9), sra(vz, 9)));
        charge(ctx, 10);
    }
    CALL(isqrt_table, CHOSEN(0x8003ae40));
    const u32 h = ctx->r[v0];
    slot_set(ctx, flat_speed, h);
    charge(ctx, 2);
    if (h == 0) return PassEnd::clear;
    ran = true;
    const u32 r = lhu(ctx, ctx->r[s0] + pc::radius);
    const u32 g4 = sll(lh(ctx, pc::speed_threshold), 2);
    u32 t = r;
    if (s32(h - g4) > 0) t = r + quotient(ctx, product(ctx, h - g4, r), g4);
    slot_set(ctx, reach, t);
    const u32 vx = lw(ctx, vel), vy = lw(ctx, vel + 4), vz = lw(ctx, vel + 8);
    const u32 sv = ctx->r[sp] + side, bv = ctx->r[sp] + base, dv = ctx->r[sp] + sweep;
    sw(ctx, sv, quotient(ctx, product(ctx, sll(vz, 2), r), s));
    sw(ctx, sv + 4, 0);
    sw(ctx, sv + 8, 0u - quotient(ctx, product(ctx, sll(vx, 2), r), s));
    sw(ctx, bv, field(ctx, ao::position));
    sw(ctx, bv + 4, field(ctx, ao::position + 4) + 0x10000);
    sw(ctx, bv + 8, field(ctx, ao::position + 8));
    sw(ctx, dv, quotient(ctx, product(ctx, sll(vx, 3), t), h));
    sw(ctx, dv + 4, quotient(ctx, product(ctx, sll(vy, 3), r), s));
    sw(ctx, dv + 8, quotient(ctx, product(ctx, sll(vz, 3), t), h));
    charge(ctx, 60);
    // A and B: the sweep from either side of the base.
    {
        u32 a[3], b[3];
        for (u32 i = 0; i < 3; i++) {
            a[i] = lw(ctx, bv + 4 * i) + lw(ctx, sv + 4 * i);
            b[i] = a[i] + lw(ctx, dv + 4 * i);
        }
        const u32 hit = cast_from(ctx, a, b, {CHOSEN_CALL(world_segment_cast, 0x8003af80),
                                              CHOSEN_CALL(segment_cast_objects, 0x8003af90)});
        slot_set(ctx, passes, slot(ctx, passes) + 1);
        charge(ctx, 4);
        if (hit != 0) return PassEnd::wall;
    }
    {
        const u32 sv2 = ctx->r[sp] + side, bv2 = ctx->r[sp] + base, dv2 = ctx->r[sp] + sweep;
        u32 a[3], b[3];
        for (u32 i = 0; i < 3; i++) {
            a[i] = lw(ctx, bv2 + 4 * i) - lw(ctx, sv2 + 4 * i);
            b[i] = a[i] + lw(ctx, dv2 + 4 * i);
        }
        charge(ctx, 12);
        if (cast_from(ctx, a, b, {CHOSEN_CALL(world_segment_cast, 0x8003b000),
                                  CHOSEN_CALL(segment_cast_objects, 0x8003b010)}) != 0)
            return PassEnd::wall;
    }
    // C: the raised forward cast.
    charge(ctx, 3);
    if (slot(ctx, mask) & 0x2) {
        const u32 lift = lbu(ctx, ctx->r[s0] + pc::action) == 12 ? 0x10000 : 0x40000;
        const u32 r2 = lhu(ctx, ctx->r[s0] + pc::radius) - 16, sp2 = slot(ctx, speed);
        const u32 v2 = ctx->r[s0] + motion::velocity;
        const u32 q[3] = {field(ctx, ao::position), field(ctx, ao::position + 4) - lift, field(ctx, ao::position + 8)};
        u32 e[3];
        for (u32 i = 0; i < 3; i++) e[i] = q[i] + quotient(ctx, product(ctx, sll(lw(ctx, v2 + 4 * i), 3), r2), sp2);
        charge(ctx, 30);
        if (cast_from(ctx, q, e, {CHOSEN_CALL(world_segment_cast, 0x8003b0c0),
                                  CHOSEN_CALL(segment_cast_objects, 0x8003b0d0)}) != 0)
            return PassEnd::wall;
    }
    // D and E: sideways.
    charge(ctx, 3);
    if ((slot(ctx, mask) & 0x4) == 0) return PassEnd::clear;
    for (u32 k = 0; k < 2; k++) {
        const u32 sv3 = ctx->r[sp] + side, bv3 = ctx->r[sp] + base;
        u32 a[3], b[3];
        for (u32 i = 0; i < 3; i++) {
            a[i] = lw(ctx, bv3 + 4 * i);
            b[i] = k == 0 ? a[i] + lw(ctx, sv3 + 4 * i) : a[i] - lw(ctx, sv3 + 4 * i);
        }
        charge(ctx, 12);
        const u32 hit = k == 0 ? cast_from(ctx, a, b, {CHOSEN_CALL(world_segment_cast, 0x8003b140),
                                                       CHOSEN_CALL(segment_cast_objects, 0x8003b150)})
                               : cast_from(ctx, a, b, {CHOSEN_CALL(world_segment_cast, 0x8003b1a0),
                                                       CHOSEN_CALL(segment_cast_objects, 0x8003b1b0)});
        if (hit != 0) return PassEnd::side;
    }
    return PassEnd::clear;
}

// Step 6's contact with the hit thing: marks and contact of a solid object,
// which becomes the ridden one.
void ridden_take(CpuContext* ctx, bool contact) {
    const u32 hit = hit_word(ctx, cast::hit_object);
    charge(ctx, 4);
    if (lhu(ctx, hit) & solid::flag_solid) {
        if (contact) {
            set(ctx, a0, hit);
            move(ctx, a1, s0);
            set(ctx, a2, ctx->r[s0] + ao::position);
            set(ctx, a3, ctx->r[s0] + pc::ground_normal);
            charge(ctx, 4);
            CALL(object_mark_stood_on, CHOSEN(0x8003b5a0));
            set(ctx, a0, hit_word(ctx, cast::hit_object));
            charge(ctx, 2);
            CALL(object_contact_apply, CHOSEN(0x8003b5b0));
        }
        field_set(ctx, pc::ridden, hit_word(ctx, cast::hit_object));
    } else {
        field_set(ctx, pc::ridden, 0);
    }
    charge(ctx, 3);
}

// Step 6: the ground under the feet. False when the cast finds none.
bool ground_step(CpuContext* ctx) {
    const u32 f = slot(ctx, fall);
    const u32 x = field(ctx, ao::position), y = field(ctx, ao::position + 4), z = field(ctx, ao::position + 8);
    const u32 y0 = y - sll(lh(ctx, pc::step_height) - 64, 12);
    const u32 a[3] = {x, y0, z}, b[3] = {x, y0 + f + sll(lh(ctx, pc::ground_reach), 12), z};
    charge(ctx, 16);
    if (cast_from(ctx, a, b, {CHOSEN_CALL(world_segment_cast, 0x8003b400),
                              CHOSEN_CALL(segment_cast_objects, 0x8003b410)}) == 0)
        return false;
    move(ctx, a0, s0);
    set(ctx, a1, hit_word(ctx, cast::hit_face));
    charge(ctx, 3);
    CALL(player_ground_colour, CHOSEN(0x8003b428));
    const u32 ny = hit_half(ctx, cast::hit_normal + 2), hy = hit_word(ctx, cast::hit_point + 4);
    const u32 feet = sll(lbu(ctx, ctx->r[s0] + pc::height), 12);
    charge(ctx, 8);
    if (s32(ny) < -3072) {
        field_set(ctx, motion::velocity + 4, 0);
        field_set(ctx, ao::position + 4, hy - feet);
        flags_or(ctx, pc::on_ground);
    } else {
        const u32 f2 = slot(ctx, fall), o = ctx->r[s0];
        const u32 sx = lbu(ctx, o + motion::velocity_shifts), sy = lbu(ctx, o + motion::velocity_shifts + 1),
                  sz = lbu(ctx, o + motion::velocity_shifts + 2);
        field_set(ctx, ao::position + 4, hy - feet + (f2 - sra(f2, sy)));
        field_set(ctx, ao::position, field(ctx, ao::position) + product(ctx, sra(f2 - sra(f2, sx), 12), hit_half(ctx, cast::hit_normal)));
        field_set(ctx, ao::position + 8,
                  field(ctx, ao::position + 8) + product(ctx, sra(f2 - sra(f2, sz), 12), hit_half(ctx, cast::hit_normal + 4)));
        field_set(ctx, motion::velocity + 4, f2);
        charge(ctx, 30);
    }
    for (u32 i = 0; i < 3; i++) {
        sh(ctx, ctx->r[s0] + pc::ground_normal + 2 * i, hit_half(ctx, cast::hit_normal + 2 * i));
        field_set(ctx, pc::ground_point + 4 * i, hit_word(ctx, cast::hit_point + 4 * i));
    }
    charge(ctx, 12);
    ridden_take(ctx, true);
    return true;
}

// Step 7: the edge probe ahead and, on an edge one can hang from, the ledge
// scan; otherwise the fall.
void edge_step(CpuContext* ctx) {
    bool found = false;
    charge(ctx, 2);
    if (slot(ctx, speed0) != 0) {
        const u32 r8 = lhu(ctx, ctx->r[s0] + pc::radius) + 8, s = slot(ctx, speed0);
        for (u32 i = 0; i < 3; i++)
            slot_set(ctx, ahead + 4 * i, quotient(ctx, product(ctx, sll(slot(ctx, start_velocity + 4 * i), 3), r8), s));
        charge(ctx, 24);
        for (u32 k = 0; k < 2 && !found; k++) {
            if (k == 1) {
                for (u32 i = 0; i < 3; i++) slot_set(ctx, ahead + 4 * i, sra(slot(ctx, ahead + 4 * i), 1));
                charge(ctx, 9);
            }
            const u32 x = field(ctx, ao::position) + slot(ctx, ahead), z = field(ctx, ao::position + 8) + slot(ctx, ahead + 8);
            const u32 y = field(ctx, ao::position + 4);
            const u32 a[3] = {x, y - sll(lh(ctx, pc::step_height), 12), z}, b[3] = {x, y + slot(ctx, fall), z};
            charge(ctx, 14);
            const u32 hit = k == 0 ? cast_from(ctx, a, b, {CHOSEN_CALL(world_segment_cast, 0x8003b700),
                                                           CHOSEN_CALL(segment_cast_objects, 0x8003b710)})
                                   : cast_from(ctx, a, b, {CHOSEN_CALL(world_segment_cast, 0x8003b780),
                                                           CHOSEN_CALL(segment_cast_objects, 0x8003b790)});
            found = hit != 0;
        }
        if (found) {
            const u32 face = hit_word(ctx, cast::hit_face);
            charge(ctx, 4);
            found = (lhu(ctx, face + pc::face_attributes) & pc::edge_hang) != 0;
        }
    }
    if (!found) {
        const u32 f = slot(ctx, fall);
        field_set(ctx, motion::velocity + 4, f);
        field_set(ctx, ao::position + 4, field(ctx, ao::position + 4) + f);
        charge(ctx, 6);
        return;
    }
    ridden_take(ctx, false);
    flags_or(ctx, pc::ledge_found);
    field_set(ctx, pc::ledge_top, hit_word(ctx, cast::hit_point + 4));
    charge(ctx, 3);
    for (u32 k = 1; k <= 6; k++) {
        const u32 top = field(ctx, pc::ledge_top) + k * 0x10000;
        const u32 x = field(ctx, ao::position), z = field(ctx, ao::position + 8);
        const u32 a[3] = {x, top, z}, b[3] = {x + slot(ctx, ahead), top, z + slot(ctx, ahead + 8)};
        charge(ctx, 14);
        if (cast_from(ctx, a, b, {CHOSEN_CALL(world_segment_cast, 0x8003b880),
                                  CHOSEN_CALL(segment_cast_objects, 0x8003b890)}) != 0) {
            flags_or(ctx, pc::ledge_wall);
            field_set(ctx, pc::ledge_x, hit_word(ctx, cast::hit_point));
            field_set(ctx, pc::ledge_z, hit_word(ctx, cast::hit_point + 8));
            for (u32 i = 0; i < 3; i++) field_set(ctx, pc::ledge_normal + 4 * i, hit_half(ctx, cast::hit_normal + 2 * i));
            charge(ctx, 16);
            return;
        }
        if (k < 6) loop_edge(ctx);
    }
}

}  // namespace

// a0 = the player: one update of its movement and collisions.
void player_move_collide(CpuContext* ctx) {
    prologue(ctx, player_move_collide_frame);
    move(ctx, s0, a0);
    sh(ctx, ctx->r[s0] + motion::contact_flags, 0);
    {
        const u32 m = lw(ctx, pc::level_mode);
        slot_set(ctx, mask, m == 6 || m == 12 ? 1 : m == 3 ? 11 : 15);
        for (u32 i = 0; i < 12; i += 4) slot_set(ctx, old_velocity + i, field(ctx, motion::velocity + i));
        set(ctx, a0, ctx->r[s0] + motion::velocity);
        set(ctx, a1, ctx->r[s0] + motion::acceleration);
        charge(ctx, 22);
    }
    CALL(vec3_add_to, CHOSEN(0x8003ad40));
    set(ctx, a0, ctx->r[s0] + motion::velocity);
    set(ctx, a1, ctx->r[s0] + motion::velocity_shifts);
    charge(ctx, 4);
    CALL(vec3_decay, CHOSEN(0x8003ad50));
    set(ctx, a0, ctx->r[s0] + motion::velocity);
    charge(ctx, 3);
    CALL(vec3_zero_small, CHOSEN(0x8003ad5c));
    {
        const u32 vy = field(ctx, motion::velocity + 4);
        if (s32(vy) >= 0) {
            slot_set(ctx, fall, vy);
            field_set(ctx, motion::velocity + 4, 0);
        } else {
            slot_set(ctx, fall, 0xffffffff);
        }
        charge(ctx, 6);
    }
    slot_set(ctx, speed0, speed_of(ctx, field(ctx, motion::velocity), field(ctx, motion::velocity + 4),
                                   field(ctx, motion::velocity + 8), CHOSEN_CALL(isqrt_table, 0x8003adb0)));
    for (u32 i = 0; i < 12; i += 4) slot_set(ctx, start_velocity + i, field(ctx, motion::velocity + i));
    slot_set(ctx, passes, 0);
    charge(ctx, 8);

    for (;;) {
        bool ran = false;
        const PassEnd end = slide_pass(ctx, ran);
        if (!ran || end == PassEnd::clear) break;
        const u32 nx = hit_half(ctx, cast::hit_normal), nz = hit_half(ctx, cast::hit_normal + 4);
        const u32 vel = ctx->r[s0] + motion::velocity;
        if (end == PassEnd::side) {
            sw(ctx, vel, lw(ctx, vel) + sll(nx, 4));
            sw(ctx, vel + 8, lw(ctx, vel + 8) + sll(nz, 4));
            charge(ctx, 10);
            break;
        }
        flags_or(ctx, pc::hit_wall);
        u32 vx = lw(ctx, vel), vz = lw(ctx, vel + 8);
        const u32 sum = product(ctx, sra(vx, 6), nx) + product(ctx, sra(vz, 6), nz);
        charge(ctx, 12);
        if (s32(sum) <= 0) {
            const u32 d = sra(sum, 12);
            vx = sra(vx - sra(product(ctx, d, nx), 6), 2);
            vz = sra(vz - sra(product(ctx, d, nz), 6), 2);
            sw(ctx, vel, vx);
            sw(ctx, vel + 8, vz);
            charge(ctx, 16);
        }
        charge(ctx, 3);
        if (slot(ctx, passes) > 2) break;
        loop_edge(ctx);
    }

    // The move: the horizontal part dropped once a third pass was begun.
    {
        const u32 o = ctx->r[s0];
        if (slot(ctx, passes) < 3) {
            for (u32 i = 0; i < 12; i += 4) sw(ctx, o + ao::position + i, lw(ctx, o + ao::position + i) + lw(ctx, o + motion::velocity + i));
        } else {
            sw(ctx, o + ao::position + 4, lw(ctx, o + ao::position + 4) + lw(ctx, o + motion::velocity + 4));
        }
        charge(ctx, 14);
    }

    // The head against a ceiling while rising.
    {
        const u32 ridden = field(ctx, pc::ridden);
        const bool rising = s32(field(ctx, motion::velocity + 4)) < 0 || (ridden != 0 && s32(lw(ctx, ridden + 108)) < 0);
        charge(ctx, 8);
        if (rising) {
            const u32 x = field(ctx, ao::position), y = field(ctx, ao::position + 4), z = field(ctx, ao::position + 8);
            const u32 a[3] = {x, y, z}, b[3] = {x, y - 0xb8000, z};
            charge(ctx, 6);
            if (cast_from(ctx, a, b, {CHOSEN_CALL(world_segment_cast, 0x8003b300),
                                      CHOSEN_CALL(segment_cast_objects, 0x8003b310)}) != 0) {
                const u32 hy = hit_word(ctx, cast::hit_point + 4), y2 = field(ctx, ao::position + 4);
                charge(ctx, 6);
                if (s32(hy) > s32(y2 - 0x78000)) {
                    field_set(ctx, ao::position + 4, hy + 0x78000);
                    field_set(ctx, motion::velocity + 4, 0);
                    flags_or(ctx, pc::hit_ceiling);
                }
            }
        }
    }

    charge(ctx, 2);
    if (s32(slot(ctx, fall)) >= 0 && !ground_step(ctx)) edge_step(ctx);

    // The velocity change and the turn.
    {
        const u32 o = ctx->r[s0];
        for (u32 i = 0; i < 12; i += 4)
            sw(ctx, o + motion::velocity_change + i, lw(ctx, o + motion::velocity + i) - slot(ctx, old_velocity + i));
        set(ctx, a0, o + ao::rotation);
        set(ctx, a1, o + motion::spin);
        charge(ctx, 14);
    }
    CALL(svec3_add_to, CHOSEN(0x8003b8d0));
    set(ctx, a0, ctx->r[s0] + ao::rotation);
    charge(ctx, 3);
    CALL(svec3_wrap, CHOSEN(0x8003b8dc));
    set(ctx, a0, ctx->r[s0] + motion::spin);
    set(ctx, a1, ctx->r[s0] + motion::spin_acceleration);
    charge(ctx, 4);
    CALL(svec3_add_to, CHOSEN(0x8003b8ec));
    set(ctx, a0, ctx->r[s0] + motion::spin);
    set(ctx, a1, ctx->r[s0] + motion::spin_shifts);
    charge(ctx, 4);
    CALL(svec3_decay, CHOSEN(0x8003b8fc));
    set(ctx, a0, ctx->r[s0] + motion::spin);
    charge(ctx, 3);
    CALL(svec3_zero_small, CHOSEN(0x8003b908));
    epilogue(ctx, player_move_collide_frame);
    charge(ctx, 5);
}
