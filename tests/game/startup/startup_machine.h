// A small machine for the start-up routines: the real function table, the
// BIOS and the stand-ins at their start state, and helpers that lay out the
// interrupt library's game data and start it, so that waits see real
// vertical-blank interrupts.
#pragma once
#include <string>

#include "game/startup/intr_words.h"
#include "runtime/bios.h"
#include "runtime/bios_state.h"
#include "runtime/dispatch.h"
#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/memory.h"
#include "tests/support/hook_recorders.h"
#include "tests/support/bios_calls_seen.h"
#include "tests/support/machine.h"

// Where a test's host-side caller pretends to be.
constexpr u32 test_return = 0x80001000;

inline CpuContext* startup_reset() {
    bios = BiosState{};
    CpuContext* ctx = test_machine_reset();
    function_map_build(game_functions.entries, game_functions.header.count);
    frame_services_seen = FrameServicesSeen{};
    game_texts_seen.clear();
    recent_events_clear();
    ctx->r[29] = 0x801fff00;
    ctx->r[28] = 0x800feebc;
    ctx->r[31] = test_return;
    return ctx;
}

inline void put_text(u32 addr, const std::string& s) {
    for (size_t i = 0; i <= s.size(); i++) ram_write8(addr + u32(i), i < s.size() ? u8(s[i]) : 0);
}

// The interrupt library's game data as the executable brings it: the
// operation table (slots 2, 3, 4, 6), the register addresses and the texts.
constexpr u32 test_ops_table = 0x800a3f00;
constexpr u32 test_timing_word = 0x800a3f40;  // receives 263

inline void intr_game_data() {
    ram_write32(intr::ops_ptr, test_ops_table);
    for (u32 slot = 0; slot < 7; slot++) ram_write32(test_ops_table + 4 * slot, 0);
    ram_write32(test_ops_table + 4 * intr::op_handler, 0x80086998);
    ram_write32(test_ops_table + 4 * intr::op_init, 0x800866f0);
    ram_write32(test_ops_table + 4 * intr::op_stop, 0x80086ae0);
    ram_write32(test_ops_table + 4 * intr::op_restart, 0x80086b80);
    ram_write32(intr::stat_ptr, 0x1f801070);
    ram_write32(intr::mask_ptr, 0x1f801074);
    ram_write32(intr::dma_ctrl_ptr, 0x1f8010f0);
    ram_write32(intr::dma_irq_ptr, 0x1f8010f4);
    ram_write32(intr::dma_chan_regs_ptr, 0x1f801080);
    ram_write32(intr::vsync_status_ptr, 0x1f801814);
    ram_write32(intr::vsync_line_ptr, 0x1f801110);
    ram_write32(intr::vsync_timing_ptr, test_timing_word);
    put_text(intr::text_vsync_timeout, "VSync: timeout");  // printed as a line
    put_text(intr::text_not_started, "intr not started: %04x\n");
    put_text(intr::text_unexpected, "unexpected intr %04x %04x\n");
    put_text(intr::text_dma_error, "DMA bus error: %08x\n");
    put_text(intr::text_dma_channel, "ch %d: %08x\n");
}

// Runs a routine by its MIPS address as the host would call it.
inline u32 run(CpuContext* ctx, u32 addr, u32 a0 = 0, u32 a1 = 0, u32 a2 = 0, u32 a3 = 0) {
    ctx->r[4] = a0;
    ctx->r[5] = a1;
    ctx->r[6] = a2;
    ctx->r[7] = a3;
    ctx->r[31] = test_return;
    call_mips(ctx, addr);
    return ctx->r[2];
}

// The game data laid out, the library started and the scanline clock running.
inline void intr_library_start(CpuContext* ctx) {
    intr_game_data();
    run(ctx, 0x8008655c);  // intr_callbacks_init
    schedule_event(ctx, slot_scanline, scanline_cycles);
}
