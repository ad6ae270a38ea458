// The memory bus for every access that is not a plain RAM or scratchpad access:
// device registers, stores while the cache is isolated or the journal is on.
#pragma once
#include <string>

#include "runtime/cpu_context.h"

// The memory-control words (the first nine at 0x1F801000-0x1F801023) and the
// RAM-size register at 0x1F801060: stored and read back, with no effect.
extern u32 memory_control[16];
extern u32 ram_size_register;
constexpr u32 ram_size_register_power_on = 0x00000B88;

// An I/O read of `width` bytes (1, 2 or 4) at a naturally aligned address
// outside RAM and the scratchpad.
u32 bus_read(CpuContext* ctx, u32 addr, u32 width);
// A store of the low `width` bytes of value: dropped while the cache is
// isolated, journaled in RAM during a speculative run, else to RAM, the
// scratchpad or the device register at addr.
void bus_write(CpuContext* ctx, u32 addr, u32 value, u32 width);

// Whole-word access to the interrupt, DMA and root-counter registers.
u32 io_word_read(CpuContext* ctx, u32 word_addr);
void io_word_write(CpuContext* ctx, u32 word_addr, u32 value);

// Reads a zero-terminated string of at most max_len bytes from emulated memory.
std::string read_cstring(u32 addr, u32 max_len);
