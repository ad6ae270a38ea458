#include "game/spu_lib1/spu_bank.h"

#include "game/spu_lib1/spu_lib_words.h"
#include "game/spu_lib1/spu_ram_alloc.h"
#include "game/spu_lib1/spu_transfer_flag.h"
#include "runtime/log.h"

using namespace kit;
using namespace spulib;

namespace {

constexpr u32 sram_end = 0x80000;
constexpr u32 size_table_entries = 256;

u32 state_of(CpuContext* ctx, u32 slot) { return lbu(ctx, spu_bank_state + slot); }
void count_add(CpuContext* ctx, u32 n) { sh(ctx, spu_bank_count, lhu(ctx, spu_bank_count) + n); }

}  // namespace

// a0 = slot (bits 4-15 must be clear): a transferred bank's sound RAM is
// freed and the slot becomes free. Other slots are left alone.
FRAME_CHOSEN(spu_bank_close, 24, ra, 20, s0, 16);

void spu_bank_close(CpuContext* ctx) {
    prologue(ctx, spu_bank_close_frame);
    charge(ctx, 5);
    if (ctx->r[a0] & 0xFFF0) {
        epilogue(ctx, spu_bank_close_frame);
        charge(ctx, 3);
        return;
    }
    set(ctx, s0, sext16(ctx->r[a0]));
    charge(ctx, 6);
    if (state_of(ctx, ctx->r[s0]) == bank_transferred) {
        set(ctx, a0, lw(ctx, spu_bank_sram_addr + 4 * ctx->r[s0]));
        charge(ctx, 4);
        CALL(spu_ram_free, CHOSEN(0x80093724));
        sb(ctx, spu_bank_state + ctx->r[s0], bank_free);
        count_add(ctx, 0xFFFFFFFFu);
        charge(ctx, 8);
    }
    epilogue(ctx, spu_bank_close_frame);
    charge(ctx, 3);
}

// a0 = image, a1 = slot (-1: the first free one): samples placed by the
// sound-RAM allocator. Returns the slot or -1, as a signed halfword.
FRAME_CHOSEN(spu_bank_open, 24, ra, 16);

void spu_bank_open(CpuContext* ctx) {
    prologue(ctx, spu_bank_open_frame);
    set(ctx, a1, sext16(ctx->r[a1]));
    set(ctx, a2, spu_bank_place_alloc_addr);
    set(ctx, a3, 0);
    charge(ctx, 7);
    CALL(spu_bank_header_open, CHOSEN(0x8009377c));
    set(ctx, v0, sext16(ctx->r[v0]));
    epilogue(ctx, spu_bank_open_frame);
    charge(ctx, 5);
}

// The allocator's placement: a0 = data size, a2 = slot. On failure it undoes
// the open's reservation itself.
FRAME_CHOSEN(spu_bank_place_alloc, 24, ra, 20, s0, 16);

void spu_bank_place_alloc(CpuContext* ctx) {
    prologue(ctx, spu_bank_place_alloc_frame);
    move(ctx, s0, a2);
    charge(ctx, 4);
    CALL(spu_ram_alloc, CHOSEN(0x800937a8));
    charge(ctx, 3);
    if (ctx->r[v0] == 0xFFFFFFFFu) {
        sb(ctx, spu_bank_state + sext16(ctx->r[s0]), bank_free);
        set(ctx, a0, 0);
        charge(ctx, 6);
        CALL(spu_transfer_pending_set, CHOSEN(0x800937d0));
        count_add(ctx, 0xFFFFFFFFu);
        set(ctx, v0, 0xFFFFFFFFu);
        charge(ctx, 6);
    }
    epilogue(ctx, spu_bank_place_alloc_frame);
    charge(ctx, 4);
}

// a0 = image, a1 = slot, a2 = the samples' sound-RAM byte address. The
// executable holds this code twice, at both entries.
FRAME_CHOSEN(spu_bank_open_at, 24, ra, 16);

void spu_bank_open_at(CpuContext* ctx) {
    prologue(ctx, spu_bank_open_at_frame);
    move(ctx, a3, a2);
    set(ctx, a1, sext16(ctx->r[a1]));
    set(ctx, a2, spu_bank_place_fixed_addr);
    charge(ctx, 7);
    CALL(spu_bank_header_open, CHOSEN(0x8009381c));
    set(ctx, v0, sext16(ctx->r[v0]));
    epilogue(ctx, spu_bank_open_at_frame);
    charge(ctx, 5);
}

// The fixed placement: returns a1.
void spu_bank_place_fixed(CpuContext* ctx) {
    move(ctx, v0, a1);
    charge(ctx, 2);
}

// a0 = image, a1 = slot (-1 to 15), a2 = the placement routine, a3 = its
// argument. The open takes the transfer flag and keeps it on success; every
// failure after the slot's reservation gives the slot, the count and the flag
// back. Returns the slot, the bank waiting for its transfer, or -1.
FRAME_CHOSEN(spu_bank_header_open, 1080, ra, 1072, s7, 1068, s6, 1064, s5, 1060, s4, 1056, s3, 1052, s2, 1048,
             s1, 1044, s0, 1040);

void spu_bank_header_open(CpuContext* ctx) {
    const Frame& f = spu_bank_header_open_frame;
    prologue(ctx, f);
    u32 sizes = ctx->r[sp] + 16;  // the 256 sample sizes in bytes
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 14);
    CALL(spu_transfer_pending, CHOSEN(0x800938a0));
    charge(ctx, 3);
    if (ctx->r[v0] == 1) {
        set(ctx, v0, 0xFFFFFFFFu);
        epilogue(ctx, f);
        charge(ctx, 12);
        return;
    }
    set(ctx, a0, 1);
    charge(ctx, 1);
    CALL(spu_transfer_pending_set, CHOSEN(0x800938ac));
    auto refuse = [&] {
        set(ctx, a0, 0);
        charge(ctx, 2);
        CALL(spu_transfer_pending_set, CHOSEN(0x80093920));
        set(ctx, v0, 0xFFFFFFFFu);
        epilogue(ctx, f);
        charge(ctx, 12);
    };
    auto fail = [&] {
        sb(ctx, spu_bank_state + ctx->r[s1], bank_free);
        set(ctx, a0, 0);
        charge(ctx, 4);
        CALL(spu_transfer_pending_set, CHOSEN(0x80093c28));
        count_add(ctx, 0xFFFFFFFFu);
        set(ctx, v0, 0xFFFFFFFFu);
        epilogue(ctx, f);
        charge(ctx, 17);
    };
    charge(ctx, 6);
    if (slt(15, ctx->r[s1]) || slt(ctx->r[s1], 0xFFFFFFFFu)) return refuse();
    if (ctx->r[s1] == 0xFFFFFFFFu) {
        set(ctx, v1, 0);
        charge(ctx, 2);
        for (;;) {
            charge(ctx, 5);
            if (state_of(ctx, ctx->r[v1]) == bank_free) break;
            set(ctx, v1, ctx->r[v1] + 1);
            charge(ctx, 2);
            if (!slt(ctx->r[v1], bank_slots)) return refuse();
            loop_edge(ctx);
        }
        move(ctx, s1, v1);
    } else {
        charge(ctx, 4);
        if (state_of(ctx, ctx->r[s1]) != bank_free) return refuse();
    }
    sb(ctx, spu_bank_state + ctx->r[s1], bank_reserved);
    count_add(ctx, 1);
    sw(ctx, spu_bank_headers + 4 * ctx->r[s1], ctx->r[s0]);
    u32 magic = lw(ctx, ctx->r[s0] + bank_image::magic);
    charge(ctx, 16);
    if (srl(magic, 8) != bank_image::magic_id) return fail();
    set(ctx, s4, 64);
    charge(ctx, 6);
    if ((magic & 0xFF) == bank_image::letter_wide && !slt(lw(ctx, ctx->r[s0] + bank_image::version), 5)) {
        set(ctx, s4, 128);
        charge(ctx, 4);
    }
    sh(ctx, spu_bank_capacity, ctx->r[s4]);
    u32 program_count = lhu(ctx, ctx->r[s0] + bank_image::program_count);
    charge(ctx, 5);
    if (ctx->r[s4] < program_count) return fail();
    u32 programs = ctx->r[s0] + bank_image::programs;
    sw(ctx, spu_bank_programs + 4 * ctx->r[s1], programs);
    // Every record up to the capacity gets the number of records before it
    // that have tones: the index of its block of 16 tone records.
    set(ctx, v1, 0);
    set(ctx, v0, 0);
    charge(ctx, 7);
    for (;;) {
        u32 record = programs + bank_program::bytes * ctx->r[v0];
        sw(ctx, record + bank_program::tone_block, ctx->r[v1]);
        if (lbu(ctx, record + bank_program::tone_count) != 0) set(ctx, v1, ctx->r[v1] + 1);
        set(ctx, v0, ctx->r[v0] + 1);
        charge(ctx, 10);
        if (!slt(ctx->r[v0], ctx->r[s4])) break;
        loop_edge(ctx);
    }
    u32 tones = programs + bank_program::bytes * ctx->r[s4];
    sw(ctx, spu_bank_tones + 4 * ctx->r[s1], tones);
    // Sample sizes: 8-byte units from version 5 on, else 4-byte units.
    set(ctx, s5, lbu(ctx, ctx->r[s0] + bank_image::sample_count));
    u32 unit_shift = slt(lw(ctx, ctx->r[s0] + bank_image::version), 5) ? 2 : 3;
    u32 size_table = tones + bank_image::tone_block_bytes * program_count;
    set(ctx, s6, 0);
    set(ctx, s7, 0);
    charge(ctx, 16);
    for (;;) {
        charge(ctx, 3);
        if (ctx->r[s7] <= ctx->r[s5]) {
            u32 bytes = lhu(ctx, size_table + 2 * ctx->r[s7]) << unit_shift;
            sw(ctx, sizes + 4 * ctx->r[s7], bytes);
            set(ctx, s6, ctx->r[s6] + bytes);
            charge(ctx, 8);
        }
        set(ctx, s7, ctx->r[s7] + 1);
        charge(ctx, 3);
        if (ctx->r[s7] >= size_table_entries) break;
        loop_edge(ctx);
    }
    move(ctx, a0, s6);
    move(ctx, a1, s3);
    move(ctx, a2, s1);
    charge(ctx, 4);
    call_reg(ctx, ctx->r[s2], CHOSEN(0x80093a90));
    charge(ctx, 3);
    if (ctx->r[v0] == 0xFFFFFFFFu) {
        // The allocator's placement has given the slot back already; the fixed
        // placement of the address -1 has not.
        charge(ctx, 4);
        if (state_of(ctx, ctx->r[s1]) != bank_free) return fail();
        epilogue(ctx, f);
        charge(ctx, 12);
        return;
    }
    move(ctx, s7, v0);
    charge(ctx, 4);
    if (ctx->r[s7] + ctx->r[s6] > sram_end) return fail();
    sw(ctx, spu_bank_sram_addr + 4 * ctx->r[s1], ctx->r[s7]);
    // Sample address list: entry i, where sample i ends, in 8-byte units,
    // two entries a program record. Records beyond the capacity are tone
    // records: entries that would reach them are dropped.
    u32 records = ctx->r[s0] + bank_image::programs;
    u32 room = 2 * ctx->r[s4];
    u32 sum = 0;
    set(ctx, v1, 0);
    charge(ctx, 6);
    for (;;) {
        sum += lw(ctx, sizes + 4 * ctx->r[v1]);
        charge(ctx, 6);
        if (ctx->r[v1] < room) {
            u32 record = records + bank_program::bytes * (ctx->r[v1] >> 1);
            u32 field = (ctx->r[v1] & 1) ? bank_program::sample_addr_odd : bank_program::sample_addr_even;
            sh(ctx, record + field, (ctx->r[s7] + sum) >> 3);
            charge(ctx, 8);
        }
        set(ctx, v1, ctx->r[v1] + 1);
        charge(ctx, 3);
        if (ctx->r[v1] > ctx->r[s5]) break;
        loop_edge(ctx);
    }
    if (ctx->r[s5] + 1 > room)
        log_line(log_spu, "sound bank in slot %u: %u sample addresses for %u program records; %u dropped",
                 ctx->r[s1], ctx->r[s5] + 1, ctx->r[s4], ctx->r[s5] + 1 - room);
    sw(ctx, spu_bank_data_size + 4 * ctx->r[s1], ctx->r[s6]);
    sb(ctx, spu_bank_state + ctx->r[s1], bank_opened);
    move(ctx, v0, s1);
    epilogue(ctx, f);
    charge(ctx, 18);
}

// a0 = the sample data in RAM, a1 = slot (low 16 bits), which must be
// waiting for its transfer: the data go by DMA to the slot's sound RAM.
// Returns the slot, or -1 (the flag given back, the slot left as it was).
FRAME_CHOSEN(spu_bank_transfer, 32, ra, 24, s1, 20, s0, 16);

void spu_bank_transfer(CpuContext* ctx) {
    prologue(ctx, spu_bank_transfer_frame);
    move(ctx, s0, a0);
    set(ctx, s1, ctx->r[a1] & 0xFFFF);
    auto fail = [&] {
        set(ctx, a0, 0);
        charge(ctx, 2);
        CALL(spu_transfer_pending_set, CHOSEN(0x80093ce8));
        set(ctx, v0, 0xFFFFFFFFu);
        epilogue(ctx, spu_bank_transfer_frame);
        charge(ctx, 6);
    };
    charge(ctx, 9);
    if (ctx->r[s1] > 15 || state_of(ctx, ctx->r[s1]) != bank_opened) return fail();
    set(ctx, a0, 0);
    charge(ctx, 6);
    CALL(spu_transfer_mode_set, CHOSEN(0x80093c84));
    set(ctx, a0, lw(ctx, spu_bank_sram_addr + 4 * ctx->r[s1]));
    charge(ctx, 4);
    CALL(spu_transfer_addr_set, CHOSEN(0x80093c94));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) return fail();
    move(ctx, a0, s0);
    set(ctx, a1, lw(ctx, spu_bank_data_size + 4 * ctx->r[s1]));
    charge(ctx, 5);
    CALL(spu_transfer_write, CHOSEN(0x80093cb0));
    sb(ctx, spu_bank_state + ctx->r[s1], bank_transferred);
    move(ctx, v0, s1);
    epilogue(ctx, spu_bank_transfer_frame);
    charge(ctx, 9);
}

// a0 = 1 to wait, 0 to test: the transfer check, as a signed halfword.
FRAME_CHOSEN(spu_bank_transfer_wait, 24, ra, 16);

void spu_bank_transfer_wait(CpuContext* ctx) {
    prologue(ctx, spu_bank_transfer_wait_frame);
    set(ctx, a0, sext16(ctx->r[a0]));
    charge(ctx, 4);
    CALL(spu_transfer_check, CHOSEN(0x80093d24));
    set(ctx, v0, sext16(ctx->r[v0]));
    epilogue(ctx, spu_bank_transfer_wait_frame);
    charge(ctx, 5);
}
