#include "game/object_base/object_cmd_run.h"

#include "game/object_base/object_cmd.h"
#include "game/object_base/object_vars.h"
#include "game/object_base/spawned_fields.h"
#include "game/object_base/stream_reads.h"
#include "game/draw2d/flame_texture.h"
#include "game/draw2d/movie_screen_setup.h"
#include "game/lights/particles.h"
#include "game/object_classes2/blasts.h"
#include "game/object_classes3/ground_object_create.h"
#include "game/object_classes3/ground_object_set.h"
#include "game/object_core/actor_object.h"
#include "game/object_core/lobj_core.h"
#include "game/passes/screen_tint.h"
#include "game/script/camera_object.h"
#include "game/script/entry_lists.h"
#include "game/script/level_entry_activate.h"
#include "game/script/level_entry_reads.h"
#include "game/stream/world_movie.h"
#include "game/object_core/object_anim.h"
#include "game/object_core/object_chain.h"
#include "game/script/level_entries.h"
#include "game/sound/sound_effects.h"
#include "game/sound/sound_system.h"
#include "game/stream/movie_screen.h"
#include "game/stream/xa_stream.h"
#include "runtime/log.h"

using namespace kit;
namespace ao = actor_object;
namespace ac = action_cmd;
namespace rd = stream_reads;

// Locals below the saved registers: the property arithmetic's buffer of eight
// halfwords at sp + 24 and the level entry's position at sp + 40.
FRAME_CHOSEN(object_cmd_run, 80, s0, 56, s1, 60, s2, 64, s3, 68, ra, 72);

namespace {

constexpr u32 buffer_at = 24;
constexpr u32 position_at = 40;

// The next operand into `to`: a halfword with bit 0x2000 is a value code,
// answered by class entry 10, whose low 16 bits count (sign-extended); any
// other halfword counts as itself, unsigned. Only bit 0x2000 decides.
void evaluated(CpuContext* ctx, Reg to, u32 ret) {
    rd::halfword(ctx, a1);
    set(ctx, v0, ctx->r[a1] & spawned::code_property);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        class_call(ctx, ctx->r[s0], spawned::entry_value_code, ret);
        set(ctx, to, sext16(ctx->r[v0]));
        charge(ctx, 2);
    } else {
        move(ctx, to, a1);
        charge(ctx, 1);
    }
}

// level_entry_data gives a small number, not an address, for an entry whose
// kind has no data: such an entry has no list.
bool entry_list_ok(CpuContext* ctx) {
    charge(ctx, 2);
    return ctx->r[v0] >= ac::first_data_address;
}

// 0x429a and 0x42a6 from the scratch position on: the halfword k, then a
// blast at the actor (k 0, 1) or a puff emitter at the scratch position (k 2)
// with three more operands.
void explosion(CpuContext* ctx) {
    rd::halfword(ctx, s2);
    charge(ctx, 2);
    if (ctx->r[s2] < 2) {
        set(ctx, a0, ctx->r[s0] + ao::position);
        move(ctx, a1, s2);
        charge(ctx, 2);
        CALL(blast_spawn, CHOSEN(0x8004cb00));
        return;
    }
    charge(ctx, 2);
    if (ctx->r[s2] != 2) return;
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(object_cmd_operand, CHOSEN(0x8004cb40));
    move(ctx, s3, v0);
    set(ctx, v1, lw(ctx, ctx->r[s0] + spawned::stream) + 2);
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[v1]);
    charge(ctx, 4);
    rd::halfword(ctx, s2);
    set(ctx, a0, ac::puff_size);
    charge(ctx, 1);
    CALL(lobj_alloc, CHOSEN(0x8004cb80));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) return;
    move(ctx, a0, v0);
    set(ctx, a1, ctx->r[sp] + position_at);
    move(ctx, a2, s3);
    set(ctx, a3, ctx->r[s2] != 0 ? 1 : 0);
    sw(ctx, ctx->r[sp] + 16, ctx->r[s2]);
    charge(ctx, 5);
    CALL(puff_emitter_init, CHOSEN(0x8004cbc0));
}

// The label number in v0 names one of the eight slots; a larger one would
// reach the parameter table and beyond, and is refused with a log line.
bool label_ok(CpuContext* ctx, u32 number) {
    charge(ctx, 2);
    if (number < ac::label_count) return true;
    log_line(log_core, "object %08X: label %u of its command stream is beyond the %u slots; ignored", ctx->r[s0],
             number, ac::label_count);
    return false;
}

// Moves the stream pointer past a NUL-terminated name at it, to the first
// even address after the NUL.
void skip_name(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, ctx->r[s0] + spawned::stream));
    charge(ctx, 1);
    for (u32 read = 0;; read++) {
        set(ctx, v0, lbu(ctx, ctx->r[v1]));
        charge(ctx, 3);
        if (ctx->r[v0] == 0) break;
        if (read >= 2 * object_cmd::runaway_limit) {
            log_line(log_core, "object %08X: a name of its command stream has no end by %08X", ctx->r[s0],
                     ctx->r[v1]);
            break;
        }
        set(ctx, v1, ctx->r[v1] + 1);
        loop_edge(ctx);
    }
    set(ctx, v1, (ctx->r[v1] + 2) & ~1u);
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[v1]);
    charge(ctx, 4);
}

// 0x4105: every 0x4104 n from the pointer to the stream's 0x4100 fills slot n
// with the address after n; the pointer is left where it was.
void collect_labels(CpuContext* ctx) {
    set(ctx, s2, lw(ctx, ctx->r[s0] + spawned::stream));
    charge(ctx, 1);
    for (u32 read = 0;; read++) {
        set(ctx, v1, lw(ctx, ctx->r[s0] + spawned::stream));
        set(ctx, a1, lhu(ctx, ctx->r[v1]));
        charge(ctx, 4);
        if (ctx->r[a1] == spawned::code_end) break;
        if (read >= object_cmd::runaway_limit) {
            log_line(log_core, "object %08X: the label scan of its command stream found no end by %08X", ctx->r[s0],
                     ctx->r[v1]);
            break;
        }
        sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[v1] + 2);
        charge(ctx, 3);
        if (ctx->r[a1] == ac::define_label) {
            rd::halfword(ctx, a1);
            if (label_ok(ctx, ctx->r[a1])) {
                sw(ctx, ctx->r[s0] + ac::labels + 4 * ctx->r[a1], ctx->r[v1]);
                charge(ctx, 3);
            }
        }
        loop_edge(ctx);
    }
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[s2]);
    charge(ctx, 1);
}

// 0x4110 (add) and 0x4111 (subtract): property P = value code P's value ± D,
// the property command reading its operands and the new value from the
// buffer in this frame. A value code that reads more operands than the
// buffer holds besides the new value is refused: nothing is stored.
struct ArithmeticSites {
    u32 value, refused, operand, property;  // entry 10 for P, for D refused or not; entry 9
};

void property_arithmetic(CpuContext* ctx, bool add, const ArithmeticSites& at) {
    rd::halfword(ctx, s1);
    move(ctx, s2, v1);
    move(ctx, a1, s1);
    charge(ctx, 2);
    class_call(ctx, ctx->r[s0], spawned::entry_value_code, at.value);
    set(ctx, s3, sext16(ctx->r[v0]));
    set(ctx, v1, lw(ctx, ctx->r[s0] + spawned::stream));
    const u32 read = ctx->r[v1] - ctx->r[s2];
    charge(ctx, 4);
    if (read > 2 * (ac::arith_buffer_halves - 1)) {
        log_line(log_core, "object %08X: value code %04X read %d bytes of operands, more than the property "
                 "arithmetic passes on; nothing stored", ctx->r[s0], ctx->r[s1], s32(read));
        evaluated(ctx, v0, at.refused);
        return;
    }
    set(ctx, a2, ctx->r[sp] + buffer_at);
    charge(ctx, 1);
    while (ctx->r[s2] != ctx->r[v1]) {
        sh(ctx, ctx->r[a2], lhu(ctx, ctx->r[s2]));
        set(ctx, s2, ctx->r[s2] + 2);
        set(ctx, a2, ctx->r[a2] + 2);
        charge(ctx, 6);
        loop_edge(ctx);
    }
    sw(ctx, ctx->r[sp] + buffer_at + 16, ctx->r[a2]);  // where the new value goes, kept over the call
    charge(ctx, 1);
    evaluated(ctx, v0, at.operand);
    set(ctx, a2, lw(ctx, ctx->r[sp] + buffer_at + 16));
    set(ctx, v0, add ? ctx->r[s3] + ctx->r[v0] : ctx->r[s3] - ctx->r[v0]);
    sh(ctx, ctx->r[a2], ctx->r[v0]);
    set(ctx, s2, lw(ctx, ctx->r[s0] + spawned::stream));
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[sp] + buffer_at);
    move(ctx, a1, s1);
    charge(ctx, 7);
    class_call(ctx, ctx->r[s0], spawned::entry_property, at.property);
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[s2]);
    charge(ctx, 1);
}

// 0x4112-0x4116: the block runs when the condition holds, else it is skipped.
void conditional(CpuContext* ctx, bool holds) {
    charge(ctx, 2);
    if (!holds) CALL(object_cmd_skip_block, CHOSEN(0x8004c400));
}

}  // namespace

// a0 = object: moves the stream pointer past the conditional block it stands
// in, to after the block's closing 0x4120 (blocks inside it skipped whole) or
// after the stream's 0x4100. Every halfword counts, operands too.
void object_cmd_skip_block(CpuContext* ctx) {
    set(ctx, a2, 0);
    charge(ctx, 1);
    for (u32 read = 1;; read++) {
        set(ctx, v1, lw(ctx, ctx->r[a0] + spawned::stream));
        set(ctx, a1, lhu(ctx, ctx->r[v1]));
        sw(ctx, ctx->r[a0] + spawned::stream, ctx->r[v1] + 2);
        charge(ctx, 5);
        if (ctx->r[a1] == ac::block_end) {
            charge(ctx, 2);
            if (ctx->r[a2] == 0) break;
            set(ctx, a2, ctx->r[a2] - 1);
        } else if (ctx->r[a1] - 0x4112 < 5) {
            set(ctx, a2, ctx->r[a2] + 1);
            charge(ctx, 4);
        }
        charge(ctx, 2);
        if (ctx->r[a1] == spawned::code_end) break;
        if (read >= object_cmd::runaway_limit) {
            log_line(log_core, "object %08X: a skipped block of its command stream has no end by %08X",
                     ctx->r[a0], ctx->r[v1]);
            break;
        }
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = object, a1 = code: one action command, its operands read from the
// stream at +400. v0 = 1 to go on with the next command, 0 to stop until the
// next update. A code without a handler reads nothing and gives 1.
void object_cmd_run(CpuContext* ctx) {
    prologue(ctx, object_cmd_run_frame);
    move(ctx, s0, a0);
    set(ctx, s1, ctx->r[a1] & 0xffff);
    u32 result = 1;
    charge(ctx, 4);
    switch (ctx->r[s1]) {
    case 0x4101:
    case 0x4102:
        rd::halfword(ctx, a1);
        if (label_ok(ctx, ctx->r[a1])) {
            sw(ctx, ctx->r[s0] + spawned::stream, lw(ctx, ctx->r[s0] + ac::labels + 4 * ctx->r[a1]));
            charge(ctx, 4);
        }
        if (ctx->r[s1] == 0x4102) result = 0;
        break;
    case 0x4104:
        rd::halfword(ctx, a1);
        if (label_ok(ctx, ctx->r[a1])) {
            sw(ctx, ctx->r[s0] + ac::labels + 4 * ctx->r[a1], ctx->r[v1]);
            charge(ctx, 3);
        }
        break;
    case 0x4105:
        collect_labels(ctx);
        break;
    case 0x4106:
        evaluated(ctx, a1, CHOSEN_REG(0x8004c100));
        set(ctx, a1, ctx->r[a1] & 0xffff);
        set(ctx, a0, ctx->r[sp] + position_at);
        charge(ctx, 2);
        CALL(level_entry_get, CHOSEN(0x8004c120));
        sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[v0] + 6);
        charge(ctx, 2);
        break;
    case 0x4107:
        result = 0;
        break;
    case 0x4110:
        property_arithmetic(ctx, true, {CHOSEN_REG(0x8004c1a0), CHOSEN_REG(0x8004c1c0), CHOSEN_REG(0x8004c1e0),
                                        CHOSEN_REG(0x8004c200)});
        break;
    case 0x4111:
        property_arithmetic(ctx, false, {CHOSEN_REG(0x8004c2a0), CHOSEN_REG(0x8004c2c0), CHOSEN_REG(0x8004c2e0),
                                         CHOSEN_REG(0x8004c300)});
        break;
    case 0x4112:
    case 0x4113:
    case 0x4114: {
        evaluated(ctx, s2, CHOSEN_REG(0x8004c340));
        evaluated(ctx, v0, CHOSEN_REG(0x8004c360));
        const s32 a = s32(ctx->r[s2]), b = s32(ctx->r[v0]);
        conditional(ctx, ctx->r[s1] == 0x4112 ? a > b : ctx->r[s1] == 0x4113 ? a < b : a == b);
        break;
    }
    case 0x4115:
    case 0x4116:
        rd::halfword(ctx, a1);
        set(ctx, v0, lw(ctx, ctx->r[s0] + ac::cmd_flags));
        charge(ctx, 1);
        conditional(ctx, ctx->r[s1] == 0x4115 ? (ctx->r[a1] & ~ctx->r[v0]) == 0 : (ctx->r[a1] & ctx->r[v0]) == 0);
        break;
    case 0x4200:
        move(ctx, a0, s0);
        set(ctx, a1, lw(ctx, ctx->r[s0] + spawned::stream));
        charge(ctx, 2);
        CALL(object_set_model, CHOSEN(0x8004c480));
        skip_name(ctx);
        break;
    case 0x4201:
        rd::halfword(ctx, a1);
        move(ctx, s2, a1);
        rd::halfword(ctx, a2);
        move(ctx, a1, s2);
        set(ctx, a2, u32(s32(s8(ctx->r[a2] & 0xff))));
        move(ctx, a0, s0);
        charge(ctx, 4);
        CALL(object_set_anim_loop, CHOSEN(0x8004c500));
        break;
    case 0x4202:
        rd::halfword(ctx, a1);
        move(ctx, a0, s0);
        set(ctx, a2, 0);
        set(ctx, a3, 0xffffffffu);
        charge(ctx, 3);
        CALL(object_set_anim, CHOSEN(0x8004c540));
        break;
    case 0x4203:
    case 0x4204:
        set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::object_flags));
        set(ctx, v0, ctx->r[s1] == 0x4203 ? ctx->r[v0] & 0xfffe : ctx->r[v0] | 1);
        sh(ctx, ctx->r[s0] + ao::object_flags, ctx->r[v0]);
        charge(ctx, 4);
        break;
    case 0x4205:
        move(ctx, a1, s1);
        charge(ctx, 1);
        class_call(ctx, ctx->r[s0], 2, CHOSEN(0x8004c580));
        break;
    case 0x4226:
        sw(ctx, ctx->r[s0] + ac::velocity, 0);
        sw(ctx, ctx->r[s0] + ac::velocity + 4, 0);
        sw(ctx, ctx->r[s0] + ac::velocity + 8, 0);
        charge(ctx, 4);
        break;
    case 0x4227:
        rd::halfword(ctx, a1);
        set(ctx, v0, lw(ctx, ctx->r[s0] + ac::cmd_flags));
        charge(ctx, 3);
        if (ctx->r[a1] != 0) {
            sb(ctx, ctx->r[s0] + ac::ground_interval, ctx->r[a1]);
            sb(ctx, ctx->r[s0] + ac::ground_count, 0);
            set(ctx, v0, ctx->r[v0] | 2);
            charge(ctx, 3);
        } else {
            set(ctx, v0, ctx->r[v0] & ~2u);
            charge(ctx, 2);
        }
        sw(ctx, ctx->r[s0] + ac::cmd_flags, ctx->r[v0]);
        charge(ctx, 1);
        break;
    case 0x4240:
        sb(ctx, ctx->r[s0] + spawned::stream_running, 0);
        charge(ctx, 1);
        result = 0;
        break;
    case 0x4260:
    case 0x4261:
        rd::halfword(ctx, a1);
        set(ctx, a1, ctx->r[a1] & 0xff);
        move(ctx, a0, s0);
        set(ctx, a2, 0);
        set(ctx, a3, ctx->r[s1] == 0x4260 ? 1 : 0);
        charge(ctx, 4);
        CALL(object_var_set, CHOSEN(0x8004c600));
        break;
    case 0x4280:
        rd::halfword(ctx, a1);
        sh(ctx, ctx->r[s0] + spawned::wait, ctx->r[a1]);
        set(ctx, v0, ctx->r[a1] & spawned::code_property);
        charge(ctx, 3);
        if (ctx->r[v0] != 0) {
            class_call(ctx, ctx->r[s0], spawned::entry_value_code, CHOSEN(0x8004c680));
            sh(ctx, ctx->r[s0] + spawned::wait, ctx->r[v0]);
            charge(ctx, 1);
        }
        result = 0;
        break;
    case 0x4281:
        set(ctx, v0, lhu(ctx, ctx->r[s0] + ac::signals_copy) & 1);
        charge(ctx, 3);
        if (ctx->r[v0] == 0) {
            sw(ctx, ctx->r[s0] + spawned::stream, lw(ctx, ctx->r[s0] + spawned::stream) - 2);
            charge(ctx, 3);
            result = 0;
        }
        break;
    case 0x4290:
        rd::halfword(ctx, a0);
        set(ctx, a0, sext16(ctx->r[a0]));
        set(ctx, a1, 0x2000);
        set(ctx, a2, 0);
        charge(ctx, 3);
        CALL(sound_play, CHOSEN(0x8004c700));
        break;
    case 0x4291:
        rd::halfword(ctx, a0);
        set(ctx, a0, sext16(ctx->r[a0]));
        set(ctx, a1, ctx->r[s0] + ao::position);
        set(ctx, a2, 0);
        charge(ctx, 3);
        CALL(sound_play_at, CHOSEN(0x8004c740));
        break;
    case 0x4295:
        CALL(movie_stream_seek, CHOSEN(0x8004c780));
        break;
    case 0x4296:
        rd::halfword(ctx, a0);
        CALL(music_resume, CHOSEN(0x8004c7c0));
        break;
    case 0x429e:
        sw(ctx, ac::surface_level_word, lw(ctx, ctx->r[s0] + ao::position + 4));
        charge(ctx, 2);
        break;
    case 0x42a2:
        rd::halfword(ctx, v0);
        sw(ctx, ac::surface_damage_word, ctx->r[v0]);
        charge(ctx, 1);
        break;
    case 0x42a3:
    case 0x450a:
        rd::halfword(ctx, a0);
        move(ctx, s2, a0);
        rd::halfword(ctx, a1);
        move(ctx, a0, s2);
        charge(ctx, 2);
        if (ctx->r[s1] == 0x42a3) {
            set(ctx, a2, 0);
            charge(ctx, 1);
            CALL(voice_clip_play, CHOSEN(0x8004c800));
        } else {
            set(ctx, a2, ctx->r[s0] + ao::position);
            set(ctx, a3, 0);
            charge(ctx, 2);
            CALL(voice_clip_request, CHOSEN(0x8004c840));
        }
        break;
    case 0x4292:
        rd::halfword(ctx, s2);
        set(ctx, v0, lw(ctx, ac::live_lights));
        charge(ctx, 3);
        if (s32(ctx->r[v0]) >= s32(ac::live_lights_limit)) break;
        set(ctx, a0, ctx->r[s0] + ao::rotation);
        charge(ctx, 1);
        CALL(particle_emitter_direction_set, CHOSEN(0x8004c880));
        sh(ctx, ctx->r[sp] + position_at, 512);
        sh(ctx, ctx->r[sp] + position_at + 2, 4096);
        sh(ctx, ctx->r[sp] + position_at + 4, 0);
        set(ctx, a0, ctx->r[sp] + position_at);
        charge(ctx, 6);
        CALL(particle_emitter_spread_set, CHOSEN(0x8004c8a0));
        set(ctx, a0, 1);
        charge(ctx, 1);
        CALL(particle_emitter_size_set, CHOSEN(0x8004c8b0));
        set(ctx, a0, 128);
        set(ctx, a1, 128);
        set(ctx, a2, 128);
        charge(ctx, 3);
        CALL(particle_emitter_rgb_set, CHOSEN(0x8004c8c0));
        set(ctx, a0, 4);
        set(ctx, a1, 4);
        set(ctx, a2, 4);
        charge(ctx, 3);
        CALL(particle_emitter_rgb2_set, CHOSEN(0x8004c8d0));
        sw(ctx, ac::pool_selector, 0);
        charge(ctx, 3);
        while (ctx->r[s2] != 0) {
            set(ctx, a0, ac::particle_size);
            charge(ctx, 1);
            CALL(lobj_alloc, CHOSEN(0x8004c900));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                move(ctx, a0, v0);
                set(ctx, a1, ctx->r[s0] + ao::position);
                set(ctx, a2, 32);
                set(ctx, a3, 0x2000);
                set(ctx, v1, 32);
                sw(ctx, ctx->r[sp] + 16, ctx->r[v1]);
                charge(ctx, 6);
                CALL(particle_spawn, CHOSEN(0x8004c940));
            }
            set(ctx, s2, ctx->r[s2] - 1);
            charge(ctx, 3);
            loop_edge(ctx);
        }
        set(ctx, v0, 1);
        sw(ctx, ac::pool_selector, ctx->r[v0]);
        charge(ctx, 3);
        break;
    case 0x4293:
        rd::aligned_word(ctx, a0);
        CALL(movie_texture_prepare, CHOSEN(0x8004c980));
        break;
    case 0x4294:
        set(ctx, a0, ctx->r[s0] + ao::position);
        charge(ctx, 1);
        CALL(movie_sound_position_add, CHOSEN(0x8004c9a0));
        set(ctx, a0, lhu(ctx, ctx->r[s0] + ao::entry_index));
        charge(ctx, 2);
        CALL(level_entry_data, CHOSEN(0x8004c9c0));
        set(ctx, s2, 0);
        if (entry_list_ok(ctx)) set(ctx, s2, lhu(ctx, ctx->r[v0]));
        charge(ctx, 1);
        while (ctx->r[s2] != 0) {
            set(ctx, a0, ctx->r[s0] + ao::position);
            charge(ctx, 1);
            CALL(movie_sound_position_add, CHOSEN(0x8004c9e0));
            set(ctx, s2, ctx->r[s2] - 1);
            charge(ctx, 3);
            loop_edge(ctx);
        }
        CALL(movie_screen_start, CHOSEN(0x8004ca00));
        break;
    case 0x4297:
        rd::halfword(ctx, a0);
        CALL(music_suspend, CHOSEN(0x8004ca10));
        break;
    case 0x4298:
        evaluated(ctx, s2, CHOSEN_REG(0x8004ca20));
        set(ctx, s2, ctx->r[s2] & 0xffff);
        set(ctx, a0, lw(ctx, ac::camera_list));
        charge(ctx, 4);
        if (ctx->r[a0] == 0) break;
        set(ctx, a2, ctx->r[s2] == 0 ? 2 : ctx->r[s2] == 1 ? 1 : 0);
        set(ctx, a1, ctx->r[s0] + ao::position);
        charge(ctx, 5);
        CALL(enemies_notify, CHOSEN(0x8004ca40));
        break;
    case 0x4299:
        rd::halfword(ctx, a0);
        set(ctx, a0, ctx->r[a0] & 0xff);
        charge(ctx, 1);
        CALL(movie_descriptor_load, CHOSEN(0x8004ca60));
        break;
    case 0x429a:
        evaluated(ctx, a1, CHOSEN_REG(0x8004ca80));
        set(ctx, a1, ctx->r[a1] & 0xffff);
        set(ctx, a0, ctx->r[sp] + position_at);
        charge(ctx, 2);
        CALL(level_entry_get, CHOSEN(0x8004caa0));
        explosion(ctx);
        break;
    case 0x42a6:
        for (u32 i = 0; i < 12; i += 4) sw(ctx, ctx->r[sp] + position_at + i, lw(ctx, ctx->r[s0] + ao::position + i));
        charge(ctx, 6);
        explosion(ctx);
        break;
    case 0x429c:
        rd::halfword(ctx, a0);
        move(ctx, t0, a0);
        rd::halfword(ctx, a1);
        move(ctx, t1, a1);
        rd::halfword(ctx, a2);
        move(ctx, t2, a2);
        rd::halfword(ctx, a3);
        move(ctx, t3, a3);
        rd::halfword(ctx, v0);
        sw(ctx, ctx->r[sp] + 20, ctx->r[v0]);
        sw(ctx, ctx->r[sp] + 16, 0);
        set(ctx, a0, ctx->r[t0] & 0xff);
        set(ctx, a1, ctx->r[t1] & 0xff);
        set(ctx, a2, ctx->r[t2] & 0xff);
        move(ctx, a3, t3);
        charge(ctx, 10);
        CALL(screen_tint_start, CHOSEN(0x8004cc00));
        break;
    case 0x429d:
        set(ctx, a0, ctx->r[s0] + ao::position);
        charge(ctx, 1);
        CALL(movie_sound_position_add, CHOSEN(0x8004cc20));
        CALL(movie_screen_fail, CHOSEN(0x8004cc30));
        break;
    case 0x42a0:
        evaluated(ctx, s2, CHOSEN_REG(0x8004cc40));
        rd::halfword(ctx, a2);
        move(ctx, t0, a2);
        rd::halfword(ctx, a3);
        move(ctx, t1, a3);
        rd::halfword(ctx, s3);
        set(ctx, a0, ctx->r[s2] & 0xffff);
        set(ctx, a1, ctx->r[s0] + ao::position);
        move(ctx, a2, t0);
        move(ctx, a3, t1);
        set(ctx, v0, ac::hit_record);
        sw(ctx, ctx->r[sp] + 16, ctx->r[v0]);
        charge(ctx, 9);
        CALL(ground_object_create, CHOSEN(0x8004cc80));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) break;
        move(ctx, a0, v0);
        set(ctx, a1, ctx->r[s3] << 12);
        set(ctx, a2, 5);
        charge(ctx, 3);
        CALL(ground_object_set, CHOSEN(0x8004cca0));
        break;
    case 0x42a4:
        rd::aligned_word(ctx, a0);
        move(ctx, t0, a0);
        rd::halfword(ctx, a1);
        move(ctx, t1, a1);
        rd::halfword(ctx, a2);
        move(ctx, t2, a2);
        rd::halfword(ctx, a3);
        set(ctx, a3, ctx->r[a3] & 0xff);
        move(ctx, a0, t0);
        move(ctx, a1, t1);
        move(ctx, a2, t2);
        charge(ctx, 7);
        CALL(flame_texture_create, CHOSEN(0x8004cd00));
        break;
    case 0x42a5:
        CALL(flame_texture_release, CHOSEN(0x8004cd20));
        break;
    case 0x42b1:
    case 0x42b2:
        evaluated(ctx, a0, CHOSEN_REG(0x8004cd40));
        set(ctx, a0, ctx->r[a0] & 0xffff);
        charge(ctx, 1);
        CALL(level_entry_data, CHOSEN(0x8004cd60));
        if (!entry_list_ok(ctx)) break;
        move(ctx, a0, v0);
        charge(ctx, 1);
        if (ctx->r[s1] == 0x42b1)
            CALL(entry_list_signal, CHOSEN(0x8004cd80));
        else
            CALL(level_entry_list_activate, CHOSEN(0x8004cda0));
        break;
    case 0x42b0:
        skip_name(ctx);
        break;
    default:
        break;
    }
    set(ctx, v0, result);
    epilogue(ctx, object_cmd_run_frame);
    charge(ctx, 6);
}
