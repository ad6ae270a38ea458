// The MDEC as the rest of the machine sees it: its data and control registers
// at 0x1F801820 and 0x1F801824, the two DMA channels and its save-state section.
#pragma once
#include "runtime/component.h"

// Command idle, input and output emptied; tables and DMA enables kept.
void mdec_reset();
// sel set: the status word; clear: the oldest output word.
u32 mdec_read(u32 sel);
// sel set: a control write; clear: a command or parameter word.
void mdec_write(u32 sel, u32 value);
// A word for the data register: a new command, or a parameter of the active one.
void mdec_command_word(u32 word);
// DMA channel 0, once per word from RAM.
void mdec_dma_write(u32 word);
// Removes and returns the oldest output word; 0 when nothing is queued.
u32 mdec_read_output();
// Whether an output word is waiting (DMA channel 1 holds back until one is).
bool mdec_output_ready();
u32 mdec_status();
// The 'MDEC' section.
void mdec_serialize_chunk(StateStream& s);

// The MDEC's registers, queues and tables.
extern const Component mdec_component;
