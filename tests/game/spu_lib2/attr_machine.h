// The attribute routines' machine: the library started on the real SPU with
// the four volume-mode jump tables laid out (word m of a main-volume table
// holds the m-th label of its side, word m - 1 of a voice table the label of
// mode m); and a label's entry copy set against the whole routine: the
// routine run with the table word pointing at no label stops at its dispatch
// (the fatal report caught), and the copy entered there must end exactly as
// the routine run with the word pointing at the label.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/spu_lib2/spu_common_attr.h"
#include "game/spu_lib2/spu_voice_attr.h"
#include "runtime/log.h"
#include "tests/game/spu_lib1/spu_writes.h"

namespace spu_test {

constexpr u32 attr_record = 0x80150000;
constexpr u32 no_label = 0x80096f00;  // inside the routine, but no case label

#define SPU_TEST_LABEL_ADDR(owner, label) label,
constexpr u32 common_left_labels[] = {spu_common_attr_set_LEFT(SPU_TEST_LABEL_ADDR, SPU_TEST_LABEL_ADDR)};
constexpr u32 common_right_labels[] = {spu_common_attr_set_RIGHT(SPU_TEST_LABEL_ADDR, SPU_TEST_LABEL_ADDR)};
constexpr u32 voice_left_labels[] = {spu_voice_attr_set_LEFT(SPU_TEST_LABEL_ADDR, SPU_TEST_LABEL_ADDR)};
constexpr u32 voice_right_labels[] = {spu_voice_attr_set_RIGHT(SPU_TEST_LABEL_ADDR, SPU_TEST_LABEL_ADDR)};
#undef SPU_TEST_LABEL_ADDR

inline void mode_tables_lay_out() {
    for (u32 m = 0; m < 8; m++) {
        ram_write32(main_volume_modes_left + 4 * m, common_left_labels[m]);
        ram_write32(main_volume_modes_right + 4 * m, common_right_labels[m]);
    }
    for (u32 m = 0; m < 7; m++) {
        ram_write32(voice_volume_modes_left + 4 * m, voice_left_labels[m]);
        ram_write32(voice_volume_modes_right + 4 * m, voice_right_labels[m]);
    }
}

inline CpuContext* attr_machine() {
    CpuContext* ctx = started();
    mode_tables_lay_out();
    return ctx;
}

// How a run ended: the SPU writes, the registers and the bytes of the stack
// below the caller's sp.
struct RunEnd {
    std::vector<SpuWrite> writes;
    CpuContext regs;
    std::vector<u8> stack;
};

inline RunEnd run_end(CpuContext* ctx) {
    RunEnd e{spu_writes, *ctx, {}};
    for (u32 a = 0x801fff00 - 256; a < 0x801fff00; a++) e.stack.push_back(ram_read8(a));
    return e;
}

inline void expect_same_end(const RunEnd& copy, const RunEnd& whole, u32 label) {
    EXPECT_EQ(copy.writes, whole.writes) << std::hex << label;
    for (int i = 0; i < 32; i++) EXPECT_EQ(copy.regs.r[i], whole.regs.r[i]) << std::hex << label << " r" << std::dec << i;
    EXPECT_EQ(copy.regs.hi, whole.regs.hi) << std::hex << label;
    EXPECT_EQ(copy.regs.lo, whole.regs.lo) << std::hex << label;
    EXPECT_EQ(copy.regs.cycles, whole.regs.cycles) << std::hex << label;
    EXPECT_EQ(copy.stack, whole.stack) << std::hex << label;
}

struct DispatchStop {
    std::string message;
};

// `setup` lays out the record at attr_record. The whole routine with `word`
// holding `label`; then the routine with `word` holding no label, stopped at
// its dispatch, the word given its label back and the copy entered by address.
template <typename Setup>
void entry_copy_check(u32 routine, u32 word, u32 label, u32 site, Setup setup) {
    CpuContext* ctx = attr_machine();
    setup();
    ram_write32(word, label);
    spu_writes_record();
    run(ctx, routine, attr_record);
    RunEnd whole = run_end(ctx);

    ctx = attr_machine();
    setup();
    ram_write32(word, no_label);
    spu_writes_record();
    std::string stopped;
    fatal_error_intercept = [](const char* message) { throw DispatchStop{message}; };
    try {
        run(ctx, routine, attr_record);
    } catch (const DispatchStop& stop) {
        stopped = stop.message;
    }
    fatal_error_intercept = nullptr;
    char expected[96];
    std::snprintf(expected, sizeof expected, "jump table at %08X: target %08X not in table", site, no_label);
    ASSERT_EQ(stopped, expected) << std::hex << label;
    ram_write32(word, label);
    call_mips(ctx, label);
    expect_same_end(run_end(ctx), whole, label);
}

}  // namespace spu_test
