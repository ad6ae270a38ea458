#include "game/spu_lib2/spu_common_attr.h"

#include "game/spu_lib1/spu_reg_access.h"

using namespace kit;
using namespace spulib;

namespace {

constexpr u32 modes = 8;
constexpr u32 left_dispatch = 0x80096e7c, right_dispatch = 0x80096f3c;

bool selected(u32 mask, u32 bit) { return mask == 0 || (mask & bit) != 0; }

// A sweep's rate: the volume as a signed halfword, 0-127.
u32 sweep_rate(CpuContext* ctx, u32 field) {
    s32 v = s32(lh(ctx, field));
    return u32(v > 127 ? 127 : v < 0 ? 0 : v);
}

// The input volumes written whole and the four control bits changed one
// read-modify-write each, as the mask in a1 selects them.
void inputs_apply(CpuContext* ctx) {
    static constexpr u32 volumes[][3] = {
        {common_attr::mask_cd_volume_l, common_attr::cd_volume_l, reg::cd_volume_l},
        {common_attr::mask_cd_volume_r, common_attr::cd_volume_r, reg::cd_volume_r},
        {common_attr::mask_ext_volume_l, common_attr::ext_volume_l, reg::ext_volume_l},
        {common_attr::mask_ext_volume_r, common_attr::ext_volume_r, reg::ext_volume_r},
    };
    for (const auto& v : volumes) {
        charge(ctx, 3);
        if (selected(ctx->r[a1], v[0])) {
            reg_write(ctx, v[2], lhu(ctx, ctx->r[a0] + v[1]));
            charge(ctx, 4);
        }
    }
    static constexpr u32 switches[][3] = {
        {common_attr::mask_cd_reverb, common_attr::cd_reverb, 0x0004},
        {common_attr::mask_cd_enable, common_attr::cd_enable, 0x0001},
        {common_attr::mask_ext_reverb, common_attr::ext_reverb, 0x0008},
        {common_attr::mask_ext_enable, common_attr::ext_enable, 0x0002},
    };
    for (const auto& s : switches) {
        charge(ctx, 3);
        if (selected(ctx->r[a1], s[0])) {
            set(ctx, v0, reg_read(ctx, reg::control));
            set(ctx, v1, lw(ctx, ctx->r[a0] + s[1]));
            set(ctx, v0, ctx->r[v1] != 0 ? ctx->r[v0] | s[2] : ctx->r[v0] & (0xFFFF & ~s[2]));
            reg_write(ctx, reg::control, ctx->r[v0]);
            charge(ctx, 9);
        }
    }
}

}  // namespace

// a0 = address of a SpuCommonAttr; its mask (0 = all) is held in a1. A main
// volume takes its mode from the record only under its mode bit: modes 0-7
// through the side's jump table, any other the fixed volume. Leaf routine;
// a label entered on its own relies on a0 (the record) and a1 (the mask).
void spu_common_attr_set_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, spu_common_attr_set_LABELS)
    set(ctx, a1, lw(ctx, ctx->r[a0] + common_attr::mask));
    charge(ctx, 4);
    if (!selected(ctx->r[a1], common_attr::mask_main_volume_l)) goto right;
    charge(ctx, 3);
    if (selected(ctx->r[a1], common_attr::mask_main_mode_l)) {
        set(ctx, v0, lh(ctx, ctx->r[a0] + common_attr::main_volume_mode_l));
        charge(ctx, 4);
        if (ctx->r[v0] < modes) {
            set(ctx, v0, lw(ctx, main_volume_modes_left + 4 * ctx->r[v0]));
            charge(ctx, 5);
            MIPS_DISPATCH(left_dispatch, ctx->r[v0], spu_common_attr_set_LEFT)
        }
    }
    charge(ctx, 1);
    goto L_0x80096ebc;
MIPS_LABEL(0x80096e84)
    set(ctx, v1, 0x8000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80096e8c)
    set(ctx, v1, 0x9000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80096e94)
    set(ctx, v1, 0xA000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80096e9c)
    set(ctx, v1, 0xB000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80096ea4)
    set(ctx, v1, 0xC000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80096eac)
    set(ctx, v1, 0xD000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80096eb4)
    set(ctx, v1, 0xE000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80096ebc)
    set(ctx, v1, 0);
    set(ctx, v0, lhu(ctx, ctx->r[a0] + common_attr::main_volume_l) & 0x7FFF);
    charge(ctx, 4);
    goto left_write;
left_sweep:
    set(ctx, v0, sweep_rate(ctx, ctx->r[a0] + common_attr::main_volume_l));
    charge(ctx, 7);
left_write:
    reg_write(ctx, reg::main_volume_l, ctx->r[v1] | ctx->r[v0]);
    charge(ctx, 4);

right:
    charge(ctx, 3);
    if (!selected(ctx->r[a1], common_attr::mask_main_volume_r)) goto inputs;
    charge(ctx, 3);
    if (selected(ctx->r[a1], common_attr::mask_main_mode_r)) {
        set(ctx, v0, lh(ctx, ctx->r[a0] + common_attr::main_volume_mode_r));
        charge(ctx, 4);
        if (ctx->r[v0] < modes) {
            set(ctx, v0, lw(ctx, main_volume_modes_right + 4 * ctx->r[v0]));
            charge(ctx, 5);
            MIPS_DISPATCH(right_dispatch, ctx->r[v0], spu_common_attr_set_RIGHT)
        }
    }
    charge(ctx, 1);
    goto L_0x80096f7c;
MIPS_LABEL(0x80096f44)
    set(ctx, v1, 0x8000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x80096f4c)
    set(ctx, v1, 0x9000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x80096f54)
    set(ctx, v1, 0xA000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x80096f5c)
    set(ctx, v1, 0xB000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x80096f64)
    set(ctx, v1, 0xC000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x80096f6c)
    set(ctx, v1, 0xD000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x80096f74)
    set(ctx, v1, 0xE000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x80096f7c)
    set(ctx, v1, 0);
    set(ctx, v0, lhu(ctx, ctx->r[a0] + common_attr::main_volume_r) & 0x7FFF);
    charge(ctx, 4);
    goto right_write;
right_sweep:
    set(ctx, v0, sweep_rate(ctx, ctx->r[a0] + common_attr::main_volume_r));
    charge(ctx, 7);
right_write:
    reg_write(ctx, reg::main_volume_r, ctx->r[v1] | ctx->r[v0]);
    charge(ctx, 4);

inputs:
    inputs_apply(ctx);
    charge(ctx, 2);
}

void spu_common_attr_set(CpuContext* ctx) { spu_common_attr_set_body(ctx, spu_common_attr_set_addr); }
MIPS_ENTRY_COPIES(spu_common_attr_set_LABELS)
