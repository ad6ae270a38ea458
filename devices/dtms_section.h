// The 'DTMS' save-state section: the DMA controller, the root counters and the
// serial port with its pad.
#pragma once
#include "runtime/component.h"

// Writes the section, or reads it back. A section that is cut short, mistagged
// or holds an exchange position the pad cannot have clears the stream's ok
// flag and leaves the three devices as they were.
void dtms_section_serialize(StateStream& s);

// The DMA controller, the root counters and the serial port with its pad.
extern const Component dtms_component;
