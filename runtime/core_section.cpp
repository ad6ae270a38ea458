#include "runtime/core_section.h"

#include "runtime/bus.h"
#include "runtime/events.h"
#include "runtime/memory.h"
#include "runtime/speculative_run.h"

namespace {

void core_reset(CpuContext* ctx) {
    spec_run = SpeculativeRun{};
    memory_reset();
    sched = Scheduler{};
    i_stat = 0;
    i_mask = 0;
    for (u32& word : memory_control) word = 0;
    ram_size_register = ram_size_register_power_on;
    cycle_factor = 8;
    cycle_remainder = 0;
    events_reset(ctx);
}

}  // namespace

const Component core_component = {"core", state_tag_value("CORE"), core_reset, core_section_serialize};

void core_section_serialize(StateStream& s) {
    state_tag(s, state_tag_value("CORE"));
    state_bytes(s, ram, ram_size);
    state_bytes(s, scratchpad, scratch_size);
    state_value(s, slow_path_flags);
    state_value(s, sched.deadline);
    state_value(s, sched.armed);
    state_value(s, sched.force);
    state_value(s, sched.scanline);
    state_value(s, i_stat);
    state_value(s, i_mask);
    state_value(s, memory_control);
    state_value(s, ram_size_register);
    if (s.reading) {
        // Host frames that were inside an event check do not survive a load.
        sched.check_depth = 0;
        // A scanline outside the frame would never reach the vertical blank.
        if (sched.scanline >= scanlines_per_frame) {
            sched.scanline = 0;
            s.ok = 0;
        }
        i_stat &= 0x7FF;
        i_mask &= 0x7FF;
    }
}
