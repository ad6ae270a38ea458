#include "runtime/gte_offset_hook.h"

#include <cstring>

#include "runtime/bus.h"
#include "runtime/memory.h"

namespace {

constexpr u32 reg_v1 = 3, reg_a2 = 6, reg_t1 = 9;

s32 sext11(u32 v) { return s32(v << 21) >> 21; }

u32 read_half(CpuContext* ctx, u32 addr) {
    if (is_ram_address(addr)) return ram_read16(addr);
    if (is_scratch_address(addr))
        return u32(scratchpad[addr & scratch_mask]) | u32(scratchpad[(addr + 1) & scratch_mask]) << 8;
    return bus_read(ctx, addr, 4) & 0xFFFF;
}

}  // namespace

// At this point t1 = the vertex word at d plus the offset word whose shadow t1
// carries; d = v1 + the halfword at a2.
void shadow_offset_hook(CpuContext* ctx) {
    VertexShadow offset = reg_shadow[reg_t1];
    reg_shadow[reg_t1].w = 0;
    u32 d = ctx->r[reg_v1] + read_half(ctx, ctx->r[reg_a2]);
    const VertexShadow* s;
    u32 word;
    if (is_ram_address(d)) {
        s = &ram_word_shadow(d);
        word = ram_read32(d & ~3u);
    } else if (is_scratch_address(d)) {
        s = &scratch_word_shadow(d);
        std::memcpy(&word, scratchpad + (d & 0x3FC), 4);
    } else {
        return;
    }
    if (!(s->w > 0) || !(offset.w > 0) || s->raw != word) return;
    u32 t1 = ctx->r[reg_t1];
    if (sext11(word) + sext11(offset.raw) != sext11(t1)) return;
    if (sext11(word >> 16) + sext11(offset.raw >> 16) != sext11(t1 >> 16)) return;
    reg_shadow[reg_t1] = VertexShadow{t1, offset.x + s->x, offset.y + s->y, s->w};
}
