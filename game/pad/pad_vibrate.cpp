#include "game/pad/pad_vibrate.h"

#include "game/pad/pad_queries.h"
#include "game/pad/pad_requests.h"
#include "game/pad/port_words.h"

using namespace kit;

FRAME_CHOSEN(pad_vibrate, 48, s0, 16, s1, 20, s2, 24, s3, 28, s4, 32, s5, 36, ra, 40);

// a0 = port index, a1 = duration in processings, a2 = actuator index, a3 =
// value (low bytes; the duration's low 16 bits). Nothing during a demo or
// without a controller. Until the set-up is done the port record's two
// actuator bytes are handed to the library as the slot's actuator buffer, and
// on a controller that offers modes the mapping is requested (again on the
// next call when the library refuses it); the value and its duration are
// written in any case.
void pad_vibrate(CpuContext* ctx) {
    prologue(ctx, pad_vibrate_frame);
    move(ctx, s0, a1);
    move(ctx, s1, a2);
    move(ctx, s2, a3);
    set(ctx, s3, portw::record(ctx->r[a0] & 0xff));
    charge(ctx, 14);
    if (lw(ctx, portw::demo_mode) != 0) {
        epilogue(ctx, pad_vibrate_frame);
        charge(ctx, 9);
        return;
    }
    set(ctx, s4, portw::port_code(ctx->r[a0] & 0xff));
    move(ctx, a0, s4);
    charge(ctx, 5);
    CALL(pad_read, CHOSEN(0x80070190));
    move(ctx, s5, v0);
    charge(ctx, 2);
    if (ctx->r[s5] == 0) {
        epilogue(ctx, pad_vibrate_frame);
        charge(ctx, 9);
        return;
    }
    charge(ctx, 2);
    if (ctx->r[s5] == 1) {
        sb(ctx, ctx->r[s3] + portw::act_ready, 0);
        charge(ctx, 1);
    }
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s3] + portw::act_ready) == 0) {
        move(ctx, a0, s4);
        set(ctx, a1, ctx->r[s3] + portw::act_value);
        set(ctx, a2, 2);
        charge(ctx, 5);
        CALL(pad_act_buffer_set, CHOSEN(0x800701e4));
        charge(ctx, 3);
        if (ctx->r[s5] == 2) {
            sb(ctx, ctx->r[s3] + portw::act_ready, 1);
            charge(ctx, 2);
        } else if (ctx->r[s5] == 6) {
            move(ctx, a0, s4);
            set(ctx, a1, portw::act_mapping);
            charge(ctx, 5);
            CALL(pad_act_align_request, CHOSEN(0x80070218));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                sb(ctx, ctx->r[s3] + portw::act_ready, 1);
                charge(ctx, 2);
            }
        }
    }
    u32 k = ctx->r[s1] & 0xff;
    sb(ctx, ctx->r[s3] + portw::act_value + k, ctx->r[s2]);
    sh(ctx, ctx->r[s3] + portw::act_timer + 2 * k, ctx->r[s0]);
    epilogue(ctx, pad_vibrate_frame);
    charge(ctx, 17);
}
