#include "game/pad/controller_sampling.h"
#include "game/pad/pad_lib_state.h"
#include "game/pad/port_words.h"

using namespace kit;

namespace {

// The arguments of the copy of a multitap's reply k into sample k.
void tap_copy(CpuContext* ctx, u32 k) {
    set(ctx, a0, ctx->r[s2] + portw::sample_size * k);
    set(ctx, a1, ctx->r[s1] + portw::rb_data + portw::multitap_reply * k);
    charge(ctx, 3);
}

}  // namespace

FRAME_CHOSEN(pad_samples_update, 32, s0, 16, s1, 20, s2, 24, ra, 28);

// Each port's receive buffer into its four samples: a multitap's four
// replies, or the one controller's reply with the other three slots empty.
void pad_samples_update(CpuContext* ctx) {
    prologue(ctx, pad_samples_update_frame);
    set(ctx, s0, 0);
    charge(ctx, 6);
    for (;;) {
        set(ctx, s1, portw::receive1 + portw::receive_size * ctx->r[s0]);
        set(ctx, s2, portw::sample(ctx->r[s0], 0));
        charge(ctx, 6);
        if (lbu(ctx, ctx->r[s1] + portw::rb_id) == portw::id_multitap) {
            tap_copy(ctx, 0);
            CALL(pad_sample_copy, CHOSEN(0x800704d8));
            tap_copy(ctx, 1);
            CALL(pad_sample_copy, CHOSEN(0x800704e8));
            tap_copy(ctx, 2);
            CALL(pad_sample_copy, CHOSEN(0x800704f8));
            tap_copy(ctx, 3);
            CALL(pad_sample_copy, CHOSEN(0x80070508));
        } else {
            move(ctx, a0, s2);
            move(ctx, a1, s1);
            charge(ctx, 3);
            CALL(pad_sample_copy, CHOSEN(0x80070518));
            for (u32 k = 1; k < portw::samples_per_port; k++)
                sb(ctx, ctx->r[s2] + portw::sample_size * k + 1, 0);
            charge(ctx, 3);
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 3);
        if (s32(ctx->r[s0]) >= 2) break;
        loop_edge(ctx);
    }
    epilogue(ctx, pad_samples_update_frame);
    charge(ctx, 6);
}

FRAME_CHOSEN(pad_sample_copy, 32, s0, 16, s1, 20, ra, 24);

// a0 = sample, a1 = a reply laid out like one. A failed reply leaves no
// controller in the slot; a controller whose ID changed restarts the library
// and has port 1's actuator set-up done again.
void pad_sample_copy(CpuContext* ctx) {
    prologue(ctx, pad_sample_copy_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, v1, lbu(ctx, ctx->r[s0] + portw::rb_id));
    for (u32 i = 0; i < portw::sample_size; i++) sb(ctx, ctx->r[s0] + i, lbu(ctx, ctx->r[s1] + i));
    charge(ctx, 22);
    if (lbu(ctx, ctx->r[s1] + portw::rb_status) == portw::status_failed) {
        sb(ctx, ctx->r[s0] + portw::rb_id, 0);
        epilogue(ctx, pad_sample_copy_frame);
        charge(ctx, 7);
        return;
    }
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s0] + portw::rb_id) != ctx->r[v1]) {
        charge(ctx, 1);
        CALL(pad_lib_stop, CHOSEN(0x80070690));
        charge(ctx, 1);
        CALL(pad_lib_start, CHOSEN(0x80070698));
        sb(ctx, portw::port1 + portw::act_ready, 0);
        charge(ctx, 2);
    }
    epilogue(ctx, pad_sample_copy_frame);
    charge(ctx, 5);
}
