// BIOS strings, memory, random numbers, the heap record and the GPU word.
// Byte copies run one byte at a time in ascending address order, as the
// console's own routines do, so overlapping copies behave the same.
#include <cstring>

#include "runtime/bios_calls.h"
#include "runtime/bios_memory.h"
#include "runtime/bios_state.h"
#include "runtime/device_ports.h"

using namespace bios_regs;

namespace {

constexpr u32 compare_limit = 4096;
constexpr u32 strlen_limit = 1048576;

}  // namespace

void a0_setjmp(CpuContext* ctx) {
    u32 buf = ctx->r[a0];
    bios_write32(ctx, buf + 0, ctx->r[ra]);
    bios_write32(ctx, buf + 4, ctx->r[sp]);
    bios_write32(ctx, buf + 8, ctx->r[fp]);
    for (u32 i = 0; i < 8; i++) bios_write32(ctx, buf + 12 + 4 * i, ctx->r[s0 + i]);
    bios_write32(ctx, buf + 44, ctx->r[gp]);
    ctx->r[v0] = 0;
}

void a0_strcmp(CpuContext* ctx) {
    std::string x = read_cstring(ctx->r[a0], compare_limit);
    std::string y = read_cstring(ctx->r[a1], compare_limit);
    ctx->r[v0] = u32(std::strcmp(x.c_str(), y.c_str()));
}

void a0_strncmp(CpuContext* ctx) {
    std::string x = read_cstring(ctx->r[a0], compare_limit);
    std::string y = read_cstring(ctx->r[a1], compare_limit);
    ctx->r[v0] = u32(std::strncmp(x.c_str(), y.c_str(), ctx->r[a2]));
}

void a0_strcpy(CpuContext* ctx) {
    u32 dst = ctx->r[a0];
    u32 src = ctx->r[a1];
    if (!dst || !src) {
        ctx->r[v0] = 0;
        return;
    }
    for (u32 i = 0;; i++) {
        u8 b = bios_read8(ctx, src + i);
        bios_write8(ctx, dst + i, b);
        if (!b) break;
    }
    ctx->r[v0] = dst;
}

void a0_strlen(CpuContext* ctx) {
    u32 s = ctx->r[a0];
    ctx->r[v0] = s ? u32(read_cstring(s, strlen_limit).size()) : 0;
}

void a0_bzero(CpuContext* ctx) {
    u32 dst = ctx->r[a0];
    for (u32 i = 0, n = ctx->r[a1]; i < n; i++) bios_write8(ctx, dst + i, 0);
    ctx->r[v0] = dst;
}

void a0_memcpy(CpuContext* ctx) {
    u32 dst = ctx->r[a0];
    u32 src = ctx->r[a1];
    for (u32 i = 0, n = ctx->r[a2]; i < n; i++) bios_write8(ctx, dst + i, bios_read8(ctx, src + i));
    ctx->r[v0] = dst;
}

void a0_memset(CpuContext* ctx) {
    u32 dst = ctx->r[a0];
    u8 value = u8(ctx->r[a1]);
    for (u32 i = 0, n = ctx->r[a2]; i < n; i++) bios_write8(ctx, dst + i, value);
    ctx->r[v0] = dst;
}

void a0_memchr(CpuContext* ctx) {
    u32 start = ctx->r[a0];
    u8 value = u8(ctx->r[a1]);
    for (u32 i = 0, n = ctx->r[a2]; i < n; i++) {
        if (bios_read8(ctx, start + i) == value) {
            ctx->r[v0] = start + i;
            return;
        }
    }
    ctx->r[v0] = 0;
}

void a0_rand(CpuContext* ctx) {
    bios.random_seed = bios.random_seed * 0x41C64E6Du + 0x3039u;
    ctx->r[v0] = (bios.random_seed >> 16) & 0x7FFF;
}

void a0_srand(CpuContext* ctx) { bios.random_seed = ctx->r[a0]; }

// Only recorded: the game allocates from its own heap, never from the BIOS's.
void a0_heap_init(CpuContext* ctx) {
    bios.heap_base = ctx->r[a0];
    bios.heap_size = ctx->r[a1];
}

void a0_gpu_command(CpuContext* ctx) {
    device_ports.gpu_bios_command(ctx, ctx->r[a0]);
}
