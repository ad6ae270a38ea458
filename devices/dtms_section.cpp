#include "devices/dtms_section.h"

#include <cstring>

#include "devices/dma.h"
#include "runtime/sio.h"
#include "runtime/timers.h"

namespace {

constexpr u32 section_tag = state_tag_value("DTMS");

// The section's records: DMA, the root counters, the serial port and the pad.
struct DtmsImage {
    DmaState dma;
    RootCounter counters[3];
    SioState sio;
    PadState pad;
};

void fields(StateStream& s, DtmsImage& d) {
    state_tag(s, section_tag);
    state_value(s, d.dma.ch);
    state_value(s, d.dma.dpcr);
    state_value(s, d.dma.dicr);
    state_value(s, d.dma.ch1_waiting);
    state_value(s, d.counters);
    state_value(s, d.sio.ctrl);
    state_value(s, d.sio.mode);
    state_value(s, d.sio.baud);
    state_value(s, d.sio.stat);
    state_value(s, d.sio.sequence);
    state_value(s, d.sio.rx);
    state_value(s, d.sio.rx_ready);
    state_value(s, d.sio.selected);
    state_value(s, d.sio.ack_state);
    state_value(s, d.sio.next_rx);
    state_value(s, d.sio.ack_expected);
    state_value(s, d.pad);
}

// The exchange position and the reply length index the pad's arrays.
bool sound(const DtmsImage& d) {
    return d.sio.sequence <= pad_sequence_limit && d.pad.reply_length <= pad_sequence_limit;
}

void dtms_reset(CpuContext*) {
    dma_reset();
    timers_reset();
    sio_power_on();
}

}  // namespace

void dtms_section_serialize(StateStream& s) {
    if (s.reading) {
        state_read_staged<DtmsImage>(s, fields, sound, [](const DtmsImage& d) {
            dma = d.dma;
            std::memcpy(root_counters, d.counters, sizeof root_counters);
            sio = d.sio;
            pad = d.pad;
        });
        return;
    }
    DtmsImage live{dma, {}, sio, pad};
    std::memcpy(live.counters, root_counters, sizeof root_counters);
    fields(s, live);
}

const Component dtms_component = {"dtms", section_tag, dtms_reset, dtms_section_serialize};
