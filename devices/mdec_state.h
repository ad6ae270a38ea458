// The MDEC's registers, queues and tables: one instance for the process.
#pragma once
#include <vector>

#include "runtime/types.h"

enum MdecCommand : s32 { mdec_idle = 0, mdec_decoding = 1, mdec_set_quant = 2, mdec_set_scale = 3 };

struct MdecState {
    s32 command = mdec_idle;
    s32 remaining = 0;   // parameter words still expected
    u32 last_command = 0;  // the most recent command word (not parameter)
    u8 colour_flag = 0;  // bit 0 of the last set-quantisation command
    u8 dma_in = 0;
    u8 dma_out = 0;
    std::vector<u16> input;  // the active command's parameters, low half of each word first
    // Decoded words not yet read: output[output_head] is the oldest.
    std::vector<u32> output;
    size_t output_head = 0;
    u8 luma[64] = {};
    u8 chroma[64] = {};
    s16 scale[64] = {};
};

extern MdecState mdec;

inline size_t mdec_output_count() { return mdec.output.size() - mdec.output_head; }

// The most a queue can hold: the parameters of one decode command (65,535
// words), and what one such command can produce (24-bit macroblocks of the
// shortest coding, 12 halfwords each, 192 words out).
constexpr size_t mdec_max_input_halfwords = 2 * 0xFFFF;
constexpr size_t mdec_max_output_words = mdec_max_input_halfwords / 12 * 192;
