// Stand-in until the library's channel state machine lands: the words, the
// driver table and the channel records laid out as the library's own
// initialisation leaves them (the driver routines it names run from the
// disc's code until then), the handler record filled, the library marked
// started.
#include "game/pad/pad_lib_init.h"

#include "game/pad/pad_lib_state.h"
#include "game/pad/pad_words.h"

using namespace kit;

namespace {

constexpr u32 driver[][2] = {
    {padw::port_done_fn, 0x8009ea80}, {padw::channel_reset_fn, 0x8009e9bc}, {padw::next_byte_fn, 0x8009ebd4},
    {padw::channel_begin_fn, 0x8009ece4}, {padw::channel_find_fn, 0x8009efdc}, {padw::prepare_fn, 0x8009f090},
    {padw::task_check_fn, 0x8009f87c}, {padw::slot_done_fn, 0x8009f240}, {padw::port_post_fn, 0x8009eb90},
};
constexpr u32 port_records = 0x80107d88;
constexpr u32 slot_records = 0x80107f68;
constexpr u32 raw_replies = 0x80107cf8;

}  // namespace

FRAME_CHOSEN(pad_lib_init, 32, s0, 16, s1, 20, ra, 24);

// a0, a1 = the receive buffers of ports 1 and 2.
void pad_lib_init(CpuContext* ctx) {
    prologue(ctx, pad_lib_init_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, padw::started, 0);
    sw(ctx, padw::tap_enabled, 1);
    for (const auto& d : driver) sw(ctx, d[0], d[1]);
    sw(ctx, padw::channels, port_records);
    for (u32 a = port_records; a < slot_records + 8 * padw::channel_size; a += 4) sw(ctx, a, 0);
    for (u32 p = 0; p < 2; p++) {
        u32 c = port_records + padw::channel_size * p;
        u32 user = p ? ctx->r[s1] : ctx->r[s0];
        u32 slots = slot_records + 4 * padw::channel_size * p;
        sw(ctx, c + padw::ch_slots, slots);
        sw(ctx, c + padw::ch_owner, c);
        sw(ctx, c + padw::ch_user_buf, user);
        sw(ctx, c + padw::ch_rx_buf, raw_replies + 35 * p);
        for (u32 k = 0; k < 4; k++) sw(ctx, slots + padw::channel_size * k + padw::ch_owner, c);
    }
    charge(ctx, 40);
    CALL(pad_handler_record_init, CHOSEN(0x8009e98c));
    sw(ctx, padw::started, 1);
    epilogue(ctx, pad_lib_init_frame);
    charge(ctx, 6);
}
