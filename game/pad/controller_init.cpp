#include "game/pad/pad_lib_init.h"
#include "game/pad/pad_lib_state.h"
#include "game/pad/port_records.h"
#include "game/pad/port_words.h"

using namespace kit;

namespace {

// The bit each bit of a byte moves to in the remap table, bit 0x01 first.
constexpr u8 remap_bit[8] = {0x01, 0x04, 0x80, 0x10, 0x08, 0x20, 0x40, 0x02};

u32 config(CpuContext* ctx, u32 k) { return lh(ctx, portw::control_config + 2 * k); }

}  // namespace

FRAME_CHOSEN(controller_init, 56, s0, 40, s1, 44, ra, 48);

// Both records take the configured buttons of the four actions, digital and
// analog, with the source indices 3, 2, 1, 0; the remap table is built, the
// records reset, the library set up over the two receive buffers and
// started. Returns 1.
void controller_init(CpuContext* ctx) {
    prologue(ctx, controller_init_frame);
    set(ctx, s0, portw::port1);
    set(ctx, s1, 0);
    charge(ctx, 6);
    for (;;) {
        move(ctx, a0, s0);
        set(ctx, a1, config(ctx, portw::config_digital + 0));
        set(ctx, a2, config(ctx, portw::config_digital + 1));
        set(ctx, a3, config(ctx, portw::config_digital + 2));
        sw(ctx, ctx->r[sp] + 16, config(ctx, portw::config_digital + 3));
        charge(ctx, 9);
        CALL(port_record_set, CHOSEN(0x8006fe84));
        move(ctx, a0, s0);
        set(ctx, a1, 3);
        set(ctx, a2, 2);
        set(ctx, a3, 1);
        sw(ctx, ctx->r[sp] + 16, 0);
        for (u32 k = 0; k < portw::actions; k++)
            sw(ctx, ctx->r[sp] + 20 + 4 * k, config(ctx, portw::config_analog + k));
        charge(ctx, 15);
        CALL(port_record_set_b, CHOSEN(0x8006fec8));
        set(ctx, s1, ctx->r[s1] + 1);
        set(ctx, s0, ctx->r[s0] + portw::record_size);
        charge(ctx, 4);
        if (s32(ctx->r[s1]) >= 2) break;
        loop_edge(ctx);
    }
    set(ctx, a0, 0);
    charge(ctx, 2);
    for (;;) {
        u32 i = ctx->r[a0];
        u32 t = portw::remap_table + i;
        sb(ctx, t, i & 1);
        for (u32 b = 1; b < 8; b++) {
            if (i & (1u << b)) {
                sb(ctx, t, lbu(ctx, t) | remap_bit[b]);
                charge(ctx, 3);
            }
            charge(ctx, 2);
        }
        set(ctx, a0, i + 1);
        charge(ctx, 6);
        if (s32(ctx->r[a0]) >= 256) break;
        loop_edge(ctx);
    }
    charge(ctx, 1);
    CALL(port_records_reset, CHOSEN(0x8006ffb8));
    set(ctx, a0, portw::receive1);
    set(ctx, a1, portw::receive2);
    charge(ctx, 5);
    CALL(pad_lib_init, CHOSEN(0x8006ffcc));
    charge(ctx, 1);
    CALL(pad_lib_start, CHOSEN(0x8006ffd4));
    sw(ctx, portw::idle_count, 0);
    set(ctx, v0, 1);
    sw(ctx, portw::init_done, ctx->r[v0]);
    epilogue(ctx, controller_init_frame);
    charge(ctx, 9);
}
