#include "game/sound/sound_bank.h"

#include "game/engine/cd_file.h"
#include "game/engine/heap.h"
#include "game/sound/seq_words.h"
#include "game/spu_lib1/spu_bank.h"
#include "runtime/log.h"

using namespace kit;
using namespace seq;

namespace {

constexpr u32 minus_one = 0xffffffffu;
constexpr u32 name_buffer = 16;     // sound_bank_load's 24-byte buffer in its frame
constexpr u32 longest_name = 19;    // with ".VAB" and the NUL, 24 bytes
constexpr u32 block_slack = 64;
constexpr u32 heap_pool = 1;

}  // namespace

// a0 = base name: the file of that name with ".VAB" becomes the level bank
// (its id and header block in the level slot). A name over 19 characters
// does not fit the buffer: the slot's id becomes -1 and nothing is read.
FRAME_CHOSEN(sound_bank_load, 48, ra, 40);

void sound_bank_load(CpuContext* ctx) {
    prologue(ctx, sound_bank_load_frame);
    u32 buffer = ctx->r[sp] + name_buffer;
    u32 length = 0;
    while (length <= longest_name && lbu(ctx, ctx->r[a0] + length) != 0) length++;
    charge(ctx, 3 + 4 * length);
    if (length > longest_name) {
        log_line(log_spu, "sound bank name at %08X is longer than %u characters; the bank is not loaded",
                 ctx->r[a0], longest_name);
        sw(ctx, level_bank_id, minus_one);
        epilogue(ctx, sound_bank_load_frame);
        charge(ctx, 4);
        return;
    }
    for (u32 i = 0; i < length; i++) sb(ctx, buffer + i, lbu(ctx, ctx->r[a0] + i));
    const char suffix[] = ".VAB";
    for (u32 i = 0; i < sizeof suffix; i++) sb(ctx, buffer + length + i, u8(suffix[i]));
    set(ctx, a0, buffer);
    set(ctx, a1, level_bank_block);
    charge(ctx, 2 * length + 12);
    CALL(sound_bank_file_load, CHOSEN(0x80069b70));
    sw(ctx, level_bank_id, ctx->r[v0]);
    epilogue(ctx, sound_bank_load_frame);
    charge(ctx, 4);
}

// The level bank closed and its slot emptied; an empty slot (negative id)
// is left as it is.
FRAME_CHOSEN(sound_bank_release, 24, ra, 16);

void sound_bank_release(CpuContext* ctx) {
    prologue(ctx, sound_bank_release_frame);
    set(ctx, a0, lw(ctx, level_bank_id));
    charge(ctx, 5);
    if (slt(ctx->r[a0], 0)) {
        epilogue(ctx, sound_bank_release_frame);
        charge(ctx, 3);
        return;
    }
    set(ctx, a1, lw(ctx, level_bank_block));
    charge(ctx, 2);
    CALL(sound_bank_close, CHOSEN(0x80069bac));
    sw(ctx, level_bank_id, minus_one);
    sw(ctx, level_bank_block, 0);
    epilogue(ctx, sound_bank_release_frame);
    charge(ctx, 6);
}

// a0 = bank id (signed low halfword), a1 = its header block: the bank
// closed in the sound chip library, the block freed.
FRAME_CHOSEN(sound_bank_close, 24, ra, 20, s0, 16);

void sound_bank_close(CpuContext* ctx) {
    prologue(ctx, sound_bank_close_frame);
    move(ctx, s0, a1);
    set(ctx, a0, sext16(ctx->r[a0]));
    charge(ctx, 6);
    CALL(spu_bank_close, CHOSEN(0x80069d10));
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(heap_free, CHOSEN(0x80069d18));
    epilogue(ctx, sound_bank_close_frame);
    charge(ctx, 4);
}

// a0 = file name, a1 = address of the word that receives the header block:
// the file read into a heap block, its size field set to the header and the
// sample data rounded up to 64 bytes, the header opened, the samples sent
// to sound memory and the block shrunk to the header. v0 = the bank id, or
// a negative value when the bank is refused: a missing file (size 0), a
// file shorter than its header, or a header the library refuses; then no
// block is kept (the word receives 0).
FRAME_CHOSEN(sound_bank_file_load, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

void sound_bank_file_load(CpuContext* ctx) {
    prologue(ctx, sound_bank_file_load_frame);
    move(ctx, s0, a1);
    set(ctx, s3, ctx->r[a0]);
    charge(ctx, 8);
    CALL(cd_file_find, CHOSEN(0x80069d4c));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        log_line(log_spu, "sound bank file at %08X: not on the disc; the bank is not loaded", ctx->r[s3]);
        sw(ctx, ctx->r[s0], 0);
        set(ctx, v0, minus_one);
        epilogue(ctx, sound_bank_file_load_frame);
        charge(ctx, 8);
        return;
    }
    move(ctx, s2, v0);
    set(ctx, a0, ctx->r[v0] + block_slack);
    set(ctx, a1, heap_pool);
    set(ctx, a2, 1);
    charge(ctx, 4);
    CALL(heap_alloc, CHOSEN(0x80069d60));
    move(ctx, s1, v0);
    move(ctx, a0, v0);
    charge(ctx, 2);
    CALL(cd_file_read, CHOSEN(0x80069d6c));
    CALL(cd_file_wait, CHOSEN(0x80069d74));
    u32 header = bank_header::attribute_bytes(lhu(ctx, ctx->r[s1] + bank_header::program_count));
    charge(ctx, 6);
    if (header > ctx->r[s2]) {
        log_line(log_spu, "sound bank file at %08X: %u bytes hold no header of %u bytes; the bank is not loaded",
                 ctx->r[s3], ctx->r[s2], header);
        set(ctx, v0, minus_one);
    } else {
        u32 size_field = ctx->r[s1] + bank_header::total_size;
        sw(ctx, size_field, ((lw(ctx, size_field) - header + 63) & ~63u) + header);
        set(ctx, s3, header);
        move(ctx, a0, s1);
        set(ctx, a1, minus_one);
        charge(ctx, 10);
        CALL(spu_bank_open, CHOSEN(0x80069da0));
        set(ctx, s2, sext16(ctx->r[v0]));
        charge(ctx, 3);
        if (slt(ctx->r[s2], 0) == 0) {
            set(ctx, a0, ctx->r[s1] + ctx->r[s3]);
            move(ctx, a1, s2);
            charge(ctx, 2);
            CALL(spu_bank_transfer, CHOSEN(0x80069db0));
            set(ctx, a0, 1);
            charge(ctx, 1);
            CALL(spu_bank_transfer_wait, CHOSEN(0x80069db8));
            move(ctx, a0, s1);
            move(ctx, a1, s3);
            charge(ctx, 2);
            CALL(heap_shrink, CHOSEN(0x80069dc4));
            sw(ctx, ctx->r[s0], ctx->r[s1]);
            move(ctx, v0, s2);
            epilogue(ctx, sound_bank_file_load_frame);
            charge(ctx, 10);
            return;
        }
        log_line(log_spu, "sound bank header at %08X refused (id %d); the bank is not loaded", ctx->r[s1],
                 s32(ctx->r[s2]));
        move(ctx, v0, s2);
    }
    // A refused bank keeps no block.
    move(ctx, s2, v0);
    move(ctx, a0, s1);
    charge(ctx, 2);
    CALL(heap_free, CHOSEN(0x80069dd8));
    sw(ctx, ctx->r[s0], 0);
    move(ctx, v0, s2);
    epilogue(ctx, sound_bank_file_load_frame);
    charge(ctx, 8);
}
