#include "runtime/gte_shadow_moves.h"

#include "runtime/gte_shadow_state.h"

namespace {

const VertexShadow& register_shadow(u32 reg) {
    if (reg == 22) return gte_rgb2_shadow;
    if (reg == 15) return gte_sxy_shadow[2];
    return gte_sxy_shadow[reg - 12];
}

void fifo_write(u32 reg, const VertexShadow& s) {
    if (reg == 15) {
        gte_sxy_shadow[0] = gte_sxy_shadow[1];
        gte_sxy_shadow[1] = gte_sxy_shadow[2];
        gte_sxy_shadow[2] = s;
    } else if (reg >= 12 && reg <= 14) {
        gte_sxy_shadow[reg - 12] = s;
    }
}

VertexShadow* memory_shadow(u32 addr) {
    if (is_ram_address(addr)) return &ram_word_shadow(addr);
    if (is_scratch_address(addr)) return &scratch_word_shadow(addr);
    return nullptr;
}

}  // namespace

void gte_mfc2_shadow(u32 gpr, u32 reg) {
    if (gpr != 0) reg_shadow[gpr & 31] = register_shadow(reg);
}

void gte_mtc2_shadow(u32 reg, u32 gpr) { fifo_write(reg, reg_shadow[gpr & 31]); }

void gte_swc2_shadow(u32 reg, u32 addr) {
    if (VertexShadow* s = memory_shadow(addr)) *s = register_shadow(reg);
}

void gte_lwc2_shadow(u32 reg, u32 addr) {
    const VertexShadow* s = memory_shadow(addr);
    fifo_write(reg, s ? *s : VertexShadow{});
}
