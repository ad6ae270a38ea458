// The geometry coprocessor: its register moves, its commands and its
// host-side state (vertex shadows, per-frame tables, capture, statistics).
#pragma once
#include "runtime/component.h"
#include "runtime/cpu_context.h"
#include "runtime/gte_registers.h"

// Runs one GTE command word on the context's registers.
void gte_execute(CpuContext* ctx, u32 word);

// Returns the GTE's host-side state to its start: screen-FIFO and RGB2
// shadows, precise sums, both tables, capture and statistics. The registers
// belong to the context.
void gte_reset();

// The GTE's host-side state, which no save state holds.
extern const Component gte_component;
