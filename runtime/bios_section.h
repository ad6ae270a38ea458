// The BIOS's part of a save state: the tagged 'BIOS' section, and the same
// state without tag and file handles for the 60 Hz simulation's snapshots.
#pragma once
#include <string>

#include "services/state_stream.h"

void bios_section_serialize(StateStream& s);
void bios_state_serialize(StateStream& s);
// A u32 length, then the bytes. Reading never sizes the string by a length
// larger than the bytes that remain: such a length clears `ok` and leaves the
// string empty.
void byte_vector_serialize(StateStream& s, std::string& bytes);
// The count of queued card events, then the events oldest first.
void card_event_queue_serialize(StateStream& s);
