#include "game/engine/cd_file.h"
#include "game/engine/heap.h"
#include "game/sound/music_load.h"
#include "game/sound/seq_open.h"
#include "game/sound/seq_playback.h"
#include "game/sound/seq_words.h"
#include "game/sound/sound_bank.h"
#include "game/sound/sound_system.h"
#include "runtime/log.h"

using namespace kit;
using namespace seq;

namespace {

constexpr u32 minus_one = 0xffffffffu;
constexpr u32 name_buffer = 16;   // the 24-byte buffer in music_load's frame
constexpr u32 longest_name = 19;  // with ".VAB" and the NUL, 24 bytes
constexpr u32 heap_pool = 1;

}  // namespace

// a0 = base name: the piece's bank (".VAB") loaded into the music slot and
// its sequence data (".SEQ") read into a heap block and opened; the handle,
// or -1, in music_handle. Neither flag changes. A name over 19 characters
// does not fit the buffer and a sequence file missing from the disc is not
// read: the handle is -1. A piece still loaded is not released.
FRAME_CHOSEN(music_load, 48, ra, 44, s0, 40);

void music_load(CpuContext* ctx) {
    prologue(ctx, music_load_frame);
    u32 buffer = ctx->r[sp] + name_buffer;
    u32 length = 0;
    while (length <= longest_name && lbu(ctx, ctx->r[a0] + length) != 0) length++;
    charge(ctx, 3 + 4 * length);
    if (length > longest_name) {
        log_line(log_spu, "music name at %08X is longer than %u characters; the music is not loaded", ctx->r[a0],
                 longest_name);
        sw(ctx, music_handle, minus_one);
        epilogue(ctx, music_load_frame);
        charge(ctx, 4);
        return;
    }
    for (u32 i = 0; i < length; i++) sb(ctx, buffer + i, lbu(ctx, ctx->r[a0] + i));
    const char bank_suffix[] = ".VAB";
    for (u32 i = 0; i < sizeof bank_suffix; i++) sb(ctx, buffer + length + i, u8(bank_suffix[i]));
    set(ctx, s0, length);
    set(ctx, a0, buffer);
    set(ctx, a1, music_bank_block);
    charge(ctx, 2 * length + 12);
    CALL(sound_bank_file_load, CHOSEN(0x80069c2c));
    sw(ctx, music_bank_id, ctx->r[v0]);
    buffer = ctx->r[sp] + name_buffer;
    length = ctx->r[s0];
    sb(ctx, buffer + length + 1, 'S');
    sb(ctx, buffer + length + 2, 'E');
    sb(ctx, buffer + length + 3, 'Q');
    set(ctx, a0, buffer);
    charge(ctx, 8);
    CALL(cd_file_find, CHOSEN(0x80069c54));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        log_line(log_spu, "music sequence file of %u characters: not on the disc; the music is not loaded",
                 length + 4);
        sw(ctx, music_handle, minus_one);
        epilogue(ctx, music_load_frame);
        charge(ctx, 5);
        return;
    }
    move(ctx, a0, v0);
    set(ctx, a1, heap_pool);
    set(ctx, a2, 1);
    charge(ctx, 3);
    CALL(heap_alloc, CHOSEN(0x80069c68));
    sw(ctx, music_data_block, ctx->r[v0]);
    move(ctx, a0, v0);
    charge(ctx, 3);
    CALL(cd_file_read, CHOSEN(0x80069c78));
    charge(ctx, 1);
    CALL(cd_file_wait, CHOSEN(0x80069c80));
    set(ctx, a0, lw(ctx, music_data_block));
    set(ctx, a1, sext16(lw(ctx, music_bank_id)));
    charge(ctx, 6);
    CALL(seq_open, CHOSEN(0x80069c98));
    sw(ctx, music_handle, sext16(ctx->r[v0]));
    epilogue(ctx, music_load_frame);
    charge(ctx, 6);
}

// The loaded piece let go: its sequence closed, its data block freed, its
// bank closed, each only when there is one.
FRAME_CHOSEN(music_release, 24, ra, 16);

void music_release(CpuContext* ctx) {
    prologue(ctx, music_release_frame);
    set(ctx, a0, sext16(lw(ctx, music_handle)));
    charge(ctx, 5);
    if (!slt(ctx->r[a0], 0)) {
        charge(ctx, 1);
        CALL(seq_close, CHOSEN(0x80069ab8));
        sw(ctx, music_handle, minus_one);
        charge(ctx, 2);
    }
    set(ctx, a0, lw(ctx, music_data_block));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        charge(ctx, 1);
        CALL(heap_free, CHOSEN(0x80069ad8));
        sw(ctx, music_data_block, 0);
        charge(ctx, 1);
    }
    set(ctx, a0, lw(ctx, music_bank_id));
    charge(ctx, 3);
    if (!slt(ctx->r[a0], 0)) {
        set(ctx, a1, lw(ctx, music_bank_block));
        charge(ctx, 2);
        CALL(sound_bank_close, CHOSEN(0x80069afc));
        sw(ctx, music_bank_id, minus_one);
        sw(ctx, music_bank_block, 0);
        charge(ctx, 3);
    }
    epilogue(ctx, music_release_frame);
    charge(ctx, 3);
}

// Music state: stopped (the next resume plays from the start).
void music_flags_reset(CpuContext* ctx) {
    sw(ctx, sound_paused, 0);
    sw(ctx, music_suspended, 0);
    sw(ctx, music_stopped, 1);
    charge(ctx, 6);
}

// The music halted where it is (the next resume continues it).
FRAME_CHOSEN(music_suspend, 24, ra, 16);

void music_suspend(CpuContext* ctx) {
    prologue(ctx, music_suspend_frame);
    set(ctx, a0, sext16(lw(ctx, music_handle)));
    charge(ctx, 5);
    if (lw(ctx, music_handle) != minus_one) {
        charge(ctx, 1);
        CALL(seq_pause, CHOSEN(0x8006a3dc));
    }
    sw(ctx, music_suspended, 1);
    sw(ctx, music_stopped, 0);
    epilogue(ctx, music_suspend_frame);
    charge(ctx, 5);
}

// The music stopped and rewound (the next resume plays it from its start).
FRAME_CHOSEN(music_stop_rewind, 24, ra, 16);

void music_stop_rewind(CpuContext* ctx) {
    prologue(ctx, music_stop_rewind_frame);
    set(ctx, a0, sext16(lw(ctx, music_handle)));
    charge(ctx, 5);
    if (lw(ctx, music_handle) != minus_one) {
        charge(ctx, 1);
        CALL(seq_stop, CHOSEN(0x8006a408));
    }
    sw(ctx, music_stopped, 1);
    sw(ctx, music_suspended, 0);
    epilogue(ctx, music_stop_rewind_frame);
    charge(ctx, 5);
}

// The music continued (after a suspend) or played from its start, endless
// (after a stop), then set to the music level on both sides; state playing.
FRAME_CHOSEN(music_resume, 24, ra, 20, s0, 16);

void music_resume(CpuContext* ctx) {
    prologue(ctx, music_resume_frame);
    set(ctx, s0, sext16(lw(ctx, music_handle)));
    charge(ctx, 5);
    if (lw(ctx, music_handle) != minus_one) {
        charge(ctx, 3);
        if (lw(ctx, music_suspended) != 0) {
            move(ctx, a0, s0);
            charge(ctx, 1);
            CALL(seq_replay, CHOSEN(0x8006a448));
        } else if (lw(ctx, music_stopped) != 0) {
            move(ctx, a0, s0);
            set(ctx, a1, 1);
            set(ctx, a2, 0);
            charge(ctx, 5);
            CALL(seq_play, CHOSEN(0x8006a464));
        }
        move(ctx, a0, s0);
        set(ctx, a1, lh(ctx, music_level));
        set(ctx, a2, ctx->r[a1]);
        charge(ctx, 4);
        CALL(seq_set_volume, CHOSEN(0x8006a478));
    }
    sw(ctx, music_suspended, 0);
    sw(ctx, music_stopped, 0);
    epilogue(ctx, music_resume_frame);
    charge(ctx, 6);
}
