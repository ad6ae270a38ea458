// The machine core's 'CORE' save-state section: RAM, scratchpad, the slow-path
// flags, the event slots, the scanline, the interrupt registers and the
// memory-control words.
#pragma once
#include "runtime/component.h"

void core_section_serialize(StateStream& s);

// RAM, the scratchpad and their shadows, the event slots, the interrupt
// registers, the memory-control words, the cycle factor and the speculative run.
extern const Component core_component;
