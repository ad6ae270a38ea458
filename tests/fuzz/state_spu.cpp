// The 'SPU ' save-state section, then the SPU run on from what it took.
//
// Input: the tag, one byte standing for sound RAM, then the rest.
#include "devices/spu.h"
#include "devices/spu_state.h"
#include "tests/fuzz/support/section_harness.h"
#include "tests/support/machine.h"

namespace {

void voice(CpuContext* ctx, u32 v, u16 pitch, u16 address) {
    spu_write(ctx, 0x1F801C00 + 16 * v + 0, 0x3FFF);
    spu_write(ctx, 0x1F801C00 + 16 * v + 2, 0x3FFF);
    spu_write(ctx, 0x1F801C00 + 16 * v + 4, pitch);
    spu_write(ctx, 0x1F801C00 + 16 * v + 6, address);
    spu_write(ctx, 0x1F801C00 + 16 * v + 8, 0x80FF);
    spu_write(ctx, 0x1F801C00 + 16 * v + 10, 0x5FC0);
}

// Voices 0 and 5 keyed on over a few ADPCM blocks, reverb on, CD input queued.
void playing(CpuContext* ctx) {
    spu_reset();
    ctx->cycles = 1000000;
    spu.last_cycles = ctx->cycles;
    spu_write(ctx, 0x1F801DA6, 0x0100);  // transfer address
    for (u32 i = 0; i < 256; i++) spu_write(ctx, 0x1F801DA8, i * 0x1357 + 0x0C01);
    voice(ctx, 0, 0x1000, 0x0100);
    voice(ctx, 5, 0x2345, 0x0102);
    spu_write(ctx, 0x1F801D80, 0x3FFF);
    spu_write(ctx, 0x1F801D82, 0x3FFF);
    spu_write(ctx, 0x1F801DA2, 0xF000);  // reverb work area
    spu_write(ctx, 0x1F801DAA, 0xC081);  // on, reverb on
    spu_write(ctx, 0x1F801D88, 0x0021);  // key on 0 and 5
    std::vector<s16> frames(2 * 300);
    for (size_t i = 0; i < frames.size(); i++) frames[i] = s16(i * 97);
    spu_cd_input_push(frames.data(), 300, 37800);
    ctx->cycles += 768 * 40;
    spu_catch_up();
}

void live(CpuContext* ctx) {
    playing(ctx);
    spu_write(ctx, 0x1F801D8C, 0x0001);  // key off 0
    ctx->cycles += 768 * 7;
    spu_catch_up();
}

// A few scanlines on from the CPU's time, as after a load: the samples since
// the section's own last cycle count.
void exercise(CpuContext* ctx) {
    ctx->cycles += 768 * 64;
    spu_catch_up();
    spu_read(0x1F801DAE);
    spu_read(0x1F801C0C);
}

const SectionHarness harness{&spu_component, sizeof spu.ram, live, exercise, nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return section_fuzz(harness, data, size); }

std::vector<FuzzSeed> fuzz_seeds() {
    CpuContext* ctx = test_machine_reset();
    std::vector<FuzzSeed> seeds;
    spu_reset();
    seeds.push_back({"reset", section_seed(harness)});
    playing(ctx);
    seeds.push_back({"playing", section_seed(harness)});
    section_seed_cuts(seeds, "playing", seeds.back().bytes, {2, 4, 6, 1029, 3700, 3760});
    return seeds;
}
