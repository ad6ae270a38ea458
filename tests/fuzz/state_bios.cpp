// The 'BIOS' save-state section, then the game's file and event calls on from
// what it took.
//
// Input: the section.
#include "runtime/bios.h"
#include "runtime/bios_section.h"
#include "runtime/bios_state.h"
#include "runtime/dispatch.h"
#include "tests/fuzz/support/section_harness.h"
#include "tests/support/machine.h"

namespace {

u32 call(CpuContext* ctx, u32 function, u32 a0, u32 a1 = 0, u32 a2 = 0) {
    ctx->r[4] = a0;
    ctx->r[5] = a1;
    ctx->r[6] = a2;
    ctx->r[9] = function;
    ctx->r[29] = 0x801FFF00;
    call_mips(ctx, 0xB0);
    return ctx->r[2];
}

void live(CpuContext* ctx) {
    bios_component.reset(ctx);
    bios.files[4] = BiosFileHandle{1, 1, {"LIVE", 9, 0x2000}, 4, 1};
    bios.card_events = {7};
    bios.random_seed = 5;
    bios.in_handler = 1;
    bios.search.entries = {{"X", 1, 8192}};
}

// What a load resets or leaves beside the section.
std::vector<u8> beside() {
    FuzzWriter w;
    w.byte(bios.in_handler);
    w.u32le(u32(bios.search.entries.size()));
    w.u32le(u32(bios.search.position));
    return w.bytes;
}

// Reads, writes and seeks on every handle, event tests on the first events.
void exercise(CpuContext* ctx) {
    for (u32 h = 0; h < bios_file_count; h++) {
        call(ctx, 0x34, h, 0x80020000, 300);
        call(ctx, 0x33, h, 0x1FF0, 0);
        call(ctx, 0x35, h, 0x80020000, 40);
    }
    for (u32 e = 0; e < 4; e++) call(ctx, 0x0B, 0xF1000000 + e);
}

const SectionHarness harness{&bios_component, 0, live, exercise, beside};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return section_fuzz(harness, data, size); }

std::vector<FuzzSeed> fuzz_seeds() {
    CpuContext* ctx = test_machine_reset();
    std::vector<FuzzSeed> seeds;
    bios_component.reset(ctx);
    seeds.push_back({"reset", section_seed(harness)});
    for (u32 i = 0; i < 6; i++)
        bios.events[i] = BiosEvent{1, {0, 0, 0}, 0xF0000000 + i, 4, i & 1 ? 0x1000u : 0x2000u, 0, 0x2000};
    bios.exit_hook = 0x800F720C;
    bios.queue_heads[0] = 0x80001000;
    bios.pad_buffer[0] = 0x80002000;
    bios.pad_buffer_size[0] = 34;
    bios.pad_on = 1;
    bios.card_events = {0xF4000001 | 4ull << 32, 0xF0000011 | 4ull << 32};
    bios.files[2] = BiosFileHandle{1, 0, {"BASLUS-00000DREAD", 3, 0x4000}, 0x1000, 0};
    bios.files[9] = BiosFileHandle{0, 1, {"OLD", 7, 0x2000}, 12, 1};
    seeds.push_back({"open_file_and_events", section_seed(harness)});
    section_seed_cuts(seeds, "open_file_and_events", seeds.back().bytes, {3, 500, 790, 830, 1000});
    return seeds;
}
