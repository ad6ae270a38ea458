// The MDEC's command protocol, status word and output queue. A command runs in
// full the moment its last parameter word arrives; its output waits in the
// queue until it is read.
#include "devices/mdec.h"

#include "devices/gpu.h"
#include "devices/mdec_decoder.h"
#include "devices/mdec_state.h"
#include "runtime/log.h"

MdecState mdec;

namespace {

void clear_output() {
    mdec.output.clear();
    mdec.output_head = 0;
}

void run_decode() {
    gpu_note_mdec_run();
    const MdecIdctScale scale = mdec_idct_scale(mdec.scale);
    const MdecDecodeSetup setup{mdec.last_command, mdec.luma, mdec.chroma, &scale};
    // Words already read are dropped before the queue grows.
    if (mdec.output_head) {
        mdec.output.erase(mdec.output.begin(), mdec.output.begin() + mdec.output_head);
        mdec.output_head = 0;
    }
    const size_t before = mdec.output.size();
    mdec_decode(mdec.input.data(), mdec.input.size(), setup, mdec.output);
    if (log_enabled(log_mdec))
        log_line(log_mdec, "decode %08X: %zu halfwords in, %zu words out", mdec.last_command, mdec.input.size(),
                 mdec.output.size() - before);
}

void run_command() {
    switch (mdec.command) {
    case mdec_decoding:
        run_decode();
        break;
    case mdec_set_quant: {
        // The halfwords hold the parameter words' bytes in little-endian order.
        for (int i = 0; i < 64; i++) mdec.luma[i] = u8(mdec.input[i >> 1] >> (8 * (i & 1)));
        if (mdec.colour_flag)
            for (int i = 0; i < 64; i++) mdec.chroma[i] = u8(mdec.input[32 + (i >> 1)] >> (8 * (i & 1)));
        break;
    }
    case mdec_set_scale:
        for (int i = 0; i < 64; i++) mdec.scale[i] = s16(mdec.input[i]);
        break;
    }
    mdec.command = mdec_idle;
    mdec.input.clear();
}

}  // namespace

void mdec_reset() {
    mdec.command = mdec_idle;
    mdec.input.clear();
    clear_output();
}

u32 mdec_status() {
    const bool active = mdec.command != mdec_idle;
    const bool empty = mdec_output_count() == 0;
    u32 status = 0;
    if (empty) status |= 1u << 31;
    if (active) status |= 1u << 29;
    if (active && mdec.dma_in) status |= 1u << 28;
    if (!empty && mdec.dma_out) status |= 1u << 27;
    status |= ((mdec.last_command >> 25) & 0xF) << 23;
    status |= active ? u32(mdec.remaining - 1) & 0xFFFF : 0xFFFF;
    return status;
}

u32 mdec_read(u32 sel) { return sel ? mdec_status() : mdec_read_output(); }

void mdec_write(u32 sel, u32 value) {
    if (!sel) {
        mdec_command_word(value);
        return;
    }
    if (value & (1u << 31)) {
        mdec.command = mdec_idle;
        mdec.input.clear();
        clear_output();
    }
    mdec.dma_in = (value >> 30) & 1;
    mdec.dma_out = (value >> 29) & 1;
}

void mdec_command_word(u32 word) {
    if (mdec.command != mdec_idle) {
        mdec.input.push_back(u16(word));
        mdec.input.push_back(u16(word >> 16));
        if (--mdec.remaining == 0) run_command();
        return;
    }
    mdec.last_command = word;
    mdec.input.clear();
    switch (word >> 29) {
    case 1:
        mdec.command = mdec_decoding;
        mdec.remaining = s32(word & 0xFFFF);
        mdec.input.reserve(2 * size_t(mdec.remaining));
        if (mdec.remaining == 0) run_command();
        break;
    case 2:
        mdec.command = mdec_set_quant;
        mdec.colour_flag = word & 1;
        mdec.remaining = mdec.colour_flag ? 32 : 16;
        break;
    case 3:
        mdec.command = mdec_set_scale;
        mdec.remaining = 32;
        break;
    default:
        mdec.remaining = 0;
        break;
    }
}

void mdec_dma_write(u32 word) { mdec_command_word(word); }

u32 mdec_read_output() {
    if (mdec.output_head == mdec.output.size()) return 0;
    const u32 word = mdec.output[mdec.output_head++];
    if (mdec.output_head == mdec.output.size()) clear_output();
    return word;
}

bool mdec_output_ready() { return mdec.output_head != mdec.output.size(); }
