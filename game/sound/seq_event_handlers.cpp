#include "game/sound/seq_event_handlers.h"

#include "game/sound/seq_events.h"
#include "game/sound/seq_lookup.h"
#include "game/sound/seq_notes.h"
#include "game/sound/seq_record.h"
#include "game/sound/seq_voice_bend.h"
#include "game/sound/seq_voice_entries.h"
#include "game/sound/seq_volume.h"

using namespace kit;
using namespace seq;

namespace {

// Every handler holds s0 = handle, s1 = sub-sequence, s2 = record.
void handler_open(CpuContext* ctx) {
    set(ctx, s0, sext16(ctx->r[a0]));
    set(ctx, s1, sext16(ctx->r[a1]));
    set(ctx, s2, record_at(ctx, ctx->r[s0], ctx->r[s1]));
    charge(ctx, 10);
}

// The delta time after the event read into the time to the next event.
void delta_time(CpuContext* ctx, u32 ret) {
    move(ctx, a0, s0);
    move(ctx, a1, s1);
    charge(ctx, 2);
    call(ctx, seq_delta_read_addr, seq_delta_read, ret);
    sw(ctx, ctx->r[s2] + rec::next_time, ctx->r[v0]);
    charge(ctx, 1);
}

u32 next_byte(CpuContext* ctx, u32 r) {
    u32 p = lw(ctx, r + rec::read);
    sw(ctx, r + rec::read, p + 1);
    charge(ctx, 4);
    return lbu(ctx, p);
}

u32 channel_of(CpuContext* ctx) { return lbu(ctx, ctx->r[s2] + rec::channel); }

}  // namespace

// a0 = handle, a1 = sub-sequence, a2 = key, a3 = velocity: note off for
// velocity 0, else note on unless the channel is muted. No delta time.
FRAME_CHOSEN(seq_event_note, 40, ra, 32, s2, 28, s1, 24, s0, 20);

void seq_event_note(CpuContext* ctx) {
    prologue(ctx, seq_event_note_frame);
    handler_open(ctx);
    u32 r = ctx->r[s2];
    u32 c = channel_of(ctx);
    u32 key = ctx->r[a2] & 0xff, velocity = ctx->r[a3] & 0xff;
    set(ctx, a0, sequence_id(ctx->r[s0], ctx->r[s1]));
    set(ctx, a1, lb(ctx, r + rec::bank));
    set(ctx, a2, lbu(ctx, r + rec::program + c));
    set(ctx, a3, key);
    u32 pan = lbu(ctx, r + rec::pan + c);
    charge(ctx, 16);
    if (velocity == 0) {
        charge(ctx, 1);
        CALL(seq_note_off, CHOSEN(0x8008ce70));
    } else if ((lhu(ctx, r + rec::mute) >> c) & 1) {
        charge(ctx, 5);
    } else {
        sw(ctx, ctx->r[sp] + 16, velocity);
        sw(ctx, ctx->r[sp] + 20, pan);
        charge(ctx, 8);
        CALL(seq_note_on, CHOSEN(0x8008cebc));
    }
    epilogue(ctx, seq_event_note_frame);
    charge(ctx, 5);
}

// a2 = program: the channel's program; delta time.
FRAME_CHOSEN(seq_event_program, 40, ra, 32, s2, 28, s1, 24, s0, 20);

void seq_event_program(CpuContext* ctx) {
    prologue(ctx, seq_event_program_frame);
    handler_open(ctx);
    sb(ctx, ctx->r[s2] + rec::program + channel_of(ctx), ctx->r[a2]);
    charge(ctx, 4);
    delta_time(ctx, CHOSEN_CALL(seq_delta_read, 0x8008cf2c));
    epilogue(ctx, seq_event_program_frame);
    charge(ctx, 5);
}

// The bend value (the event's second data byte) applied to the voices of the
// channel's program; delta time.
FRAME_CHOSEN(seq_event_pitch_bend, 40, ra, 32, s2, 28, s1, 24, s0, 20);

void seq_event_pitch_bend(CpuContext* ctx) {
    prologue(ctx, seq_event_pitch_bend_frame);
    handler_open(ctx);
    u32 r = ctx->r[s2];
    set(ctx, a3, next_byte(ctx, r));
    set(ctx, a0, sequence_id(ctx->r[s0], ctx->r[s1]));
    set(ctx, a1, lb(ctx, r + rec::bank));
    set(ctx, a2, lbu(ctx, r + rec::program + channel_of(ctx)));
    charge(ctx, 10);
    CALL(seq_pitch_bend_apply, CHOSEN(0x8008cb9c));
    delta_time(ctx, CHOSEN_CALL(seq_delta_read, 0x8008cbac));
    epilogue(ctx, seq_event_pitch_bend_frame);
    charge(ctx, 5);
}

// a2 = controller number; reads the value. Controller 0 sets the record's
// bank; 6, 7, 10, 11, 64, 91, 98-101 and 121 go to their words of the event
// table (a word of 0 does nothing) and leave the delta time to the handler;
// others only read the delta time.
FRAME_CHOSEN(seq_event_control, 40, ra, 32, s2, 28, s1, 24, s0, 20);

void seq_event_control(CpuContext* ctx) {
    prologue(ctx, seq_event_control_frame);
    handler_open(ctx);
    u32 number = ctx->r[a2] & 0xff;
    u32 value = next_byte(ctx, ctx->r[s2]);
    u32 word = 0;
    switch (number) {
    case 6: word = slot::data_entry; break;
    case 7: word = slot::volume; break;
    case 10: word = slot::pan; break;
    case 11: word = slot::expression; break;
    case 64: word = slot::damper; break;
    case 91: word = slot::effects; break;
    case 98: word = slot::nrpn_low; break;
    case 99: word = slot::nrpn_high; break;
    case 100: word = slot::rpn_low; break;
    case 101: word = slot::rpn_high; break;
    case 121: word = slot::reset; break;
    default: break;
    }
    charge(ctx, 12);
    if (number == 0) {
        sb(ctx, ctx->r[s2] + rec::bank, value);
        charge(ctx, 2);
        delta_time(ctx, CHOSEN_CALL(seq_delta_read, 0x8008ccb0));
    } else if (word != 0) {
        u32 target = lw(ctx, event_table + word);
        move(ctx, a0, s0);
        move(ctx, a1, s1);
        // At the reset word a2 still holds the controller number.
        set(ctx, a2, number == 121 ? number : value);
        charge(ctx, 6);
        call_reg(ctx, target, CHOSEN(0x8008cd40));
    } else {
        charge(ctx, 2);
        delta_time(ctx, CHOSEN_CALL(seq_delta_read, 0x8008cdc8));
    }
    epilogue(ctx, seq_event_control_frame);
    charge(ctx, 5);
}

// a2 = value: the voices of the channel's program re-levelled with the new
// volume and the channel's pan, then the channel's volume stored; delta time.
FRAME_CHOSEN(seq_control_volume, 40, ra, 32, s2, 28, s1, 24, s0, 20);

void seq_control_volume(CpuContext* ctx) {
    prologue(ctx, seq_control_volume_frame);
    handler_open(ctx);
    u32 r = ctx->r[s2];
    u32 c = channel_of(ctx);
    u32 value = ctx->r[a2] & 0xff;
    sw(ctx, ctx->r[sp] + 16, lbu(ctx, r + rec::pan + c));
    sw(ctx, ctx->r[sp] + 36, value);
    set(ctx, a0, sequence_id(ctx->r[s0], ctx->r[s1]));
    set(ctx, a1, lb(ctx, r + rec::bank));
    set(ctx, a2, lbu(ctx, r + rec::program + c));
    set(ctx, a3, value);
    charge(ctx, 18);
    CALL(seq_program_volume_apply, CHOSEN(0x8008c950));
    sh(ctx, ctx->r[s2] + rec::channel_volume + 2 * channel_of(ctx), lw(ctx, ctx->r[sp] + 36));
    charge(ctx, 6);
    delta_time(ctx, CHOSEN_CALL(seq_delta_read, 0x8008c97c));
    epilogue(ctx, seq_control_volume_frame);
    charge(ctx, 5);
}

// a2 = value: the voices of the channel's program re-levelled with the
// channel's volume and the new pan, then the channel's pan stored; delta time.
FRAME_CHOSEN(seq_control_pan, 40, ra, 32, s2, 28, s1, 24, s0, 20);

void seq_control_pan(CpuContext* ctx) {
    prologue(ctx, seq_control_pan_frame);
    handler_open(ctx);
    u32 r = ctx->r[s2];
    u32 c = channel_of(ctx);
    u32 value = ctx->r[a2];
    sw(ctx, ctx->r[sp] + 16, value);
    sw(ctx, ctx->r[sp] + 36, value);
    set(ctx, a0, sequence_id(ctx->r[s0], ctx->r[s1]));
    set(ctx, a1, lb(ctx, r + rec::bank));
    set(ctx, a2, lbu(ctx, r + rec::program + c));
    set(ctx, a3, lhu(ctx, r + rec::channel_volume + 2 * c));
    charge(ctx, 18);
    CALL(seq_program_volume_apply, CHOSEN(0x8008ca20));
    sb(ctx, ctx->r[s2] + rec::pan + channel_of(ctx), lw(ctx, ctx->r[sp] + 36));
    charge(ctx, 6);
    delta_time(ctx, CHOSEN_CALL(seq_delta_read, 0x8008ca4c));
    epilogue(ctx, seq_control_pan_frame);
    charge(ctx, 5);
}

// a2 = value: the damper value 2 above 63, else 0; delta time.
FRAME_CHOSEN(seq_control_damper, 40, ra, 32, s2, 28, s1, 24, s0, 20);

void seq_control_damper(CpuContext* ctx) {
    prologue(ctx, seq_control_damper_frame);
    handler_open(ctx);
    charge(ctx, 3);
    if ((ctx->r[a2] & 0xff) > 63) CALL(seq_damper_on, CHOSEN(0x8008cac8));
    else CALL(seq_damper_off, CHOSEN(0x8008cad8));
    delta_time(ctx, CHOSEN_CALL(seq_delta_read, 0x8008cafc));
    epilogue(ctx, seq_control_damper_frame);
    charge(ctx, 5);
}

// a0 = sequence id, a1 = bank, a2 = program, a3 = bend value: every voice
// of that note is bent. v0 = the voices bent.
FRAME_CHOSEN(seq_pitch_bend_apply, 48, ra, 40, s4, 36, s3, 32, s2, 28, s1, 24, s0, 20);

void seq_pitch_bend_apply(CpuContext* ctx) {
    prologue(ctx, seq_pitch_bend_apply_frame);
    set(ctx, s1, sext16(ctx->r[a0]));
    set(ctx, s2, sext16(ctx->r[a1]));
    set(ctx, s3, sext16(ctx->r[a2]));
    set(ctx, s4, ctx->r[a3] & 0xffff);
    move(ctx, a0, s2);
    move(ctx, a1, s3);
    charge(ctx, 14);
    CALL(seq_bank_program_select, CHOSEN(0x80092790));
    sh(ctx, note::owner, ctx->r[s1]);
    sw(ctx, ctx->r[sp] + 44, 0);  // the count, kept in the frame
    set(ctx, s0, 0);
    charge(ctx, 5);
    while (slt(ctx->r[s0], lb(ctx, voice_count))) {
        move(ctx, a0, s0);
        move(ctx, a1, s1);
        move(ctx, a2, s2);
        move(ctx, a3, s3);
        sw(ctx, ctx->r[sp] + 16, ctx->r[s4]);
        charge(ctx, 8);
        CALL(seq_voice_bend, CHOSEN(0x800927e0));
        sw(ctx, ctx->r[sp] + 44, lw(ctx, ctx->r[sp] + 44) + sext16(ctx->r[v0]));
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 6);
        loop_edge(ctx);
    }
    set(ctx, v0, sext16(lw(ctx, ctx->r[sp] + 44)));
    epilogue(ctx, seq_pitch_bend_apply_frame);
    charge(ctx, 10);
}
