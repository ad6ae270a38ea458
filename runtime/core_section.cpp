#include "runtime/core_section.h"

#include <cstring>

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

namespace {

constexpr u32 section_tag = state_tag_value("CORE");
constexpr u32 irq_bits = 0x7FF;  // the interrupt registers' 11 bits

// The section's fields, read into a copy before any of them is used.
struct CoreImage {
    u8 ram[ram_size];
    u8 scratchpad[scratch_size];
    u32 slow_path_flags;
    u64 deadline[event_slot_count];
    u8 armed[event_slot_count];
    u8 force;
    u32 scanline;
    u32 i_stat;
    u32 i_mask;
    u32 memory_control[16];
    u32 ram_size_register;
};

template <class Ram, class Scratch, class Deadline, class Armed, class Control>
void fields(StateStream& s, Ram& ram_bytes, Scratch& scratch_bytes, u32& flags, Deadline& deadline, Armed& armed,
            u8& force, u32& scanline, u32& status, u32& mask, Control& control, u32& size_register) {
    state_tag(s, section_tag);
    state_bytes(s, ram_bytes, ram_size);
    state_bytes(s, scratch_bytes, scratch_size);
    state_value(s, flags);
    state_value(s, deadline);
    state_value(s, armed);
    state_value(s, force);
    state_value(s, scanline);
    state_value(s, status);
    state_value(s, mask);
    state_value(s, control);
    state_value(s, size_register);
}

void read_image(StateStream& s, CoreImage& c) {
    fields(s, c.ram, c.scratchpad, c.slow_path_flags, c.deadline, c.armed, c.force, c.scanline, c.i_stat, c.i_mask,
           c.memory_control, c.ram_size_register);
}

// Flags are 0 or 1; a scanline outside the frame would never reach the
// vertical blank; the interrupt registers have 11 bits.
bool sound(const CoreImage& c) {
    for (u8 a : c.armed)
        if (a > 1) return false;
    return c.force <= 1 && c.scanline < scanlines_per_frame && (c.i_stat & ~irq_bits) == 0 &&
           (c.i_mask & ~irq_bits) == 0;
}

void apply(const CoreImage& c) {
    std::memcpy(ram, c.ram, ram_size);
    std::memcpy(scratchpad, c.scratchpad, scratch_size);
    slow_path_flags = c.slow_path_flags;
    std::memcpy(sched.deadline, c.deadline, sizeof c.deadline);
    std::memcpy(sched.armed, c.armed, sizeof c.armed);
    sched.force = c.force;
    sched.scanline = c.scanline;
    i_stat = c.i_stat;
    i_mask = c.i_mask;
    std::memcpy(memory_control, c.memory_control, sizeof c.memory_control);
    ram_size_register = c.ram_size_register;
    // Host frames that were inside an event check do not survive a load.
    sched.check_depth = 0;
}

}  // namespace

void core_section_serialize(StateStream& s) {
    if (s.reading) {
        state_read_staged<CoreImage>(s, read_image, sound, apply);
        return;
    }
    fields(s, ram, scratchpad, slow_path_flags, sched.deadline, sched.armed, sched.force, sched.scanline, i_stat,
           i_mask, memory_control, ram_size_register);
}
