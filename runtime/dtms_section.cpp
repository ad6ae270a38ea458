#include "runtime/dtms_section.h"

#include "runtime/dma.h"
#include "runtime/sio.h"
#include "runtime/timers.h"

namespace {

constexpr u64 section_bytes = 288;

void dtms_reset(CpuContext*) {
    dma_reset();
    timers_reset();
    sio_power_on();
}

}  // namespace

void dtms_section_serialize(StateStream& s) {
    bool fits = !s.reading || state_remaining(s) >= section_bytes;
    state_tag(s, state_tag_value("DTMS"));
    state_value(s, dma.ch);
    state_value(s, dma.dpcr);
    state_value(s, dma.dicr);
    state_value(s, dma.ch1_waiting);
    state_value(s, root_counters);
    state_value(s, sio.ctrl);
    state_value(s, sio.mode);
    state_value(s, sio.baud);
    state_value(s, sio.stat);
    state_value(s, sio.sequence);
    state_value(s, sio.rx);
    state_value(s, sio.rx_ready);
    state_value(s, sio.selected);
    state_value(s, sio.ack_state);
    state_value(s, sio.next_rx);
    state_value(s, sio.ack_expected);
    state_value(s, pad);
    if (!s.reading) return;
    // The exchange position and the reply length index the pad's arrays.
    bool in_bounds = sio.sequence <= pad_sequence_limit && pad.reply_length <= pad_sequence_limit;
    if (fits && in_bounds) return;
    s.ok = 0;
    dtms_reset(nullptr);
}

const Component dtms_component = {"dtms", state_tag_value("DTMS"), dtms_reset, dtms_section_serialize};
