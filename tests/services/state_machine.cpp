#include "tests/services/state_machine.h"

#include <random>

#include "devices/gpu_state.h"
#include "devices/spu_state.h"
#include "runtime/bus.h"
#include "runtime/memory.h"
#include "services/save_state.h"

void seed_machine(CpuContext* ctx, u32 seed) {
    std::mt19937 rng(seed);
    for (u32 i = 0; i < ram_size; i++) ram[i] = u8(rng());
    for (u32 i = 0; i < scratch_size; i++) scratchpad[i] = u8(rng());
    for (u32 i = 0; i < vram_pixels; i++) gpu_vram[i] = u16(rng());
    for (u32 i = 0; i < spu_ram_size; i++) spu.ram[i] = u8(rng());
    for (u32 r = 1; r < 32; r++) ctx->r[r] = rng();
    ctx->hi = rng();
    ctx->lo = rng();
    for (u32& g : ctx->gte_data) g = rng();
    ctx->cop0[cop0_sr] = 0x40000401;
    // GPU: display start, horizontal and vertical range, mode; a drawing area.
    bus_write(ctx, 0x1F801814, 0x05000000 | (rng() & 0x7FFFF), 4);
    bus_write(ctx, 0x1F801814, 0x06000000 | 0x00C60260, 4);
    bus_write(ctx, 0x1F801814, 0x07000000 | 0x00042018, 4);
    bus_write(ctx, 0x1F801814, 0x08000001, 4);
    bus_write(ctx, 0x1F801810, 0xE3000000 | (rng() & 0xFFFFF), 4);
    // SPU: main volume, a voice's pitch and start address, reverb depth.
    bus_write(ctx, 0x1F801D80, rng() & 0x3FFF, 2);
    bus_write(ctx, 0x1F801C14, rng() & 0x3FFF, 2);
    bus_write(ctx, 0x1F801C16, rng() & 0xFFFF, 2);
    bus_write(ctx, 0x1F801D84, rng() & 0x7FFF, 2);
    // Root counter 1's target, DMA's control word and the interrupt mask.
    bus_write(ctx, 0x1F801118, rng() & 0xFFFF, 4);
    bus_write(ctx, 0x1F8010F0, 0x07654321, 4);
    bus_write(ctx, 0x1F801074, 0x0D, 4);
}

std::vector<u8> machine_state(CpuContext* ctx) {
    StateStream s = state_writer();
    u32 resume = state_resume_site;
    save_state_serialize(s, ctx, resume);
    return std::move(s.buffer);
}
