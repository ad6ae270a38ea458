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

TEST(CoreSection, ASectionEndingAfterTheScratchpadLeavesTheRestZero) {
    CpuContext* ctx = test_machine_reset();
    fill_machine(ctx);
    StateStream w = state_writer();
    core_section_serialize(w);
    w.buffer.resize(4 + ram_size + scratch_size);

    test_machine_reset();
    fill_machine(ctx);
    std::vector<u8> saved_ram(ram, ram + ram_size);
    memory_reset();
    StateStream r = state_reader(w.buffer);
    core_section_serialize(r);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(std::vector<u8>(ram, ram + ram_size), saved_ram);
    EXPECT_EQ(scratchpad[0x3FF], 0x5A);
    EXPECT_EQ(slow_path_flags, 0u);
    for (int i = 0; i < event_slot_count; i++) {
        EXPECT_EQ(sched.deadline[i], 0u);
        EXPECT_EQ(sched.armed[i], 0);
    }
    EXPECT_EQ(sched.scanline, 0u);
    EXPECT_EQ(i_stat, 0u);
    EXPECT_EQ(i_mask, 0u);
    EXPECT_EQ(memory_control[3], 0u);
    EXPECT_EQ(ram_size_register, 0u);
}

TEST(CoreSection, DamagedValuesNeverLeaveTheMachineUnusable) {
    CpuContext* ctx = test_machine_reset();
    fill_machine(ctx);
    StateStream w = state_writer();
    core_section_serialize(w);
    // Corrupt the tag and the scanline.
    w.buffer[0] ^= 0xFF;
    size_t scanline_at = 4 + ram_size + scratch_size + 4 + 96 + 12 + 1;
    w.buffer[scanline_at + 3] = 0x7F;
    test_machine_reset();
    StateStream r = state_reader(w.buffer);
    core_section_serialize(r);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(sched.scanline, scanlines_per_frame);
    EXPECT_EQ(i_mask, 0x00Du);  // reading went on after the bad tag
    slow_path_flags = 0;
}
