// The 'MDEC' save-state section, then the MDEC run on from what it took.
//
// Input: the section.
#include "devices/mdec.h"
#include "devices/mdec_state.h"
#include "tests/fuzz/support/section_harness.h"
#include "tests/support/machine.h"

namespace {

void grey_block() {
    mdec_write(0, 0x28000001);
    mdec_write(0, 0xFE000000);
}

void live(CpuContext*) {
    mdec = MdecState{};
    for (int i = 0; i < 64; i++) mdec.luma[i] = mdec.chroma[i] = 0x77;
    mdec_write(1, 0x20000000);
    grey_block();
    mdec_write(0, 0x60000000);  // a scale table being collected
}

// More words than any command in the section can still want, and the output read.
void exercise(CpuContext*) {
    for (u32 i = 0; i < 40; i++) mdec_write(0, i % 3 ? 0xFE00FE00 : 0x00010002 * i);
    mdec_read(1);
    for (u32 i = 0; i < 64; i++) mdec_read(0);
}

const SectionHarness harness{&mdec_component, 0, live, exercise, nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return section_fuzz(harness, data, size); }

std::vector<FuzzSeed> fuzz_seeds() {
    std::vector<FuzzSeed> seeds;
    auto take = [&](const char* name) { seeds.push_back({name, section_seed(harness)}); };
    mdec = MdecState{};
    take("idle");
    for (int i = 0; i < 64; i++) mdec.scale[i] = s16(i * 100 - 3000);
    grey_block();
    mdec_read(0);
    take("output_waiting");
    mdec_write(0, 0x40000001);
    mdec_write(0, 0x04030201);
    take("quantisation_one_word_in");
    mdec_write(1, 0x80000000);
    take("reset_in_mid_command");
    mdec_write(0, 0x60000000);
    for (u32 i = 0; i < 31; i++) mdec_write(0, i);
    take("scale_one_word_to_go");
    mdec_write(0, 0);
    mdec_write(0, 0x3000000A);
    mdec_write(0, 0x00010002);
    take("decode_collecting");
    section_seed_cuts(seeds, "decode", seeds.back().bytes, {3, 100, 269, 275, 280});
    return seeds;
}
