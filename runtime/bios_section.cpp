#include "runtime/bios_section.h"

#include <algorithm>
#include <cstring>

#include "runtime/bios.h"
#include "runtime/bios_state.h"

namespace {

constexpr u32 bios_tag = state_tag_value("BIOS");
constexpr u32 name_most = 256;  // the longest name a file call reads

// Fields from the event table to the card-event queue.
void events_and_pads(StateStream& s, BiosState& b) {
    state_bytes(s, b.events, sizeof b.events);
    state_value(s, b.exit_hook);
    state_value(s, b.queue_heads);
    state_value(s, b.pad_buffer);
    state_value(s, b.pad_buffer_size);
    state_value(s, b.pad_on);
    state_value(s, b.pad_word_address);
    card_event_queue_serialize(s, b.card_events);
}

void simple_words(StateStream& s, BiosState& b) {
    state_value(s, b.autoack);
    state_value(s, b.random_seed);
    state_value(s, b.heap_base);
    state_value(s, b.heap_size);
}

void file_handles(StateStream& s, BiosState& b) {
    for (BiosFileHandle& h : b.files) {
        state_value(s, h.in_use);
        state_value(s, h.port);
        byte_vector_serialize(s, h.entry.name, name_most);
        state_value(s, h.entry.first_block);
        state_value(s, h.entry.size);
        state_value(s, h.position);
        state_value(s, h.asynchronous);
    }
}

void section_fields(StateStream& s, BiosState& b) {
    state_tag(s, bios_tag);
    events_and_pads(s, b);
    file_handles(s, b);
    simple_words(s, b);
}

void snapshot_fields(StateStream& s, BiosState& b) {
    events_and_pads(s, b);
    simple_words(s, b);
}

// Every flag is 0 or 1, as the BIOS sets them.
bool events_and_pads_sound(const BiosState& b) {
    for (const BiosEvent& e : b.events)
        if (e.in_use > 1) return false;
    return b.pad_on <= 1;
}

// An open handle is one the file calls could have opened: on a card port, at a
// file's first block.
bool handles_sound(const BiosState& b) {
    for (const BiosFileHandle& h : b.files) {
        if (h.in_use > 1 || h.port > 1 || h.asynchronous > 1) return false;
        if (h.in_use && (h.entry.first_block < 1 || h.entry.first_block > card_data_blocks)) return false;
    }
    return true;
}

void apply_events_and_pads(BiosState& b) {
    std::copy(std::begin(b.events), std::end(b.events), std::begin(bios.events));
    bios.exit_hook = b.exit_hook;
    std::copy(std::begin(b.queue_heads), std::end(b.queue_heads), std::begin(bios.queue_heads));
    std::copy(std::begin(b.pad_buffer), std::end(b.pad_buffer), std::begin(bios.pad_buffer));
    std::copy(std::begin(b.pad_buffer_size), std::end(b.pad_buffer_size), std::begin(bios.pad_buffer_size));
    bios.pad_on = b.pad_on;
    bios.pad_word_address = b.pad_word_address;
    bios.card_events = std::move(b.card_events);
    std::copy(std::begin(b.autoack), std::end(b.autoack), std::begin(bios.autoack));
    bios.random_seed = b.random_seed;
    bios.heap_base = b.heap_base;
    bios.heap_size = b.heap_size;
}

}  // namespace

void card_event_queue_serialize(StateStream& s, std::deque<u64>& events) {
    u32 count = u32(events.size());
    state_count(s, count, ~u32(0), sizeof(u64));
    if (s.reading) events.resize(count);
    for (u64& event : events) state_value(s, event);
}

void bios_section_serialize(StateStream& s) {
    if (!s.reading) return section_fields(s, bios);
    state_read_staged<BiosState>(
        s, section_fields, [](const BiosState& b) { return events_and_pads_sound(b) && handles_sound(b); },
        [](BiosState& b) {
            apply_events_and_pads(b);
            std::move(std::begin(b.files), std::end(b.files), std::begin(bios.files));
            // Host frames inside a handler and a directory search do not survive a load.
            bios.in_handler = 0;
            bios.search.entries.clear();
            bios.search.position = 0;
        });
}

void bios_state_serialize(StateStream& s) {
    if (!s.reading) return snapshot_fields(s, bios);
    state_read_staged<BiosState>(s, snapshot_fields, events_and_pads_sound, apply_events_and_pads);
}

const Component bios_component = {"bios", bios_tag,
                                  [](CpuContext* ctx) {
                                      bios = BiosState{};
                                      bios_init(ctx);
                                  },
                                  bios_section_serialize};
