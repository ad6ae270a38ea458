// The MDEC library: resets of the MDEC and DMA channels 0 and 1, its tables,
// run-length streams in over channel 0 and pixels out over channel 1, the
// waits on either side with their time-out, and the channels' callbacks.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009bc3c, mdec_init)
MIPS_FN(0x8009bc70, mdec_env_get)
MIPS_FN(0x8009bcfc, mdec_env_put)
MIPS_FN(0x8009bda0, mdec_in)
MIPS_FN(0x8009be1c, mdec_out)
MIPS_FN(0x8009be3c, mdec_in_sync)
MIPS_FN(0x8009be78, mdec_out_sync)
MIPS_FN(0x8009beb4, mdec_in_callback_set)
MIPS_FN(0x8009bed8, mdec_out_callback_set)
MIPS_FN(0x8009befc, mdec_hw_reset)
MIPS_FN(0x8009bfec, mdec_send_block)
MIPS_FN(0x8009c07c, mdec_out_dma)
MIPS_FN(0x8009c108, mdec_in_wait)
MIPS_FN(0x8009c19c, mdec_out_wait)
MIPS_FN(0x8009c230, mdec_status_get)
MIPS_FN(0x8009c248, mdec_timeout)

namespace mdec_lib {

// Words in the game's data holding the registers' addresses.
constexpr u32 dma0_addr_ptr = 0x800fdf6c;
constexpr u32 dma0_block_ptr = 0x800fdf70;
constexpr u32 dma0_channel_ptr = 0x800fdf74;
constexpr u32 dma1_addr_ptr = 0x800fdf78;
constexpr u32 dma1_block_ptr = 0x800fdf7c;
constexpr u32 dma1_channel_ptr = 0x800fdf80;
constexpr u32 cmd_reg_ptr = 0x800fdf9c;
constexpr u32 ctl_reg_ptr = 0x800fdfa0;
constexpr u32 dma_control_ptr = 0x800fdfa4;

constexpr u32 quant_block = 0x800fde5c;  // command word, luminance table, colour table
constexpr u32 luma_table = 0x800fde60;
constexpr u32 colour_table = 0x800fdea0;
constexpr u32 idct_block = 0x800fdee0;  // command word, matrix
constexpr u32 idct_matrix = 0x800fdee4;

constexpr u32 reset_mode_message = 0x800a48b4;
constexpr u32 in_side_message = 0x800a48d0;
constexpr u32 out_side_message = 0x800a48e0;
constexpr u32 timeout_message = 0x800a48f0;

}  // namespace mdec_lib
