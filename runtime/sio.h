// Serial port 0 with a DualShock-style controller on its first connector:
// digital and analog polls, the configuration mode with its queries, and the
// rumble mapping. Nothing answers on the second connector.
#pragma once
#include <functional>

#include "runtime/cpu_context.h"

// The longest exchange the pad's reply and received-byte arrays can hold.
constexpr u32 pad_sequence_limit = 17;

// Saved raw in the 'DTMS' section.
struct PadState {
    u8 analog;           // analog mode
    u8 config;           // configuration mode
    u8 rumble_map[6];    // which received byte drives which motor
    u8 small_motor;      // last values handed to the front end
    u8 large_motor;
    u8 command;          // command byte of the current sequence
    u8 reply[17];        // id, 0x5A, data bytes
    u8 received[16];     // received bytes of positions 2 onwards
    u32 reply_length;    // bytes, id and 0x5A included
};
static_assert(sizeof(PadState) == 48);

struct SioState {
    u16 ctrl;       // 1 select, 4 acknowledge, 6 reset, 12 acknowledge irq enable, 13 port
    u16 mode;
    u16 baud;
    u32 stat;       // base bits: 0 and 2 transmit ready, 7 acknowledge level, 9 irq
    u32 sequence;   // position of the next byte in the exchange
    u8 rx;          // received byte
    u8 rx_ready;
    u8 selected;    // the pad answered the first byte
    u32 ack_state;  // 0 idle, 1 byte in flight, 2 acknowledge pending
    u8 next_rx;
    u8 ack_expected;
};

extern SioState sio;
extern PadState pad;

// Clears the port's registers and transfer; the pad keeps its modes.
void sio_reset();
// The port and the pad as at power-on.
void sio_power_on();
u32 sio_read(CpuContext* ctx, u32 addr, u32 width);
void sio_write(CpuContext* ctx, u32 addr, u32 value, u32 width);
// The transfer and acknowledge of event slot 11.
void sio_ack_event(CpuContext* ctx);
// The id and data bytes the pad would answer to a poll now; false in the
// configuration mode or without a pad.
bool pad_reply_bytes(u8* id_out, u8* data_out, u32* len_out);

// A scripted peer on the controller port for tests, in place of the pad model
// (an adaptor the model lacks, a port that hangs). `answer` gets the selected
// port (0, 1), the byte's position since the selection and the byte sent; it
// gives the byte received back and whether the peer acknowledges it, or returns
// false when no byte ever comes back. With `transmit_stuck` the port never
// reports transmit ready. Inert while `answer` is empty; not saved.
struct SioPeer {
    std::function<bool(u32 port, u32 position, u8 sent, u8& reply, bool& ack)> answer;
    bool transmit_stuck = false;
};
void sio_peer_set(SioPeer peer);
