#include "runtime/sio.h"

#include <cstring>

#include "runtime/events.h"
#include "runtime/host.h"
#include "runtime/log.h"

namespace {

constexpr u16 ctrl_select = 1u << 1;
constexpr u16 ctrl_acknowledge = 1u << 4;
constexpr u16 ctrl_reset = 1u << 6;
constexpr u16 ctrl_ack_irq = 1u << 12;
constexpr u16 ctrl_port = 1u << 13;
constexpr u32 stat_tx_ready = 1u << 2;
constexpr u32 stat_ack_level = 1u << 7;
constexpr u32 stat_irq = 1u << 9;

constexpr u64 byte_cycles = 1088;
constexpr u64 ack_cycles = 170;

const SioState sio_power_on_state = {0, 0, 0, 5, 0, 0xFF, 0, 0, 0, 0xFF, 0};
const PadState pad_power_on_state = {0, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, 0, 0, {}, {}, 0};

SioPeer peer;

bool pad_present(u64 word) { return (word >> 16) & 1; }

// Buttons, then the stick bytes of bits 40-55, then those of bits 24-39.
void poll_bytes(u64 word, u8* out) {
    out[0] = u8(word);
    out[1] = u8(word >> 8);
    out[2] = u8(word >> 40);
    out[3] = u8(word >> 48);
    out[4] = u8(word >> 24);
    out[5] = u8(word >> 32);
}

// The second byte of the exchange: the command picks the reply.
void begin_command(u8 command) {
    pad.command = command;
    u64 word = host.pad_word(0, pad.analog);
    std::memset(pad.reply, 0, sizeof pad.reply);
    std::memset(pad.received, 0, sizeof pad.received);
    u8 id = pad.config ? 0xF3 : pad.analog ? 0x73 : 0x41;
    pad.reply[0] = id;
    pad.reply[1] = 0x5A;
    u32 length = 2 * (id & 3);
    u8* data = pad.reply + 2;
    if (command == 0x42 || (command == 0x43 && !pad.config)) {
        u8 bytes[6];
        poll_bytes(word, bytes);
        std::memcpy(data, bytes, length);
    } else if (!pad.config) {
        length = 0;
    } else if (command == 0x4D) {
        std::memcpy(data, pad.rumble_map, 6);
    } else if (command == 0x47) {
        static const u8 answer[6] = {0x00, 0x00, 0x02, 0x00, 0x01, 0x00};
        std::memcpy(data, answer, 6);
    } else if (command == 0x45) {
        const u8 answer[6] = {0x01, 0x02, pad.analog, 0x02, 0x01, 0x00};
        std::memcpy(data, answer, 6);
    }
    pad.reply_length = 2 + length;
}

// Byte 3 of a configuration query selects its answer.
void config_argument(u8 b) {
    u8* data = pad.reply + 2;
    if (pad.command == 0x4C) {
        data[3] = b == 0 ? 4 : 7;
    } else if (pad.command == 0x46) {
        static const u8 first[5] = {0x00, 0x01, 0x02, 0x00, 0x0A};
        static const u8 second[5] = {0x00, 0x01, 0x01, 0x01, 0x14};
        std::memcpy(data + 1, b == 0 ? first : second, 5);
    }
}

u8 received_at(u32 position) { return pad.received[position - 2]; }

void rumble() {
    u8 small = 0, large = 0;
    for (u32 k = 0; k < 6; k++) {
        u8 r = received_at(3 + k);
        if (pad.rumble_map[k] == 0) small = (r == 0x01 || r == 0xFF) ? 1 : 0;
        else if (pad.rumble_map[k] == 1) large = r;
    }
    if ((small != pad.small_motor || large != pad.large_motor) && log_enabled(log_pad))
        log_line(log_pad, "rumble small=%u large=%u", small, large);
    pad.small_motor = small;
    pad.large_motor = large;
    host.rumble(0, small ? 255 : 0, large);
}

// The exchange is over: the command takes effect.
void finish_command() {
    switch (pad.command) {
        case 0x42:
            if (!pad.config) rumble();
            break;
        case 0x43: {
            u8 config = received_at(3) == 1;
            if (config != pad.config && log_enabled(log_pad))
                log_line(log_pad, "DualShock %s config mode", config ? "entered" : "left");
            pad.config = config;
            break;
        }
        case 0x44:
            if (!pad.config) break;
            pad.analog = received_at(3) == 1;
            if (log_enabled(log_pad)) log_line(log_pad, "DualShock set to %s mode", pad.analog ? "analog" : "digital");
            break;
        case 0x4D:
            if (!pad.config) break;
            std::memcpy(pad.rumble_map, pad.received + 1, 6);
            if (log_enabled(log_pad))
                log_line(log_pad, "rumble mapping %02X %02X %02X %02X %02X %02X", pad.rumble_map[0], pad.rumble_map[1],
                         pad.rumble_map[2], pad.rumble_map[3], pad.rumble_map[4], pad.rumble_map[5]);
            break;
        default: break;
    }
}

// The test peer answers in place of the model.
void peer_transmit(CpuContext* ctx, u8 b) {
    u32 p = sio.sequence;
    u8 reply = 0xFF;
    bool ack = false;
    bool delivered = peer.answer((sio.ctrl & ctrl_port) ? 1 : 0, p, b, reply, ack);
    sio.sequence = ack ? p + 1 : 0;
    sio.next_rx = reply;
    sio.ack_expected = ack;
    sio.stat &= ~(stat_tx_ready | stat_ack_level);
    sio.ack_state = delivered ? 1 : 0;
    if (delivered) schedule_event(ctx, slot_sio, byte_cycles);
}

void transmit(CpuContext* ctx, u8 b) {
    if (peer.answer) {
        peer_transmit(ctx, b);
        return;
    }
    u32 p = sio.sequence;
    u8 reply = 0xFF;
    bool ack = false;
    if (p == 0) {
        ack = b == 0x01 && !(sio.ctrl & ctrl_port) && pad_present(host.pad_word(0, pad.analog));
        sio.selected = ack;
    } else if (!sio.selected) {
        ack = false;
    } else if (p == 1) {
        begin_command(b);
        reply = pad.reply[0];
        ack = true;
    } else if (p <= pad_sequence_limit) {
        pad.received[p - 2] = b;
        if (pad.config && p == 3) config_argument(b);
        reply = pad.reply[p - 1];
        ack = true;
        if (p >= pad.reply_length) {
            ack = false;
            finish_command();
        }
    }
    if (log_enabled(log_pad))
        log_line(log_pad, "sio port%d step%d tx=%02X rx=%02X ack=%d ctrl=%04X", (sio.ctrl & ctrl_port) ? 1 : 0, p, b,
                 reply, ack ? 1 : 0, sio.ctrl);
    sio.sequence = ack ? p + 1 : 0;
    sio.next_rx = reply;
    sio.ack_expected = ack;
    sio.stat &= ~(stat_tx_ready | stat_ack_level);
    sio.ack_state = 1;
    schedule_event(ctx, slot_sio, byte_cycles);
}

void write_ctrl(CpuContext* ctx, u16 value) {
    if (value & ctrl_reset) {
        sio.ctrl = 0;
        sio.stat = 5;
        sio.sequence = 0;
        sio.ack_state = 0;
        cancel_event(ctx, slot_sio);
        return;
    }
    if (value & ctrl_acknowledge) sio.stat &= ~(stat_ack_level | stat_irq);
    if (!(value & ctrl_select)) {
        sio.sequence = 0;
        sio.stat &= ~stat_ack_level;
    }
    sio.ctrl = value & 0xFFAF;
}

}  // namespace

SioState sio = sio_power_on_state;
PadState pad = pad_power_on_state;

void sio_reset() {
    sio.ctrl = 0;
    sio.mode = 0;
    sio.baud = 0;
    sio.sequence = 0;
    sio.rx_ready = 0;
    sio.ack_state = 0;
}

void sio_power_on() {
    peer = SioPeer{};
    sio = sio_power_on_state;
    pad = pad_power_on_state;
}

u32 sio_read(CpuContext* ctx, u32 addr, u32 width) {
    switch (addr & 0x1FFFFFFF) {
        case 0x1F801040: {
            u32 v = sio.rx_ready ? sio.rx : 0xFF;
            sio.rx_ready = 0;
            return v;
        }
        case 0x1F801044: return (sio.stat & (peer.transmit_stuck ? ~1u : ~0u)) | (u32(sio.rx_ready) << 1);
        case 0x1F801048: return sio.mode;
        case 0x1F80104A: return sio.ctrl;
        case 0x1F80104E: return sio.baud;
        default: return 0;
    }
}

void sio_write(CpuContext* ctx, u32 addr, u32 value, u32 width) {
    switch (addr & 0x1FFFFFFF) {
        case 0x1F801040:
            if (sio.ctrl & ctrl_select) transmit(ctx, u8(value));
            break;
        case 0x1F801048: sio.mode = u16(value); break;
        case 0x1F80104A: write_ctrl(ctx, u16(value)); break;
        case 0x1F80104E: sio.baud = u16(value); break;
        default: break;
    }
}

void sio_ack_event(CpuContext* ctx) {
    if (sio.ack_state == 1) {
        sio.rx = sio.next_rx;
        sio.stat |= stat_tx_ready;
        sio.rx_ready = 1;
        if (sio.ack_expected) {
            sio.ack_state = 2;
            schedule_event(ctx, slot_sio, ack_cycles);
        } else {
            sio.ack_state = 0;
        }
    } else if (sio.ack_state == 2) {
        sio.ack_state = 0;
        sio.stat |= stat_ack_level;
        if (sio.ctrl & ctrl_ack_irq) {
            sio.stat |= stat_irq;
            raise_irq(ctx, irq_pad);
        }
    }
}

bool pad_reply_bytes(u8* id_out, u8* data_out, u32* len_out) {
    if (pad.config) return false;
    u64 word = host.pad_word(0, pad.analog);
    if (!pad_present(word)) return false;
    u8 bytes[6];
    poll_bytes(word, bytes);
    *id_out = pad.analog ? 0x73 : 0x41;
    *len_out = pad.analog ? 6 : 2;
    std::memcpy(data_out, bytes, *len_out);
    return true;
}

void sio_peer_set(SioPeer p) { peer = std::move(p); }
