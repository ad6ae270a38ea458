// The script interpreter's loop: read an opcode, go to its handler label
// through the game's opcode table, let the handler take its operands, and
// back to the loop head until the end marker. The run keeps its state in
// registers and its frame, so every label can be entered with them:
//   s0 script pointer, s2 current opcode, s3 the owner entry's script record
//   (0 for none), s4 owner entry, s6 load-now flag, s5 draw-distance request
//   pending with its values in s7, fp and the frame word sp+64; s1 is the
//   handlers' scratch register.
#include "game/script/script_run.h"

#include "game/camera/camera_params.h"
#include "game/engine/level_finish.h"
#include "game/engine/progress.h"
#include "game/math/box_sweeps.h"
#include "game/models/model_load_queue.h"
#include "game/models/model_sets.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/script_records.h"
#include "game/passes/screen_messages.h"
#include "game/player/player_hit.h"
#include "game/player/player_weapon_call.h"
#include "game/script/camera_object.h"
#include "game/script/entry_lists.h"
#include "game/script/level_entries.h"
#include "game/script/level_entry_activate.h"
#include "game/script/level_entry_reads.h"
#include "game/script/level_load.h"
#include "game/script/level_words.h"
#include "game/script/script_objects.h"
#include "game/script/script_skip.h"
#include "game/sound/music_load.h"
#include "game/sound/sound_effects.h"
#include "game/sound/sound_system.h"
#include "game/stream/xa_stream.h"
#include "game/world/draw_distance.h"
#include "runtime/log.h"

using namespace kit;
using namespace script;

FRAME(script_run, 112, s0, 72, s1, 76, s2, 80, s3, 84, s4, 88, s5, 92, s6, 96, s7, 100, fp, 104, ra, 108);

namespace {

// One box record at the script pointer (brought up to a multiple of 4): the
// low corner to sp+16, the high corner to sp+`high`, each whole unit made
// fixed point; the pointer moves past the record.
void box_record_read(CpuContext* ctx, u32 high) {
    set(ctx, s0, (ctx->r[s0] + 3) & ~3u);
    const u32 record = ctx->r[s0];
    for (u32 k = 0; k < 3; k++) {
        sw(ctx, ctx->r[sp] + box_low + 4 * k, lw(ctx, record + 4 * k) << 12);
        sw(ctx, ctx->r[sp] + high + 4 * k, lw(ctx, record + 12 + 4 * k) << 12);
    }
    set(ctx, s0, record + 24);
    charge(ctx, 22);
}

// The activation count the record-conditional handlers compare: the record's
// byte, or 0 for a run whose owner entry has no script record.
u32 activation_count(CpuContext* ctx) { return ctx->r[s3] != 0 ? lbu(ctx, ctx->r[s3] + record_count) : 0; }

}  // namespace

// a0 = the script's first instruction, a1 = the owner entry, a2 = the
// load-now flag. Returns when the end marker has been read, after the
// draw-distance request of the run, when one was made.
void script_run_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, script_run_LABELS)
    prologue(ctx, script_run_frame);
    move(ctx, s0, a0);
    move(ctx, s4, a1);
    move(ctx, s6, a2);
    set(ctx, s5, 0);
    move(ctx, a0, a1);
    charge(ctx, 17);
    CALL(script_instance_find, CHOSEN(0x8006545c));
    move(ctx, s3, v0);
    charge(ctx, 1);

MIPS_LABEL(0x80065464)
    loop_edge(ctx);
    {
        const u32 op = lhu(ctx, ctx->r[s0]);
        set(ctx, s0, ctx->r[s0] + 2);
        if (op == end_marker) {
            charge(ctx, 4);
            goto end;
        }
        set(ctx, s2, op);
        if (op - first_opcode >= opcode_count) {
            charge(ctx, 8);
            goto L_0x80065464;
        }
        const u32 target = lw(ctx, opcode_table + 4 * (op - first_opcode));
        charge(ctx, 16);
        MIPS_DISPATCH(dispatch_site, target, script_run_LABELS)
    }

// The checkpoint names: the list's strings, up to its empty string. Only as
// many as the name table holds are kept; further names are stepped over.
MIPS_LABEL(0x800654a8)
    sw(ctx, level::checkpoint_name_count, 0);
    charge(ctx, 3);
    while (lbu(ctx, ctx->r[s0]) != 0) {
        {
            const u32 k = lw(ctx, level::checkpoint_name_count);
            if (k < level::checkpoint_name_max) {
                sw(ctx, level::checkpoint_names + 4 * k, ctx->r[s0]);
                sw(ctx, level::checkpoint_name_count, k + 1);
            } else {
                log_line(log_core, "script at %08X: checkpoint names beyond the %u kept; the name is skipped",
                         ctx->r[s0], level::checkpoint_name_max);
            }
        }
        move(ctx, a0, s0);
        charge(ctx, 8);
        CALL(script_skip_string, CHOSEN(0x800654d8));
        move(ctx, s0, v0);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

// The reserved area made anew with n x 1000 bytes.
MIPS_LABEL(0x800654f0)
    charge(ctx, 2);
    CALL(heap_arena_release, CHOSEN(0x800654f8));
    set(ctx, a0, lhu(ctx, ctx->r[s0]) * 1000);
    charge(ctx, 7);
    CALL(heap_arena_create, CHOSEN(0x80065514));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

// A change of checkpoint: the message (unless the quiet opcode) and the
// progress record, when a checkpoint had been chosen and another one is now.
MIPS_LABEL(0x80065520)
    set(ctx, s1, lw(ctx, level::checkpoint_current));
    move(ctx, a0, s0);
    charge(ctx, 3);
    CALL(checkpoint_find, CHOSEN(0x8006552c));
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(script_skip_string, CHOSEN(0x80065538));
    move(ctx, s0, v0);
    charge(ctx, 4);
    if (ctx->r[s1] == 0xffff) goto L_0x80065464;
    charge(ctx, 3);
    if (lw(ctx, level::checkpoint_current) == ctx->r[s1]) goto L_0x80065464;
    charge(ctx, 3);
    if (ctx->r[s2] != checkpoint_quiet_opcode) {
        CALL(screen_message_clear, CHOSEN(0x80065560));
        set(ctx, a0, lw(ctx, checkpoint_message));
        set(ctx, a1, checkpoint_message_steps);
        charge(ctx, 5);
        CALL(screen_message_add, CHOSEN(0x80065570));
        charge(ctx, 1);
    }
    CALL(record_progress, CHOSEN(0x80065580));
    charge(ctx, 2);
    goto L_0x80065464;

// Model sets declared (ordinary, or world at 0x800655c0) and, in a run that
// loads at once, loaded before the script goes on.
MIPS_LABEL(0x80065588)
    set(ctx, a1, 0);
    charge(ctx, 1);
declare:
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(model_set_declare, CHOSEN(0x80065594));
    charge(ctx, 2);
    if (ctx->r[s6] != 0) CALL(model_set_load, CHOSEN(0x800655a4));
    charge(ctx, 2);
    goto L_0x80065a38;

MIPS_LABEL(0x800655b0)
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(model_set_release_by_name, CHOSEN(0x800655b8));
    charge(ctx, 2);
    goto L_0x80065a38;

MIPS_LABEL(0x800655c0)
    set(ctx, a1, 1);
    charge(ctx, 2);
    goto declare;

MIPS_LABEL(0x800655cc)
    charge(ctx, 2);
    CALL(model_set_load, CHOSEN(0x800655d4));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x800655dc)
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(music_load, CHOSEN(0x800655e4));
    charge(ctx, 2);
    goto L_0x80065a38;

// The model set that objects made by name take: its name's address, and its
// index as the table answers (0xff when unknown).
MIPS_LABEL(0x800655ec)
    sw(ctx, model_set_name, ctx->r[s0]);
    move(ctx, a0, s0);
    charge(ctx, 3);
    CALL(script_skip_string, CHOSEN(0x800655f8));
    move(ctx, s1, s0);
    move(ctx, s0, v0);
    move(ctx, a0, s1);
    charge(ctx, 4);
    CALL(model_set_find, CHOSEN(0x8006560c));
    sb(ctx, model_set_index, ctx->r[v0]);
    charge(ctx, 3);
    goto L_0x80065464;

// Boxes in which actors and effects are removed.
MIPS_LABEL(0x80065614)
    for (;;) {
        charge(ctx, 4);
        if (lhu(ctx, ctx->r[s0]) == 255) break;
        box_record_read(ctx, box_high_remove);
        set(ctx, a0, ctx->r[sp] + box_low);
        set(ctx, a1, ctx->r[sp] + box_high_remove);
        charge(ctx, 3);
        CALL(objects_remove_in_box, CHOSEN(0x80065688));
        loop_edge(ctx);
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 2);
    goto L_0x80065464;

// Boxes in which world objects are hidden (operand not 0) or shown.
MIPS_LABEL(0x800656a0)
    set(ctx, s1, lhu(ctx, ctx->r[s0]) != 0 ? 1 : 0);
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    for (;;) {
        charge(ctx, 4);
        if (lhu(ctx, ctx->r[s0]) == 255) break;
        box_record_read(ctx, box_high_flag);
        set(ctx, a0, ctx->r[sp] + box_low);
        set(ctx, a1, ctx->r[sp] + box_high_flag);
        move(ctx, a2, s1);
        charge(ctx, 4);
        CALL(world_objects_flag_in_box, CHOSEN(0x80065720));
        loop_edge(ctx);
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x8006573c)
    set(ctx, v0, 1);
    sw(ctx, frame_flag, ctx->r[v0]);
    charge(ctx, 5);
    goto L_0x80065464;

MIPS_LABEL(0x80065750)
    sw(ctx, frame_flag, 0);
    charge(ctx, 4);
    goto L_0x80065464;

// A script object: model id and three halfwords of start data (an aligned
// group); no object is made when the allocation comes back empty.
MIPS_LABEL(0x80065760)
    set(ctx, s0, (ctx->r[s0] + 3) & ~3u);
    set(ctx, s1, lw(ctx, ctx->r[s0]));
    sh(ctx, ctx->r[sp] + object_start, lhu(ctx, ctx->r[s0] + 4));
    sh(ctx, ctx->r[sp] + object_start + 2, lhu(ctx, ctx->r[s0] + 6));
    sh(ctx, ctx->r[sp] + object_start + 4, lhu(ctx, ctx->r[s0] + 8));
    set(ctx, s0, ctx->r[s0] + 10);
    set(ctx, a0, 300);
    charge(ctx, 14);
    CALL(object_alloc_clear, CHOSEN(0x8006579c));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, v0);
        move(ctx, a1, s1);
        set(ctx, a2, ctx->r[sp] + object_start);
        charge(ctx, 3);
        CALL(script_obj_create, CHOSEN(0x800657b4));
    }
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x800657bc)
    set(ctx, a0, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    CALL(script_obj_show, CHOSEN(0x800657c8));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x800657d0)
    set(ctx, a0, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    CALL(script_obj_hide, CHOSEN(0x800657dc));
    charge(ctx, 2);
    goto L_0x80065464;

// The draw-distance request, made at the end of the run with the last values.
MIPS_LABEL(0x800657e4)
    set(ctx, s7, lhu(ctx, ctx->r[s0]));
    set(ctx, fp, lhu(ctx, ctx->r[s0] + 2));
    sw(ctx, ctx->r[sp] + draw_third, lhu(ctx, ctx->r[s0] + 4));
    set(ctx, s5, 1);
    set(ctx, s0, ctx->r[s0] + 6);
    charge(ctx, 9);
    goto L_0x80065464;

MIPS_LABEL(0x80065808)
    set(ctx, a0, lhu(ctx, ctx->r[s0]));
    set(ctx, a1, 0x2000);
    set(ctx, a2, 0);
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 5);
    CALL(sound_play, CHOSEN(0x8006581c));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065824)
    set(ctx, a0, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    CALL(sound_voices_key_off, CHOSEN(0x80065830));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065838)
    set(ctx, a0, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    CALL(sound_script_word_set, CHOSEN(0x80065844));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x8006584c)
    set(ctx, a0, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    CALL(music_resume, CHOSEN(0x80065858));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065860)
    set(ctx, a0, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    CALL(music_suspend, CHOSEN(0x8006586c));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065874)
    set(ctx, a0, lbu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    CALL(reverb_set, CHOSEN(0x80065880));
    charge(ctx, 2);
    goto L_0x80065464;

// The level run ends; the script goes on.
MIPS_LABEL(0x80065888)
    set(ctx, a0, 1);
    charge(ctx, 2);
    CALL(level_finish, CHOSEN(0x80065890));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065898)
    set(ctx, v0, lw(ctx, player_list));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[v0] + 452, lhu(ctx, ctx->r[s0]));
        charge(ctx, 2);
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x800658bc)
    set(ctx, a0, lw(ctx, player_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lhu(ctx, ctx->r[s0]));
        charge(ctx, 2);
        CALL(player_weapon_call, CHOSEN(0x800658d4));
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x800658e4)
    set(ctx, a0, lw(ctx, player_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        charge(ctx, 2);
        CALL(player_kill, CHOSEN(0x800658f4));
    }
    charge(ctx, 2);
    goto L_0x80065464;

// A block run when the record's activation count equals the operand, else
// stepped over up to and including its end marker (149 at an instruction
// boundary). A skip that reaches the script's end marker ends the run there.
MIPS_LABEL(0x80065908)
    {
        const u32 n = lhu(ctx, ctx->r[s0]);
        set(ctx, s0, ctx->r[s0] + 2);
        charge(ctx, 6);
        if (activation_count(ctx) == n) goto L_0x80065464;
    }
    charge(ctx, 3);
    if (lhu(ctx, ctx->r[s0]) != block_end) {
        for (;;) {
            move(ctx, a0, s0);
            charge(ctx, 2);
            CALL(script_skip_instruction, CHOSEN(0x80065938));
            move(ctx, s0, v0);
            charge(ctx, 4);
            if (ctx->r[s0] == 0) {
                log_line(log_core, "script of entry %u: a skipped block runs into the script's end; the run ends",
                         ctx->r[s4]);
                goto end;
            }
            if (lhu(ctx, ctx->r[s0]) == block_end) break;
            loop_edge(ctx);
        }
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 2);
    goto L_0x80065464;

// The limit of the list's activations, set once per record.
MIPS_LABEL(0x80065950)
    charge(ctx, 3);
    if (ctx->r[s3] != 0 && lbu(ctx, ctx->r[s3] + record_limit_set) == 0) {
        set(ctx, v0, 1);
        sb(ctx, ctx->r[s3] + record_limit_set, ctx->r[v0]);
        sh(ctx, ctx->r[s3] + record_left, lhu(ctx, ctx->r[s0]));
        charge(ctx, 4);
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 2);
    goto L_0x80065464;

// The owner entry's list activated while the record has activations left
// (0xffff: without limit); every time in a run without a record.
MIPS_LABEL(0x80065970)
    charge(ctx, 2);
    if (ctx->r[s3] != 0) {
        charge(ctx, 3);
        if (lhu(ctx, ctx->r[s3] + record_left) == 0) goto L_0x80065464;
    }
    move(ctx, a0, s4);
    charge(ctx, 2);
    CALL(level_entry_data, CHOSEN(0x80065994));
    move(ctx, a0, v0);
    charge(ctx, 2);
    CALL(level_entry_list_activate, CHOSEN(0x800659a0));
    charge(ctx, 2);
    if (ctx->r[s3] != 0) {
        const u32 left = lhu(ctx, ctx->r[s3] + record_left);
        charge(ctx, 4);
        if (left != 0xffff) sh(ctx, ctx->r[s3] + record_left, left - 1);
    }
    charge(ctx, 2);
    goto L_0x80065464;

// The owner entry's list put to sleep by the sleep opcode, woken by any other.
MIPS_LABEL(0x800659c8)
    move(ctx, a0, s4);
    charge(ctx, 2);
    CALL(level_entry_data, CHOSEN(0x800659d0));
    move(ctx, a0, v0);
    move(ctx, a1, s2);
    charge(ctx, 3);
    CALL(entry_list_sleep_wake, CHOSEN(0x800659dc));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x800659e4)
    move(ctx, a0, s4);
    charge(ctx, 2);
    CALL(level_entry_data, CHOSEN(0x800659ec));
    move(ctx, a0, v0);
    charge(ctx, 2);
    CALL(entry_list_signal, CHOSEN(0x800659f4));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x800659fc)
    set(ctx, a1, lhu(ctx, ctx->r[s0]));
    move(ctx, a0, s4);
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 4);
    CALL(entry_list_flag_models, CHOSEN(0x80065a08));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065a10)
    move(ctx, a0, s4);
    set(ctx, a1, 0);
    charge(ctx, 3);
    CALL(entry_list_apply, CHOSEN(0x80065a1c));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065a24)
    move(ctx, a0, s4);
    set(ctx, a1, 1);
    charge(ctx, 3);
    CALL(entry_list_apply, CHOSEN(0x80065a30));
    charge(ctx, 2);
    goto L_0x80065464;

// The join: the string operand at the script pointer is stepped over.
MIPS_LABEL(0x80065a38)
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(script_skip_string, CHOSEN(0x80065a40));
    move(ctx, s0, v0);
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065a48)
    sw(ctx, wake_radius, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 5);
    goto L_0x80065464;

MIPS_LABEL(0x80065a5c)
    sh(ctx, draw_half_a, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 5);
    goto L_0x80065464;

MIPS_LABEL(0x80065a70)
    sh(ctx, draw_half_b, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 5);
    goto L_0x80065464;

// The camera handlers: without a camera object they only take their operands.
MIPS_LABEL(0x80065a84)
    set(ctx, v0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[v0] + 336, lw(ctx, ctx->r[v0] + 296));
        charge(ctx, 3);
    }
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065aa4)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lhu(ctx, ctx->r[s0]));
        set(ctx, a2, lhu(ctx, ctx->r[s0] + 2));
        charge(ctx, 3);
        CALL(camera_obj_param_set, CHOSEN(0x80065ac4));
    }
    set(ctx, s0, ctx->r[s0] + 4);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065ad0)
    set(ctx, v0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sh(ctx, ctx->r[v0] + 412, lhu(ctx, ctx->r[s0]));
        charge(ctx, 2);
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065af0)
    set(ctx, v0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sh(ctx, ctx->r[v0] + 414, lhu(ctx, ctx->r[s0]));
        charge(ctx, 2);
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065b10)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lh(ctx, ctx->r[s0]));
        set(ctx, a2, lhu(ctx, ctx->r[s0] + 2));
        charge(ctx, 3);
        CALL(camera_angle_set, CHOSEN(0x80065b30));
    }
    set(ctx, s0, ctx->r[s0] + 4);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065b3c)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lhu(ctx, ctx->r[s0]));
        set(ctx, a2, lhu(ctx, ctx->r[s0] + 2));
        charge(ctx, 3);
        CALL(camera_param1_set, CHOSEN(0x80065b5c));
    }
    set(ctx, s0, ctx->r[s0] + 4);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065b68)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lh(ctx, ctx->r[s0]));
        set(ctx, a2, lhu(ctx, ctx->r[s0] + 2));
        charge(ctx, 3);
        CALL(camera_param2_set, CHOSEN(0x80065b88));
    }
    set(ctx, s0, ctx->r[s0] + 4);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065b94)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lh(ctx, ctx->r[s0]));
        set(ctx, a2, lhu(ctx, ctx->r[s0] + 2));
        charge(ctx, 3);
        CALL(camera_param3_set, CHOSEN(0x80065bb4));
    }
    set(ctx, s0, ctx->r[s0] + 4);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065bc0)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lh(ctx, ctx->r[s0]));
        set(ctx, a2, lhu(ctx, ctx->r[s0] + 2));
        charge(ctx, 3);
        CALL(camera_param4_set, CHOSEN(0x80065be0));
    }
    set(ctx, s0, ctx->r[s0] + 4);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065bec)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lh(ctx, ctx->r[s0]));
        set(ctx, a2, lhu(ctx, ctx->r[s0] + 2));
        charge(ctx, 3);
        CALL(camera_param5_set, CHOSEN(0x80065c0c));
    }
    set(ctx, s0, ctx->r[s0] + 4);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065c18)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lh(ctx, ctx->r[s0]));
        charge(ctx, 2);
        CALL(camera_obj_value1_set, CHOSEN(0x80065c34));
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065c40)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lh(ctx, ctx->r[s0]));
        charge(ctx, 2);
        CALL(camera_obj_value2_set, CHOSEN(0x80065c5c));
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065c68)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lh(ctx, ctx->r[s0]));
        charge(ctx, 2);
        CALL(camera_obj_value3_set, CHOSEN(0x80065c84));
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065c90)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lh(ctx, ctx->r[s0]));
        charge(ctx, 2);
        CALL(camera_obj_value4_set, CHOSEN(0x80065cac));
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065cb8)
    set(ctx, v0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[v0] + 564, lhu(ctx, ctx->r[s0]));
        charge(ctx, 2);
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065cd8)
    set(ctx, a0, lw(ctx, camera_list));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, lhu(ctx, ctx->r[s0]));
        charge(ctx, 2);
        CALL(camera_obj_mode_select, CHOSEN(0x80065cf4));
    }
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065d00)
    sw(ctx, level_number, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 5);
    goto L_0x80065464;

MIPS_LABEL(0x80065d14)
    set(ctx, a0, 1);
    charge(ctx, 2);
    CALL(xa_state_set, CHOSEN(0x80065d1c));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065d24)
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(xa_state_set, CHOSEN(0x80065d2c));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065d34)
    set(ctx, a0, lhu(ctx, ctx->r[s0]));
    set(ctx, s0, ctx->r[s0] + 2);
    charge(ctx, 3);
    CALL(xa_stream_start, CHOSEN(0x80065d40));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065d48)
    set(ctx, a0, lhu(ctx, ctx->r[s0]));
    set(ctx, a1, lhu(ctx, ctx->r[s0] + 2));
    set(ctx, s0, ctx->r[s0] + 4);
    charge(ctx, 4);
    CALL(voice_clip_play, CHOSEN(0x80065d58));
    charge(ctx, 2);
    goto L_0x80065464;

MIPS_LABEL(0x80065d60)
    set(ctx, v0, lw(ctx, player_list));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[v0] + 484, lhu(ctx, ctx->r[s0]));
        sw(ctx, ctx->r[v0] + 488, lhu(ctx, ctx->r[s0] + 2));
        charge(ctx, 4);
    }
    set(ctx, s0, ctx->r[s0] + 4);
    charge(ctx, 3);
    goto L_0x80065464;

MIPS_LABEL(0x80065d88)
    set(ctx, v0, lw(ctx, player_list));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[v0] + 484, 0);
        charge(ctx, 1);
    }
    charge(ctx, 2);
    goto L_0x80065464;

end:
    charge(ctx, 2);
    if (ctx->r[s5] != 0) {
        move(ctx, a0, s7);
        move(ctx, a1, fp);
        set(ctx, a2, lw(ctx, ctx->r[sp] + draw_third));
        charge(ctx, 3);
        CALL(draw_distance, CHOSEN(0x80065db4));
    }
    epilogue(ctx, script_run_frame);
    charge(ctx, 12);
}

void script_run(CpuContext* ctx) { script_run_body(ctx, script_run_addr); }
