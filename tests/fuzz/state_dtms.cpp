// The 'DTMS' save-state section (DMA, root counters, serial port and pad),
// then the three devices used on from what it took.
//
// Input: the section.
#include "devices/dtms_section.h"
#include "runtime/bus.h"
#include "tests/fuzz/support/section_harness.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 sio_data = 0x1F801040, sio_stat = 0x1F801044, sio_ctrl = 0x1F80104A;

void live(CpuContext* ctx) {
    dtms_component.reset(ctx);
    bus_write(ctx, 0x1F8010F0, 0x07654321, 4);
    bus_write(ctx, 0x1F801108, 0x0077, 4);
    bus_write(ctx, 0x1F80104E, 0x44, 2);
}

// A whole pad exchange, counter and DMA reads.
void exercise(CpuContext* ctx) {
    bus_write(ctx, sio_ctrl, 0x1003, 2);
    for (u8 b : {0x01, 0x42, 0x00, 0x00, 0x00, 0x43, 0x01}) {
        bus_write(ctx, sio_data, b, 1);
        ctx->cycles += 2000;
        bus_read(ctx, sio_stat, 4);
        bus_read(ctx, sio_data, 1);
    }
    for (u32 timer = 0; timer < 3; timer++) bus_read(ctx, 0x1F801100 + 16 * timer, 4);
    bus_read(ctx, 0x1F8010F4, 4);
}

const SectionHarness harness{&dtms_component, 0, live, exercise, nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return section_fuzz(harness, data, size); }

std::vector<FuzzSeed> fuzz_seeds() {
    CpuContext* ctx = test_machine_reset();
    std::vector<FuzzSeed> seeds;
    dtms_component.reset(ctx);
    seeds.push_back({"power_on", section_seed(harness)});
    bus_write(ctx, 0x1F8010F0, 0x0F000800, 4);
    bus_write(ctx, 0x1F8010F4, 0x00840000, 4);
    bus_write(ctx, 0x1F8010A0, 0x80123450, 4);
    bus_write(ctx, 0x1F8010A4, 0x00100004, 4);
    bus_write(ctx, 0x1F801118, 0x1234, 4);
    bus_write(ctx, 0x1F801124, 0x0258, 4);
    bus_write(ctx, sio_ctrl, 0x1003, 2);
    bus_write(ctx, sio_data, 0x01, 1);
    bus_write(ctx, sio_data, 0x42, 1);  // mid-exchange
    seeds.push_back({"mid_exchange", section_seed(harness)});
    section_seed_cuts(seeds, "mid_exchange", seeds.back().bytes, {3, 100, 230, 287});
    return seeds;
}
