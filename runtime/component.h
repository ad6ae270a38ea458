// A component of the emulated machine: one piece of machine state with its
// power-on reset and its save-state section. Every piece of machine state
// belongs to exactly one component; the machine's list of them
// (devices/machine.h) is what start-up, the tests' machine and save states walk.
#pragma once
#include "runtime/cpu_context.h"
#include "runtime/state_stream.h"

struct Component {
    const char* name;
    u32 tag;                             // its section's tag; 0 for state that no save state holds
    void (*reset)(CpuContext* ctx);      // back to the power-on state
    // Writes the section, tag first, or reads one back. Reading goes through a
    // staging copy that is checked whole before it is applied
    // (state_read_staged): a refused section clears ok and changes nothing.
    void (*serialize)(StateStream& s);
};
