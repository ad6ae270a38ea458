// Game memory as host code (hooks, services, replacements) reads and writes
// it, by MIPS address: RAM by the low 21 bits in any segment or mirror, the
// scratchpad by the low 10 bits, every other address through the bus. While
// slow_path_flags is set every write goes through bus_write, so that a
// speculative run journals it and puts it back at its end. Before host code
// changes a RAM word in any other way during a run, it enters the word with
// journal_ram_word (runtime/journal.h).
#pragma once
#include "runtime/cpu_context.h"

u32 game_read32(CpuContext* ctx, u32 addr);
u32 game_read16(CpuContext* ctx, u32 addr);
u32 game_read8(CpuContext* ctx, u32 addr);

void game_write32(CpuContext* ctx, u32 addr, u32 value);
void game_write16(CpuContext* ctx, u32 addr, u32 value);
void game_write8(CpuContext* ctx, u32 addr, u32 value);
