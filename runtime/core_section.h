// The machine core's 'CORE' save-state section: RAM, scratchpad, the slow-path
// flags, the event slots, the scanline, the interrupt registers and the
// memory-control words.
#pragma once
#include "services/state_stream.h"

void core_section_serialize(StateStream& s);
