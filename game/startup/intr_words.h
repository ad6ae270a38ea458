// RAM words of the game's interrupt and vertical-blank library. Words marked
// "game data" come with the executable's initialised data; the library only
// reads them (mostly addresses of hardware registers).
#pragma once
#include "runtime/types.h"

namespace intr {

constexpr u32 vsync_status_ptr = 0x800f7164;  // game data: the GPU status register
constexpr u32 vsync_line_ptr = 0x800f7168;    // game data: a 16-bit line counter
constexpr u32 vsync_last_lines = 0x800f716c;  // line counter at the end of the last waiting vsync_wait
constexpr u32 vsync_last_count = 0x800f7170;  // vsync_count at the end of the last waiting vsync_wait

// The state block, 1,050 words, cleared by the initialiser.
constexpr u32 state_block = 0x800f71d4;
constexpr u32 started = state_block + 0;       // u16: 1 between initialiser (or restart) and stop
constexpr u32 in_dispatch = state_block + 2;   // u16: 1 while the dispatcher runs
constexpr u32 handlers = state_block + 4;      // 11 words: handler of interrupt 0-10
constexpr u32 enabled_mask = state_block + 48; // u16: bit n set while interrupt n has a handler
constexpr u32 saved_mask = state_block + 50;   // u16: interrupt mask kept by stop
constexpr u32 saved_dma_ctrl = state_block + 52;
constexpr u32 exit_buffer = state_block + 56;  // 12 words: ra, sp, fp, s0-s7, gp
constexpr u32 state_block_words = 1050;
constexpr u32 dispatch_stack = 0x800f81ec;     // the dispatcher's sp, inside the block

constexpr u32 ops_ptr = 0x800f825c;           // game data: the 7-slot operation table
constexpr u32 stat_ptr = 0x800f8260;          // game data: interrupt status register
constexpr u32 mask_ptr = 0x800f8264;          // game data: interrupt mask register
constexpr u32 dma_ctrl_ptr = 0x800f8268;      // game data: DMA control register
constexpr u32 unexpected_count = 0x800f826c;  // dispatcher runs ending with an unmasked interrupt left
constexpr u32 vsync_callbacks = 0x800f827c;   // 8 words
constexpr u32 vsync_count = 0x800f829c;
constexpr u32 vsync_timing_ptr = 0x800f82a0;  // game data: receives 263
constexpr u32 dma_irq_ptr = 0x800f82ac;       // game data: DMA interrupt register
constexpr u32 dma_callbacks = 0x800f82b0;     // 8 words, channels 0-6
constexpr u32 dma_chan_regs_ptr = 0x800f82d0; // game data: channel register blocks, 16 bytes each

// Slots of the operation table.
enum OpSlot : u32 { op_dma_callback = 1, op_handler = 2, op_init = 3, op_stop = 4, op_vsync_callback = 5, op_restart = 6 };

// Diagnostic texts in the game's data.
constexpr u32 text_vsync_timeout = 0x800a3e34;
constexpr u32 text_not_started = 0x800a3e78;
constexpr u32 text_unexpected = 0x800a3e94;
constexpr u32 text_dma_error = 0x800a3eb4;
constexpr u32 text_dma_channel = 0x800a3ed0;

}  // namespace intr
