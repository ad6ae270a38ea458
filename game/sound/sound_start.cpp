#include "game/sound/seq_event_handlers.h"
#include "game/sound/seq_open.h"
#include "game/sound/seq_record.h"
#include "game/sound/seq_setup.h"
#include "game/sound/seq_tick_drivers.h"
#include "game/sound/seq_voices_tick.h"
#include "game/sound/sound_bank.h"
#include "game/sound/sound_system.h"
#include "game/spu_lib1/spu_bank.h"

using namespace kit;
using namespace seq;

namespace {

constexpr u32 cd_input = 0, input_on = 0, input_to_reverb = 1;
constexpr u32 tick_mode_no_tick = 0x1000;

}  // namespace

// Early start: the library and the sound chip started, the CD input heard
// at full volume and fed to the reverb.
FRAME_CHOSEN(sound_init, 24, ra, 16);

void sound_init(CpuContext* ctx) {
    prologue(ctx, sound_init_frame);
    charge(ctx, 2);
    CALL(seq_init, CHOSEN(0x8006990c));
    set(ctx, a0, cd_input);
    set(ctx, a1, input_on);
    set(ctx, a2, 1);
    charge(ctx, 3);
    CALL(seq_input_switch_set, CHOSEN(0x80069918));
    set(ctx, a0, cd_input);
    set(ctx, a1, input_to_reverb);
    set(ctx, a2, 1);
    charge(ctx, 3);
    CALL(seq_input_switch_set, CHOSEN(0x80069928));
    set(ctx, a0, cd_input);
    set(ctx, a1, 127);
    set(ctx, a2, 127);
    charge(ctx, 3);
    CALL(seq_input_volume_set, CHOSEN(0x80069938));
    epilogue(ctx, sound_init_frame);
    charge(ctx, 4);
}

// a0 = the effects bank's file name. Reverb off, the effects bank loaded,
// one handle of one sub-sequence, the event handlers installed, tick mode 0
// without a driver of its own, 24 voices, the music stopped. v0 = 1.
FRAME_CHOSEN(sound_start, 24, ra, 20, s0, 16);

void sound_start(CpuContext* ctx) {
    prologue(ctx, sound_start_frame);
    move(ctx, s0, a0);
    set(ctx, a0, 0);
    charge(ctx, 4);
    CALL(reverb_set, CHOSEN(0x80069964));
    move(ctx, a0, s0);
    set(ctx, a1, effects_bank_block);
    charge(ctx, 3);
    CALL(sound_bank_file_load, CHOSEN(0x80069974));
    sw(ctx, effects_bank_id, ctx->r[v0]);
    set(ctx, a0, record_area);
    set(ctx, a1, 1);
    set(ctx, a2, 1);
    charge(ctx, 5);
    CALL(seq_table_setup, CHOSEN(0x8006998c));
    for (u32 w = 0; w < slot::words; w++) sw(ctx, event_table + 4 * w, 0);
    sw(ctx, event_table + slot::note, seq_event_note_addr);
    sw(ctx, event_table + slot::program, seq_event_program_addr);
    sw(ctx, event_table + slot::bend, seq_event_pitch_bend_addr);
    sw(ctx, event_table + slot::control, seq_event_control_addr);
    sw(ctx, event_table + slot::volume, seq_control_volume_addr);
    sw(ctx, event_table + slot::pan, seq_control_pan_addr);
    sw(ctx, event_table + slot::damper, seq_control_damper_addr);
    set(ctx, a0, tick_mode_no_tick);
    charge(ctx, 2 * slot::words + 16);
    CALL(seq_tick_mode_set, CHOSEN(0x80069a5c));
    set(ctx, a0, voices);
    charge(ctx, 1);
    CALL(seq_voice_count_set, CHOSEN(0x80069a64));
    charge(ctx, 1);
    CALL(seq_tick_start, CHOSEN(0x80069a6c));
    sw(ctx, music_suspended, 0);
    sw(ctx, music_stopped, 1);
    set(ctx, v0, 1);
    epilogue(ctx, sound_start_frame);
    charge(ctx, 8);
}

// The sound taken down: voices reset, the effects bank closed, the tick
// driver removed, the sound chip library stopped.
FRAME_CHOSEN(sound_shutdown, 24, ra, 16);

void sound_shutdown(CpuContext* ctx) {
    prologue(ctx, sound_shutdown_frame);
    set(ctx, a0, 0);
    charge(ctx, 3);
    CALL(seq_voices_reset, CHOSEN(0x8006a308));
    set(ctx, a0, sext16(lw(ctx, effects_bank_id)));
    charge(ctx, 3);
    CALL(spu_bank_close, CHOSEN(0x8006a318));
    charge(ctx, 1);
    CALL(seq_tick_remove, CHOSEN(0x8006a320));
    charge(ctx, 1);
    CALL(seq_spu_quit, CHOSEN(0x8006a328));
    epilogue(ctx, sound_shutdown_frame);
    charge(ctx, 4);
}
