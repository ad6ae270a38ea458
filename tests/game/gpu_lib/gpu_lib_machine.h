// A small machine for the graphics library: the interrupt library started
// with the scanline clock running, the library's game data laid out (driver
// table holding the natives' addresses, register-address words, tables,
// packets, the texts the BIOS prints), recorders on the GPU's ports and on
// the trace print function, and the software GPU behind them.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "devices/dma.h"
#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "game/gpu_lib/draw_entries.h"
#include "game/gpu_lib/driver_reset.h"
#include "game/gpu_lib/gpu_lib_words.h"
#include "game/gpu_lib/prim_helpers.h"
#include "game/gpu_lib/queue.h"
#include "game/gpu_lib/register_ops.h"
#include "game/gpu_lib/transfers.h"
#include "runtime/bus.h"
#include "runtime/device_ports.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace gpu_test {

// One word that reached the GPU: by a CPU store to GP0 ('0') or GP1 ('1'),
// or fed to GP0 by DMA channel 2 ('D').
struct PortWord {
    char port;
    u32 word;
    bool operator==(const PortWord&) const = default;
};

inline void PrintTo(const PortWord& w, std::ostream* os) {
    char text[32];
    std::snprintf(text, sizeof text, "%c:%08X", w.port, w.word);
    *os << text;
}

inline std::vector<PortWord> port_words;

inline void record_gp0(CpuContext* ctx, u32 word) {
    port_words.push_back({'0', word});
    gpu_gp0_write(ctx, word);
}
inline void record_gp1(CpuContext* ctx, u32 word) {
    port_words.push_back({'1', word});
    gpu_gp1_write(ctx, word);
}
inline void record_dma(CpuContext* ctx, u32 word) {
    port_words.push_back({'D', word});
    gpu_gp0_write(ctx, word);
}

// One call of the trace print function: a0-a3 and the word at sp + 16.
struct TraceCall {
    u32 text;
    u32 a1, a2, a3, stack;
    bool operator==(const TraceCall&) const = default;
};

inline void PrintTo(const TraceCall& t, std::ostream* os) {
    char text[96];
    std::snprintf(text, sizeof text, "%08X(%08X, %08X, %08X, %08X)", t.text, t.a1, t.a2, t.a3, t.stack);
    *os << text;
}

inline std::vector<TraceCall> trace_calls;

constexpr u32 trace_fn = 0x80050000;
constexpr u32 driver_table_addr = 0x800a4200;
constexpr u32 ops_table_moved = 0x80190000;  // the interrupt library's, away from the texts
constexpr u32 timing_word_moved = 0x80190020;

// The words of the packets that end every cleared ordering table: GP0 no-ops
// with a recognisable parameter.
constexpr u32 end_words[4] = {0x00e0e001, 0x00e0e002, 0x00e0e003, 0x00e0e004};
constexpr u32 tail_words[4] = {0x00e0e011, 0x00e0e012, 0x00e0e013, 0x00e0e014};

// Default horizontal display ranges {start, end} by video mode x 5 + width
// class (made different per class so that the index shows), and the steps.
inline u32 range_start(u32 mode, u32 cls) { return (mode ? 628 : 608) + 4 * cls; }
inline u32 range_end(u32 mode, u32 cls) { return (mode ? 3188 : 3168) + 4 * cls; }
constexpr u8 range_steps[5] = {10, 8, 7, 5, 4};

inline void gpu_lib_game_data() {
    using namespace gpulib;
    u32 slots[16] = {};
    slots[slot_queue_add] = gpu_queue_add_addr;
    slots[slot_fill] = gpu_drv_fill_addr;
    slots[slot_gp1_put] = gpu_gp1_put_addr;
    slots[slot_gp0_words] = gpu_gp0_words_put_addr;
    slots[slot_list_dma] = gpu_list_dma_start_addr;
    slots[slot_download] = gpu_drv_download_addr;
    slots[slot_upload] = gpu_drv_upload_addr;
    slots[slot_ot_clear] = gpu_ot_clear_dma_addr;
    slots[slot_reset] = gpu_driver_reset_addr;
    slots[slot_op14] = gpu_status_read_addr;
    slots[slot_sync] = gpu_sync_addr;
    for (u32 i = 0; i < 16; i++) ram_write32(driver_table_addr + 4 * i, slots[i]);
    ram_write32(driver_table, driver_table_addr);
    ram_write32(trace_print, trace_fn);
    for (u32 k = 0; k < 3; k++) {
        ram_write32(width_by_kind + 4 * k, 1024);
        ram_write32(height_by_kind + 4 * k, k == 2 ? 1024 : 512);
    }
    ram_write32(vram_copy_packet, 0x04ffffff);
    ram_write32(vram_copy_packet + 4, 0x80000000);
    ram_write32(ot_end_tail_packet, 0x04ffffff);
    for (u32 i = 0; i < 4; i++) {
        ram_write32(ot_end_tail_packet + 4 + 4 * i, tail_words[i]);
        ram_write32(ot_end_packet + 4 + 4 * i, end_words[i]);
    }
    for (u32 m = 0; m < 2; m++)
        for (u32 c = 0; c < 5; c++) {
            ram_write16(display_ranges + (m * 5 + c) * 4, u16(range_start(m, c)));
            ram_write16(display_ranges + (m * 5 + c) * 4 + 2, u16(range_end(m, c)));
        }
    for (u32 c = 0; c < 5; c++) ram_write8(display_steps + c, range_steps[c]);
    const u32 ports[] = {0x1f801810, 0x1f801814, 0x1f8010a0, 0x1f8010a4, 0x1f8010a8,
                         0x1f8010e0, 0x1f8010e4, 0x1f8010e8, 0x1f8010f0};
    for (u32 i = 0; i < 9; i++) ram_write32(gp0_port + 4 * i, ports[i]);
    put_text(text_reset, "reset %08x %08x\n");
    put_text(text_timeout, "gpu timeout %d %08x %08x %08x\n");
}

// The machine with the library's data but before its first reset.
inline CpuContext* gpu_lib_machine_unreset() {
    CpuContext* ctx = startup_reset();
    intr_game_data();
    for (u32 i = 0; i < 7; i++) ram_write32(ops_table_moved + 4 * i, ram_read32(test_ops_table + 4 * i));
    ram_write32(intr::ops_ptr, ops_table_moved);
    ram_write32(intr::vsync_timing_ptr, timing_word_moved);
    for (u32 a = test_ops_table; a < test_timing_word + 4; a += 4) ram_write32(a, 0);
    run(ctx, 0x8008655c);  // intr_callbacks_init
    schedule_event(ctx, slot_scanline, scanline_cycles);
    gpu_lib_game_data();
    port_words.clear();
    trace_calls.clear();
    device_ports.gp0_write = record_gp0;
    device_ports.gp1_write = record_gp1;
    dma_gp0_sink = record_dma;
    seam_replace(trace_fn, [](CpuContext* c) {
        trace_calls.push_back({c->r[4], c->r[5], c->r[6], c->r[7], ram_read32(c->r[29] + 16)});
    });
    return ctx;
}

// The machine after the game's own start: a full reset at level 0.
inline CpuContext* gpu_lib_machine() {
    CpuContext* ctx = gpu_lib_machine_unreset();
    run(ctx, 0x80087f7c, 0);  // gpu_reset
    port_words.clear();
    recent_events_clear();
    game_texts_seen.clear();
    return ctx;
}

// Lets emulated time pass in steps, events and interrupts taken, until `done`
// holds or `cycles` have passed.
template <class Done>
inline void time_passes(CpuContext* ctx, u64 cycles, Done done) {
    u64 end = ctx->cycles + cycles;
    while (!done() && ctx->cycles < end) {
        ctx->cycles += 64;
        if (ctx->cycles >= ctx->deadline) check_events(ctx);
    }
}

// Keeps channel 2 busy: a list transfer whose completion never comes.
inline void channel2_hold(CpuContext* ctx) {
    run(ctx, gpu_list_dma_start_addr, gpulib::ot_end_tail_packet);
    cancel_event(ctx, slot_dma2_done);
}

// Moves the completion of the running channel 2 transfer `cycles` ahead, so
// that what follows is queued behind it whatever the calls cost.
inline void channel2_delay(CpuContext* ctx, u64 cycles) {
    cancel_event(ctx, slot_dma2_done);
    schedule_event(ctx, slot_dma2_done, cycles);
}

// Lets the vertical-blank count run ahead: each call of vsync_wait (every
// time-out check makes one) sees a whole frame pass.
inline void frames_fly(bool on) {
    if (on) frame_services_seen.probe = [](CpuContext* c) { c->cycles += frame_cycles; };
    else frame_services_seen.probe = nullptr;
}

inline u32 queue_count() { return (ram_read32(gpulib::queue_head) - ram_read32(gpulib::queue_tail)) & 63; }
inline u32 dma2_callback() { return ram_read32(intr::dma_callbacks + 8); }

// Words by port.
inline std::vector<PortWord> words_of(char port) {
    std::vector<PortWord> out;
    for (const PortWord& w : port_words)
        if (w.port == port) out.push_back(w);
    return out;
}

inline std::vector<PortWord> words(char port, std::initializer_list<u32> list) {
    std::vector<PortWord> out;
    for (u32 w : list) out.push_back({port, w});
    return out;
}

inline u16 vram(u32 x, u32 y) { return gpu_vram[(y & 511) * 1024 + (x & 1023)]; }

}  // namespace gpu_test
