// A small machine for the sound chip library: the interrupt library started,
// the library's game data laid out (the register block at its place, DMA
// channel 4's registers, the reset block, the texts of its waits), and the
// real SPU and DMA behind them.
#pragma once
#include <string>
#include <vector>

#include "devices/dma.h"
#include "devices/spu.h"
#include "devices/spu_state.h"
#include "game/spu_lib1/spu_lib_words.h"
#include "tests/game/startup/startup_machine.h"
#include "tests/support/spu_fresh.h"

namespace spu_test {

using namespace spulib;

constexpr u32 spu_io = 0x1F801C00;
constexpr u32 reset_block_bytes[16] = {0x00, 0x07, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                       0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
constexpr u32 reverb_area_type0 = 0xFE00;

// The texts of the waits as the test writes them (the game's own come with its
// data); the format has 16 bytes before the first name.
inline const std::string wait_format = "%s gave up\n";

inline void library_game_data() {
    ram_write32(spu_reg_base, spu_io);
    ram_write32(spu_dma_addr_reg_ptr, 0x1F8010C0);
    ram_write32(spu_dma_block_reg_ptr, 0x1F8010C4);
    ram_write32(spu_dma_chan_reg_ptr, 0x1F8010C8);
    ram_write32(spu_dma_ctrl_reg_ptr, 0x1F8010F0);
    ram_write32(spu_bus_timing_ptr, 0x1F801014);
    for (u32 i = 0; i < 16; i++) ram_write8(spu_reset_block + i, u8(reset_block_bytes[i]));
    ram_write32(spu_reverb_area_table, reverb_area_type0);
    ram_write32(spu_events_installed, 0);
    put_text(text_wait_gave_up, wait_format);
    put_text(text_reset_wait, "reset");
    put_text(text_port_chunk_wait, "port chunk");
    put_text(text_port_end_wait, "port end");
}

// The machine before the library's start-up.
inline CpuContext* machine() {
    CpuContext* ctx = startup_reset();
    spu_fresh();
    intr_library_start(ctx);
    library_game_data();
    return ctx;
}

// The machine after spu_init: the library ready, the event open.
inline CpuContext* started() {
    CpuContext* ctx = machine();
    run(ctx, 0x8009459c);  // spu_init
    return ctx;
}

inline u16 spu_register(u32 offset) { return spu.regs[offset >> 1]; }

// The texts the game printed through the BIOS, oldest first.
inline std::vector<std::string> printed() { return {game_texts_seen.begin(), game_texts_seen.end()}; }

// Lets emulated time pass with every due event taken.
inline void time_passes(CpuContext* ctx, u64 cycles) {
    u64 end = ctx->cycles + cycles;
    while (ctx->cycles < end) {
        ctx->cycles = std::min(end, std::max(ctx->cycles + 1, ctx->deadline));
        check_events(ctx);
    }
}

}  // namespace spu_test
