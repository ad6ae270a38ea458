#include "bench/busy_spu.h"

#include <random>

#include "devices/spu.h"
#include "devices/spu_state.h"

namespace {

void reg(CpuContext* ctx, u32 offset, u16 value) { spu_write(ctx, 0x1F801C00 + offset, value); }

}  // namespace

void busy_spu(CpuContext* ctx) {
    std::mt19937 rng(1);
    reg(ctx, reg_transfer_address, 0x1000 / 8);
    for (int b = 0; b < 64; b++) {
        u8 block[16];
        block[0] = u8(((b % 5) << 4) | (4 + b % 6));
        block[1] = b == 0 ? 0x04 : b == 63 ? 0x03 : 0x00;
        for (int i = 2; i < 16; i++) block[i] = u8(rng());
        for (int i = 0; i < 16; i += 2) reg(ctx, reg_data_port, u16(block[i] | (block[i + 1] << 8)));
    }
    for (int v = 0; v < 24; v++) {
        u32 base = 16 * u32(v);
        reg(ctx, base + 0x0, 0x1800);
        reg(ctx, base + 0x2, v % 4 == 0 ? 0xC07F : 0x1800);
        reg(ctx, base + 0x4, u16(0x0400 + 0x0100 * v));  // 11 to 74 kHz, about the native rate on average
        reg(ctx, base + 0x6, u16((0x1000 + 16 * (v * 2)) / 8));
        reg(ctx, base + 0x8, 0x28FF);
        reg(ctx, base + 0xA, 0x1FC4);
    }
    const u16 preset[32] = {0x00E3, 0x00A9, 0x6F60, 0x4FA8, 0xBCE0, 0x4510, 0xBEF0, 0xB4C0, 0x5280, 0x4EC0,
                            0x0904, 0x076B, 0x0824, 0x065F, 0x07A2, 0x0616, 0x076C, 0x05ED, 0x05EC, 0x042E,
                            0x050F, 0x0305, 0x0462, 0x02B7, 0x042F, 0x0265, 0x0264, 0x01B2, 0x0100, 0x0080,
                            0x8000, 0x8000};
    for (u32 i = 0; i < 32; i++) reg(ctx, 0x1C0 + 2 * i, preset[i]);
    reg(ctx, reg_reverb_start, 0xE000);
    reg(ctx, reg_reverb_out_l, 0x3000);
    reg(ctx, reg_reverb_out_r, 0x3000);
    reg(ctx, reg_reverb_on, 0xFFFF);
    reg(ctx, reg_reverb_on + 2, 0x00FF);
    reg(ctx, reg_main_volume_l, 0x3FFF);
    reg(ctx, reg_main_volume_r, 0x3FFF);
    reg(ctx, reg_control, 0xC000 | ctrl_reverb_master | ctrl_cd_audio);
    reg(ctx, reg_key_on, 0xFFFF);
    reg(ctx, reg_key_on_hi, 0x00FF);
}
