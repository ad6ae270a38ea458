// The movie bitstream decoder: a frame's variable-length codes turned into the
// MDEC's run-length code stream through a 69,632-byte decode table, with an
// output limit and resume; the table's expansion from its packed form.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009bd94, mdec_bs_size)
MIPS_FN(0x8009c2cc, mdec_bs_limit_set)
MIPS_FN(0x8009c2fc, mdec_bs_decode)
MIPS_FN(0x8009c65c, mdec_bs_table_build)

namespace mdec_bs {

constexpr u32 limit_word = 0x800fdfac;
constexpr u32 state_words = 0x800fdfb0;  // read address, output, window, count, Q, block, three predictors
constexpr u32 rl_end_word = 0x800fdfd4;
constexpr u32 packed_table = 0x800fdfdc;
constexpr u32 table_bytes = 0x11000;

}  // namespace mdec_bs
