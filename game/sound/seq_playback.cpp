#include "game/sound/seq_playback.h"

#include "game/sound/seq_record.h"
#include "game/sound/seq_voice_bend.h"
#include "game/sound/seq_volume.h"

using namespace kit;
using namespace seq;

namespace {

// A read-modify-write of a record's status word.
void status_clear(CpuContext* ctx, u32 r, u32 bits) {
    sw(ctx, r + rec::status, lw(ctx, r + rec::status) & ~bits);
    charge(ctx, 4);
}
void status_set(CpuContext* ctx, u32 r, u32 bits) {
    sw(ctx, r + rec::status, lw(ctx, r + rec::status) | bits);
    charge(ctx, 3);
}

}  // namespace

// a0 = handle: its first sub-sequence silenced, the handle's voices keyed
// off, the handle freed and each of its records reset (status 0, no chain,
// volume 127/127, no fade or tempo change).
FRAME_CHOSEN(seq_handle_release, 32, ra, 24, s1, 20, s0, 16);

void seq_handle_release(CpuContext* ctx) {
    prologue(ctx, seq_handle_release_frame);
    set(ctx, s0, sext16(ctx->r[a0]));
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    set(ctx, a2, 0);
    set(ctx, a3, 1);
    charge(ctx, 8);
    CALL(seq_volume_apply, CHOSEN(0x8008ddc8));
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(seq_voices_key_off, CHOSEN(0x8008ddd4));
    sw(ctx, open_mask, lw(ctx, open_mask) & ~(1u << (ctx->r[s0] & 31)));
    set(ctx, s1, 0);
    charge(ctx, 8);
    while (slt(ctx->r[s1], lh(ctx, sub_count))) {
        u32 r = record_at(ctx, ctx->r[s0], ctx->r[s1]);
        sw(ctx, r + rec::status, 0);
        sb(ctx, r + rec::chain_handle, rec::no_chain);
        sb(ctx, r + rec::chain_sub, 0);
        for (u32 f : {rec::fade_total, rec::fade_done, 0x4cu, rec::tempo_ticks}) sh(ctx, r + f, 0);
        for (u32 f : {rec::fade_length, rec::fade_ticks, 0xa4u, rec::tempo_left, rec::tempo_target}) sw(ctx, r + f, 0);
        sh(ctx, r + rec::volume_l, 127);
        sh(ctx, r + rec::volume_r, 127);
        set(ctx, s1, ctx->r[s1] + 1);
        charge(ctx, 26);
        loop_edge(ctx);
    }
    epilogue(ctx, seq_handle_release_frame);
    charge(ctx, 6);
}

namespace {

void close_body(CpuContext* ctx, const Frame& f, u32 ret) {
    prologue(ctx, f);
    set(ctx, a0, sext16(ctx->r[a0]));
    charge(ctx, 4);
    call(ctx, seq_handle_release_addr, seq_handle_release, ret);
    epilogue(ctx, f);
    charge(ctx, 4);
}

}  // namespace

// a0 = handle: closes it (the release above).
FRAME_CHOSEN(seq_close, 24, ra, 16);
FRAME_CHOSEN(seq_close_alt, 24, ra, 16);

void seq_close(CpuContext* ctx) { close_body(ctx, seq_close_frame, CHOSEN_CALL(seq_handle_release, 0x8008df30)); }
void seq_close_alt(CpuContext* ctx) {
    close_body(ctx, seq_close_alt_frame, CHOSEN_CALL(seq_handle_release, 0x8008df54));
}

// a0 = handle, a1 = sub-sequence: the volume pair saved, playing and resume
// cleared and pause pending set; the next tick keys the voices off.
FRAME_CHOSEN(seq_pause_record, 32, ra, 24, s1, 20, s0, 16);

void seq_pause_record(CpuContext* ctx) {
    prologue(ctx, seq_pause_record_frame);
    set(ctx, s0, record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    set(ctx, a0, sequence_id(sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    set(ctx, a1, ctx->r[s0] + rec::saved_l);
    set(ctx, a2, ctx->r[s0] + rec::saved_r);
    charge(ctx, 16);
    CALL(seq_volume_get, CHOSEN(0x8008e5d8));
    u32 r = ctx->r[s0];
    status_clear(ctx, r, status::playing);
    status_clear(ctx, r, status::resume_pending);
    status_set(ctx, r, status::pause_pending);
    epilogue(ctx, seq_pause_record_frame);
    charge(ctx, 5);
}

namespace {

// The sub-sequence 0 entry and the _sub entry of a worker: a0 = handle and,
// for the twin, a1 = sub-sequence.
void entry_body(CpuContext* ctx, const Frame& f, bool sub, u32 worker_addr, NativeFn worker, u32 ret) {
    prologue(ctx, f);
    set(ctx, a0, sext16(ctx->r[a0]));
    set(ctx, a1, sub ? sext16(ctx->r[a1]) : 0);
    charge(ctx, 6);
    call(ctx, worker_addr, worker, ret);
    epilogue(ctx, f);
    charge(ctx, 4);
}

}  // namespace

// a0 = handle (a1 = sub-sequence): pause.
FRAME_CHOSEN(seq_pause, 24, ra, 16);
FRAME_CHOSEN(seq_pause_sub, 24, ra, 16);

void seq_pause(CpuContext* ctx) {
    entry_body(ctx, seq_pause_frame, false, seq_pause_record_addr, seq_pause_record,
               CHOSEN_CALL(seq_pause_record, 0x8008e650));
}
void seq_pause_sub(CpuContext* ctx) {
    entry_body(ctx, seq_pause_sub_frame, true, seq_pause_record_addr, seq_pause_record,
               CHOSEN_CALL(seq_pause_record, 0x8008e67c));
}

// a0 = handle, a1 = mode, a2 = repeat count (0 = endless): sub-sequence 0
// played (see seq_play_record).
FRAME_CHOSEN(seq_play, 24, ra, 16);

void seq_play(CpuContext* ctx) {
    prologue(ctx, seq_play_frame);
    set(ctx, a3, sext16(ctx->r[a2]));
    set(ctx, a2, sext8(ctx->r[a1]));
    set(ctx, a0, sext16(ctx->r[a0]));
    set(ctx, a1, 0);
    charge(ctx, 10);
    CALL(seq_play_record, CHOSEN(0x8008e6b4));
    epilogue(ctx, seq_play_frame);
    charge(ctx, 4);
}

// a0 = handle, a1 = sub-sequence, a2 = mode, a3 = repeat count.
FRAME_CHOSEN(seq_play_sub, 24, ra, 16);

void seq_play_sub(CpuContext* ctx) {
    prologue(ctx, seq_play_sub_frame);
    set(ctx, a3, sext16(ctx->r[a3]));
    set(ctx, a2, sext8(ctx->r[a2]));
    set(ctx, a0, sext16(ctx->r[a0]));
    set(ctx, a1, sext16(ctx->r[a1]));
    charge(ctx, 12);
    CALL(seq_play_record, CHOSEN(0x8008e6fc));
    epilogue(ctx, seq_play_sub_frame);
    charge(ctx, 4);
}

// a0 = handle, a1 = sub-sequence: continues after a pause (playing and
// resume pending), unless a stop is pending, the sequence has finished or
// replay is refused.
void seq_replay_record(CpuContext* ctx) {
    u32 r = record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1]));
    u32 w = lw(ctx, r + rec::status);
    charge(ctx, 14);
    if (w & (status::stop_pending | status::finished)) {
        charge(ctx, 2);
        return;
    }
    charge(ctx, 3);
    if (w & status::replay_refused) {
        charge(ctx, 2);
        return;
    }
    sw(ctx, r + rec::status,
       w & ~(status::pause_pending | status::stop_pending | status::replay_refused | status::finished));
    status_set(ctx, r, status::resume_pending);
    status_set(ctx, r, status::playing);
    charge(ctx, 6);
}

// a0 = handle (a1 = sub-sequence): replay.
FRAME_CHOSEN(seq_replay, 24, ra, 16);
FRAME_CHOSEN(seq_replay_sub, 24, ra, 16);

void seq_replay(CpuContext* ctx) {
    entry_body(ctx, seq_replay_frame, false, seq_replay_record_addr, seq_replay_record,
               CHOSEN_CALL(seq_replay_record, 0x8008e7e0));
}
void seq_replay_sub(CpuContext* ctx) {
    entry_body(ctx, seq_replay_sub_frame, true, seq_replay_record_addr, seq_replay_record,
               CHOSEN_CALL(seq_replay_record, 0x8008e80c));
}

// a0 = handle, a1 = sub-sequence, a2 = mode, a3 = repeat count: the read
// position back at the first event, finished and stop pending cleared, the
// repeat count stored; mode 1 plays (volume pair applied to the voices),
// mode 0 only sets pause pending, any other mode nothing more.
FRAME_CHOSEN(seq_play_record, 32, ra, 24, s1, 20, s0, 16);

void seq_play_record(CpuContext* ctx) {
    prologue(ctx, seq_play_record_frame);
    set(ctx, s1, sequence_id(sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    set(ctx, s0, record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    u32 r = ctx->r[s0];
    u32 mode = sext8(ctx->r[a2]);
    u32 start = lw(ctx, r + rec::start);
    sw(ctx, r + rec::read, start);
    sw(ctx, r + rec::pass_start, start);
    sw(ctx, r + rec::loop_start, start);
    charge(ctx, 22);
    status_clear(ctx, r, status::finished);
    status_clear(ctx, r, status::stop_pending);
    sb(ctx, r + rec::repeat, ctx->r[a3]);
    charge(ctx, 3);
    if (mode == 1) {
        status_set(ctx, r, status::playing);
        sb(ctx, r + rec::play_state, 1);
        sb(ctx, r + rec::passes, 0);
        move(ctx, a0, s1);
        set(ctx, a1, lhu(ctx, r + rec::volume_l));
        set(ctx, a2, lhu(ctx, r + rec::volume_r));
        set(ctx, a3, 1);
        charge(ctx, 9);
        CALL(seq_volume_apply, CHOSEN(0x8008e8fc));
    } else if (mode == 0) {
        status_set(ctx, r, status::pause_pending);
        charge(ctx, 2);
    }
    epilogue(ctx, seq_play_record_frame);
    charge(ctx, 5);
}

// a0 = handle, a1 = sub-sequence: halts the sequence and rewinds it to its
// start with the header's tempo, the open-time step and the channels' start
// values, keying its voices off; stop stays pending for the next tick, which
// rewinds once more and clears the status word. The damper is released for
// the whole library.
FRAME_CHOSEN(seq_stop_record, 32, ra, 24, s1, 20, s0, 16);

void seq_stop_record(CpuContext* ctx) {
    prologue(ctx, seq_stop_record_frame);
    set(ctx, s1, sequence_id(sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    set(ctx, s0, record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    u32 r = ctx->r[s0];
    charge(ctx, 16);
    status_clear(ctx, r, status::playing);
    status_clear(ctx, r, status::pause_pending);
    status_clear(ctx, r, status::resume_pending);
    status_clear(ctx, r, status::loop_section);
    status_set(ctx, r, status::stop_pending);
    move(ctx, a0, s1);
    charge(ctx, 1);
    CALL(seq_voices_key_off, CHOSEN(0x8008ef20));
    r = ctx->r[s0];
    sh(ctx, damper, 0);
    sb(ctx, r + rec::play_state, 0);
    sw(ctx, r + rec::elapsed, 0);
    for (u32 b = rec::cleared_15; b <= 0x1f; b++) sb(ctx, r + b, 0);
    sb(ctx, r + rec::passes, 0);
    sw(ctx, r + rec::next_time, lw(ctx, r + rec::first_time));
    sw(ctx, r + rec::tempo, lw(ctx, r + rec::header_tempo));
    sh(ctx, r + rec::step, lhu(ctx, r + rec::open_step));
    u32 start = lw(ctx, r + rec::start);
    sw(ctx, r + rec::read, start);
    sw(ctx, r + rec::pass_start, start);
    charge(ctx, 30);
    for (u32 c = 0; c < 16; c++) {
        sb(ctx, r + rec::program + c, c);
        sb(ctx, r + rec::pan + c, 64);
        sh(ctx, r + rec::channel_volume + 2 * c, 127);
        charge(ctx, 8);
        if (c < 15) loop_edge(ctx);
    }
    sh(ctx, r + rec::saved_l, 127);
    sh(ctx, r + rec::saved_r, 127);
    epilogue(ctx, seq_stop_record_frame);
    charge(ctx, 7);
}

// a0 = handle (a1 = sub-sequence): stop.
FRAME_CHOSEN(seq_stop, 24, ra, 16);
FRAME_CHOSEN(seq_stop_sub, 24, ra, 16);

void seq_stop(CpuContext* ctx) {
    entry_body(ctx, seq_stop_frame, false, seq_stop_record_addr, seq_stop_record,
               CHOSEN_CALL(seq_stop_record, 0x8008f014));
}
void seq_stop_sub(CpuContext* ctx) {
    entry_body(ctx, seq_stop_sub_frame, true, seq_stop_record_addr, seq_stop_record,
               CHOSEN_CALL(seq_stop_record, 0x8008f04c));
}

namespace {

// The volume pair of (handle, sub-sequence) set: applied to the voices when
// the sequence is playing and nothing else is pending, else only stored.
void volume_body(CpuContext* ctx, const Frame& f, u32 h, u32 s, u32 left, u32 right, u32 ret) {
    prologue(ctx, f);
    u32 r = record_at(ctx, h, s);
    charge(ctx, 14);
    if (lw(ctx, r + rec::status) == status::playing) {
        set(ctx, a0, sequence_id(h, s));
        set(ctx, a1, left);
        set(ctx, a2, right);
        set(ctx, a3, 1);
        charge(ctx, 6);
        call(ctx, seq_volume_apply_addr, seq_volume_apply, ret);
    } else {
        sh(ctx, r + rec::volume_l, left);
        sh(ctx, r + rec::volume_r, right);
        charge(ctx, 4);
    }
    epilogue(ctx, f);
    charge(ctx, 4);
}

}  // namespace

// a0 = handle, a1 = sub-sequence, a2 = left, a3 = right.
FRAME_CHOSEN(seq_set_volume_sub, 24, ra, 16);
FRAME_CHOSEN(seq_set_volume_sub_alt, 24, ra, 16);

void seq_set_volume_sub(CpuContext* ctx) {
    volume_body(ctx, seq_set_volume_sub_frame, sext16(ctx->r[a0]), sext16(ctx->r[a1]), ctx->r[a2], ctx->r[a3],
                CHOSEN_CALL(seq_volume_apply, 0x8008f540));
}
void seq_set_volume_sub_alt(CpuContext* ctx) {
    volume_body(ctx, seq_set_volume_sub_alt_frame, sext16(ctx->r[a0]), sext16(ctx->r[a1]), ctx->r[a2],
                ctx->r[a3], CHOSEN_CALL(seq_volume_apply, 0x8008f638));
}

// a0 = handle, a1 = left, a2 = right: sub-sequence 0's volume pair.
FRAME_CHOSEN(seq_set_volume, 24, ra, 16);

void seq_set_volume(CpuContext* ctx) {
    volume_body(ctx, seq_set_volume_frame, sext16(ctx->r[a0]), 0, ctx->r[a1] & 0xffff, ctx->r[a2] & 0xffff,
                CHOSEN_CALL(seq_volume_apply, 0x8008f5b0));
}

// a0 = handle, a1 = sub-sequence, a2 and a3 = addresses of two halfwords:
// the volume pair read into them; v0 = the sequence id.
FRAME_CHOSEN(seq_get_volume_sub, 24, ra, 20, s0, 16);

void seq_get_volume_sub(CpuContext* ctx) {
    prologue(ctx, seq_get_volume_sub_frame);
    set(ctx, s0, sequence_id(sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    move(ctx, a0, s0);
    move(ctx, a1, a2);
    move(ctx, a2, a3);
    charge(ctx, 9);
    CALL(seq_volume_get, CHOSEN(0x8008f684));
    move(ctx, v0, s0);
    charge(ctx, 1);
    epilogue(ctx, seq_get_volume_sub_frame);
    charge(ctx, 4);
}
