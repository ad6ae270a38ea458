#include <gtest/gtest.h>

#include "runtime/bus.h"
#include "runtime/core_section.h"
#include "runtime/events.h"
#include "runtime/memory.h"
#include "tests/support/machine.h"

namespace {

void fill_machine(CpuContext* ctx) {
    for (u32 i = 0; i < ram_size; i += 4097) ram[i] = u8(i * 7);
    scratchpad[0x3FF] = 0x5A;
    slow_path_flags = 1;
    for (int i = 0; i < event_slot_count; i++) {
        sched.deadline[i] = 1000 + u64(i) * 11;
        sched.armed[i] = u8(i & 1);
    }
    sched.force = 1;
    sched.scanline = 123;
    i_stat = 0x204;
    i_mask = 0x00D;
    memory_control[3] = 0x31;
    ram_size_register = 0x888;
    sched.check_depth = 2;
    (void)ctx;
}

}  // namespace

TEST(CoreSection, RoundTripsTheMachineCore) {
    CpuContext* ctx = test_machine_reset();
    fill_machine(ctx);
    StateStream w = state_writer();
    core_section_serialize(w);
    EXPECT_EQ(w.buffer.size(), 4u + ram_size + scratch_size + 4 + 96 + 12 + 1 + 4 + 4 + 4 + 64 + 4);
    std::vector<u8> saved_ram(ram, ram + ram_size);

    test_machine_reset();
    StateStream r = state_reader(w.buffer);
    core_section_serialize(r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(std::vector<u8>(ram, ram + ram_size), saved_ram);
    EXPECT_EQ(scratchpad[0x3FF], 0x5A);
    EXPECT_EQ(slow_path_flags, 1u);
    EXPECT_EQ(sched.deadline[11], 1000u + 121);
    EXPECT_EQ(sched.armed[3], 1);
    EXPECT_EQ(sched.force, 1);
    EXPECT_EQ(sched.scanline, 123u);
    EXPECT_EQ(i_stat, 0x204u);
    EXPECT_EQ(i_mask, 0x00Du);
    EXPECT_EQ(memory_control[3], 0x31u);
    EXPECT_EQ(ram_size_register, 0x888u);
    EXPECT_EQ(sched.check_depth, 0u);
    slow_path_flags = 0;
}

TEST(CoreSection, ARefusedSectionLeavesTheCoreAsItWas) {
    CpuContext* ctx = test_machine_reset();
    fill_machine(ctx);
    StateStream w = state_writer();
    core_section_serialize(w);
    const std::vector<u8> good = w.buffer;
    const size_t fields_at = 4 + ram_size + scratch_size;
    const size_t armed_at = fields_at + 4 + 96;
    const size_t force_at = armed_at + 12;
    const size_t scanline_at = force_at + 1;

    struct Case {
        const char* what;
        size_t at;  // 0: cut the section at `value` bytes
        u32 value;
        size_t width;
    };
    const Case cases[] = {
        {"wrong tag", 1, 0x58, 1},
        {"cut in RAM", 0, 4 + 4096, 0},
        {"cut after the scratchpad", 0, u32(fields_at), 0},
        {"cut before the last word", 0, u32(good.size() - 1), 0},
        {"an event slot armed with 2", armed_at + 3, 2, 1},
        {"a forced check of 2", force_at, 2, 1},
        {"the scanline after the frame's last", scanline_at, scanlines_per_frame, 4},
        {"a scanline of 2^31", scanline_at, 0x80000000u, 4},
        {"an interrupt status bit the console does not have", scanline_at + 4, 0x800, 4},
        {"an interrupt mask bit the console does not have", scanline_at + 8, 0x80000000u, 4},
    };
    // The live machine differs from the section in every field; the section's
    // RAM is written back as the machine has it afterwards.
    test_machine_reset();
    for (u32 i = 0; i < ram_size; i += 613) ram[i] = u8(i * 3 + 1);
    scratchpad[5] = 0x33;
    sched.scanline = 7;
    i_stat = 1;
    sched.check_depth = 1;
    StateStream before = state_writer();
    core_section_serialize(before);
    for (const Case& c : cases) {
        std::vector<u8> b = good;
        if (c.at == 0) b.resize(c.value);
        for (size_t i = 0; i < c.width; i++) b[c.at + i] = u8(c.value >> (8 * i));
        StateStream r = state_reader(b);
        core_section_serialize(r);
        EXPECT_FALSE(r.ok) << c.what;
        StateStream after = state_writer();
        core_section_serialize(after);
        ASSERT_TRUE(after.buffer == before.buffer) << c.what;
        EXPECT_EQ(sched.check_depth, 1u) << c.what;
    }
    StateStream r = state_reader(good);
    core_section_serialize(r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(sched.scanline, 123u);
    EXPECT_EQ(sched.check_depth, 0u);
    slow_path_flags = 0;
}
