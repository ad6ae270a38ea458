// The 'CORE' save-state section: RAM, the scratchpad, the event slots and the
// interrupt registers.
//
// Input: the tag, one byte standing for RAM, then the scratchpad and the rest.
#include <cstring>

#include "runtime/bus.h"
#include "runtime/core_section.h"
#include "runtime/events.h"
#include "runtime/memory.h"
#include "tests/fuzz/support/section_harness.h"
#include "tests/support/machine.h"

namespace {

void live(CpuContext*) {
    std::memset(ram, 0x3C, ram_size);
    std::memset(scratchpad, 0xC3, scratch_size);
    for (int i = 0; i < event_slot_count; i++) {
        sched.deadline[i] = 5000 + u64(i);
        sched.armed[i] = 1;
    }
    sched.force = 0;
    sched.scanline = 7;
    sched.check_depth = 1;
    i_stat = 1;
    i_mask = 0x7FF;
    memory_control[0] = 0x1F000000;
    ram_size_register = 0xB88;
}

std::vector<u8> beside() { return {u8(sched.check_depth)}; }

const SectionHarness harness{&core_component, ram_size, live, nullptr, beside};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return section_fuzz(harness, data, size); }

std::vector<FuzzSeed> fuzz_seeds() {
    std::vector<FuzzSeed> seeds;
    core_component.reset(test_machine_reset());
    seeds.push_back({"power_on", section_seed(harness)});
    scratchpad[0x3FF] = 0x5A;
    slow_path_flags = 1;
    for (int i = 0; i < event_slot_count; i++) {
        sched.deadline[i] = 1000 + u64(i) * 11;
        sched.armed[i] = u8(i & 1);
    }
    sched.force = 1;
    sched.scanline = 262;
    i_stat = 0x204;
    i_mask = 0x00D;
    memory_control[3] = 0x31;
    seeds.push_back({"running", section_seed(harness)});
    slow_path_flags = 0;
    section_seed_cuts(seeds, "running", seeds.back().bytes, {2, 4, 5, 600, 1029, 1100});
    return seeds;
}
