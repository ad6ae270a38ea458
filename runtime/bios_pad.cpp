// The pad buffers the BIOS fills at every vertical blank (and after the front
// end polls input for a presented frame).
#include "runtime/bios.h"
#include "runtime/bios_calls.h"
#include "runtime/bios_memory.h"
#include "runtime/bios_state.h"
#include "runtime/host.h"

using namespace bios_regs;

void b0_pad_buffers_set(CpuContext* ctx) {
    bios.pad_buffer[0] = ctx->r[a0];
    bios.pad_buffer_size[0] = ctx->r[a1];
    bios.pad_buffer[1] = ctx->r[a2];
    bios.pad_buffer_size[1] = ctx->r[a3];
    ctx->r[v0] = 2;
}

void b0_pad_on(CpuContext* ctx) {
    bios.pad_on = 1;
    ctx->r[v0] = 1;
}

void b0_pad_off(CpuContext* ctx) {
    bios.pad_on = 0;
    ctx->r[v0] = 1;
}

void b0_pad_word_set(CpuContext* ctx) {
    bios.pad_word_address = ctx->r[a1];
    bios.pad_on = 1;
    ctx->r[v0] = 2;
}

// Each buffer gets the console's four-byte reply: 00 (FF without a pad), 41
// (digital pad), then the active-low button bits. The pad word gets both
// ports' buttons active-high, port 0 in the low half.
void bios_pad_buffers_update(CpuContext* ctx) {
    if (!bios.pad_on) return;
    for (int port = 0; port < 2; port++) {
        u64 word = host.pad_word(port, false);
        u32 addr = bios.pad_buffer[port];
        if (!addr || bios.pad_buffer_size[port] < 4) continue;
        bios_write8(ctx, addr + 0, (word >> 16) & 1 ? 0x00 : 0xFF);
        bios_write8(ctx, addr + 1, 0x41);
        bios_write8(ctx, addr + 2, u8(word));
        bios_write8(ctx, addr + 3, u8(word >> 8));
    }
    if (bios.pad_word_address) {
        u32 port0 = u32(host.pad_word(0, false)) & 0xFFFF;
        u32 port1 = u32(host.pad_word(1, false)) & 0xFFFF;
        bios_write32(ctx, bios.pad_word_address, ~(port1 << 16 | port0));
    }
}
