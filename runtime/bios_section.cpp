#include "runtime/bios_section.h"

#include "runtime/bios.h"
#include "runtime/bios_state.h"

namespace {

constexpr u32 bios_tag = state_tag_value("BIOS");

// Fields from the event table to the card-event queue.
void events_and_pads(StateStream& s) {
    state_bytes(s, bios.events, sizeof bios.events);
    state_value(s, bios.exit_hook);
    state_value(s, bios.queue_heads);
    state_value(s, bios.pad_buffer);
    state_value(s, bios.pad_buffer_size);
    state_value(s, bios.pad_on);
    state_value(s, bios.pad_word_address);
    card_event_queue_serialize(s);
}

void simple_words(StateStream& s) {
    state_value(s, bios.autoack);
    state_value(s, bios.random_seed);
    state_value(s, bios.heap_base);
    state_value(s, bios.heap_size);
}

void file_handles(StateStream& s) {
    for (BiosFileHandle& h : bios.files) {
        state_value(s, h.in_use);
        state_value(s, h.port);
        byte_vector_serialize(s, h.entry.name);
        state_value(s, h.entry.first_block);
        state_value(s, h.entry.size);
        state_value(s, h.position);
        state_value(s, h.asynchronous);
    }
}

}  // namespace

void card_event_queue_serialize(StateStream& s) {
    u32 count = u32(bios.card_events.size());
    state_count(s, count, ~u32(0), sizeof(u64));
    if (s.reading) bios.card_events.resize(count);
    for (u64& event : bios.card_events) state_value(s, event);
}

void bios_section_serialize(StateStream& s) {
    state_tag(s, bios_tag);
    events_and_pads(s);
    file_handles(s);
    simple_words(s);
    if (s.reading) {
        // Host frames inside a handler and a directory search do not survive a load.
        bios.in_handler = 0;
        bios.search.entries.clear();
        bios.search.position = 0;
    }
}

void bios_state_serialize(StateStream& s) {
    events_and_pads(s);
    simple_words(s);
}

const Component bios_component = {"bios", bios_tag,
                                  [](CpuContext* ctx) {
                                      bios = BiosState{};
                                      bios_init(ctx);
                                  },
                                  bios_section_serialize};
