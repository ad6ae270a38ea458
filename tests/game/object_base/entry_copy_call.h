// Entry copies of a jump-table routine entered as the table's jump leaves
// them: the routine's frame open with the caller's registers in their slots.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "tests/game/object_base/object_base_machine.h"

namespace object_base_test {

// The caller's registers before a body opened its frame, in the frame's slots.
constexpr u32 caller_s[8] = {0x5000000, 0x5100000, 0x5200000, 0x5300000,
                             0x5400000, 0x5500000, 0x5600000, 0x5700000};

// Enters `label` as the body's jump leaves it: the frame of `size` open with
// the caller's s-registers and ra (test_return) in their slots (`slots`:
// {register number, offset}), the live registers already set by the test.
inline void enter_copy(CpuContext* ctx, u32 label, u32 size, std::initializer_list<std::pair<u32, u32>> slots) {
    ctx->r[kit::sp] = 0x801fff00 - size;
    for (auto [reg, offset] : slots)
        ram_write32(ctx->r[kit::sp] + offset, reg == 31 ? test_return : caller_s[reg - 16]);
    ctx->r[kit::ra] = 0x8badf00c;  // the jump does not link
    call_mips(ctx, label);
}

// After an entry copy: the frame closed, the caller's registers back.
inline void expect_frame_closed(CpuContext* ctx, std::initializer_list<std::pair<u32, u32>> slots) {
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
    for (auto [reg, offset] : slots) EXPECT_EQ(ctx->r[reg], reg == 31 ? test_return : caller_s[reg - 16]) << reg;
}

}  // namespace object_base_test
