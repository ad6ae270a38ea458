// The BIOS's part of a save state: the tagged 'BIOS' section, and the same
// state without tag and file handles for the 60 Hz simulation's snapshots.
// Both read into a copy that is taken over only when it is whole and sound.
#pragma once
#include <deque>

#include "runtime/component.h"

void bios_section_serialize(StateStream& s);
void bios_state_serialize(StateStream& s);
// The count of queued card events, then the events oldest first. A count
// larger than the events the stream holds keeps the whole events it does hold.
void card_event_queue_serialize(StateStream& s, std::deque<u64>& events);

// The BIOS emulation: its record, started afresh.
extern const Component bios_component;
