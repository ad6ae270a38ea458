// Texture-page and palette words, the word builders on their own, the short
// state-change primitives, and the two status helpers.
#include "game/gpu_lib/env_words.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;
using namespace gpulib;

namespace {

constexpr u32 prim = 0x800ff468;

struct Call {
    u32 routine;
    u32 a0, a1, a2, a3;
    u32 result;
};

void expect_calls(CpuContext* ctx, std::initializer_list<Call> calls) {
    for (const Call& c : calls) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << "(" << c.a0 << ", " << c.a1 << ", " << c.a2
                                        << ", " << c.a3 << ")");
        EXPECT_EQ(run(ctx, c.routine, c.a0, c.a1, c.a2, c.a3), c.result);
    }
}

void prim_clear() {
    for (u32 i = 0; i < 4; i++) ram_write32(prim + 4 * i, 0xaaaaaaaa);
}

}  // namespace

TEST(GpuWords, TexturePagePaletteAndStateWords) {
    CpuContext* ctx = gpu_lib_machine();
    expect_calls(ctx, {
        {tpage_make_addr, 2, 3, 960, 256, 0x17f},
        {tpage_make_addr, 2, 3, 960, 512, 0x96f},
        {tpage_make_addr, 0, 1, 0, 0, 0x20},
        {clut_make_addr, 0, 480, 0, 0, 0x7800},
        {clut_make_addr, 16, 480, 0, 0, 0x7801},
        {clut_make_addr, 1008, 480, 0, 0, 0x783f},
        {draw_mode_word_addr, 1, 1, 0x20, 0, 0xe1000620},
        {draw_mode_word_addr, 0, 0, 0xffff, 0, 0xe10009ff},
        {draw_area_tl_word_addr, u32(-5), 600, 0, 0, 0xe3000000 | (511u << 10)},
        {draw_area_br_word_addr, 0x1ffff, 100, 0, 0, 0xe4000000 | (100u << 10)},  // x is -1 as a halfword
        {draw_area_br_word_addr, 2000, 0, 0, 0, 0xe4000000 | 1023},
        {draw_offset_word_addr, u32(-1), u32(-1), 0, 0, 0xe53fffff},
        {draw_offset_word_addr, 0x801, 0x802, 0, 0, 0xe5001001},
        {tex_window_word_addr, 0, 0, 0, 0, 0},
    });
}

TEST(GpuPrims, ShortStateChangePrimitives) {
    CpuContext* ctx = gpu_lib_machine();
    const u32 rect = 0x80100000;
    struct Case {
        const char* name;
        u32 routine;
        u32 a1, a2, a3, stack;
        std::vector<u32> words;  // length byte, then the command words
        u32 result;              // the last word computed
    };
    ram_write32(rect, (8u << 16) | 256);  // x 256, y 8
    ram_write32(rect + 4, (32u << 16) | 16);
    ram_write32(rect + 8, (20u << 16) | 0);  // x 0, y 20, w 0, h 4
    ram_write32(rect + 12, 4u << 16);
    const u32 window = 0xe2000000 | (1u << 15) | 0x1e | (0x1cu << 5);
    const std::vector<Case> cases = {
        {"draw mode, short", draw_mode_prim_short_addr, 1, 1, 0x20, 0, {1, 0xe1000620}, 0xe1000620},
        {"draw mode with window", draw_mode_prim_set_addr, 0, 1, 0x1000a, rect, {2, 0xe100020a, window}, window},
        {"draw mode without window", draw_mode_prim_set_addr, 1, 0, 10, 0, {2, 0xe100040a, 0}, 0},
        {"window", tex_window_prim_set_addr, rect, 0, 0, 0, {2, window, 0}, window},
        {"no window", tex_window_prim_set_addr, 0, 0, 0, 0, {2, 0, 0}, 0},
        {"area", draw_area_prim_set_addr, rect, 0, 0, 0,
         {2, 0xe3000000 | (8u << 10) | 256, 0xe4000000 | (39u << 10) | 271}, 0xe4000000 | (39u << 10) | 271},
        {"area of width 0", draw_area_prim_set_addr, rect + 8, 0, 0, 0,
         {2, 0xe3000000 | (20u << 10), 0xe4000000 | (23u << 10)}, 0xe4000000 | (23u << 10)},
        {"offset", draw_offset_prim_set_addr, rect, 0, 0, 0, {2, 0xe5000000 | (8u << 11) | 256, 0},
         0xe5000000 | (8u << 11) | 256},
        {"mask check and set", mask_prim_set_addr, 1, 1, 0, 0, {2, 0xe6000003, 0}, 0xe6000003},
        {"mask set only", mask_prim_set_addr, 0, 5, 0, 0, {2, 0xe6000001, 0}, 0xe6000001},
        {"mask set", mask_set_prim_set_addr, 7, 0, 0, 0, {2, 0xe6000001, 0}, 0xe6000001},
        {"mask clear", mask_set_prim_set_addr, 0, 0, 0, 0, {2, 0xe6000000, 0}, 0xe6000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prim_clear();
        ram_write32(ctx->r[29] + 16, c.stack);
        u32 result = run(ctx, c.routine, prim, c.a1, c.a2, c.a3);
        EXPECT_EQ(ram_read8(prim + 3), c.words[0]);
        EXPECT_EQ(ram_read32(prim) & 0xffffff, 0xaaaaaau);  // the link is the caller's
        for (u32 i = 1; i < c.words.size(); i++) EXPECT_EQ(ram_read32(prim + 4 * i), c.words[i]) << i;
        EXPECT_EQ(ram_read32(prim + 4 * u32(c.words.size())), 0xaaaaaaaau);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(GpuPrims, TexturedQuadHeader) {
    CpuContext* ctx = gpu_lib_machine();
    prim_clear();
    EXPECT_EQ(run(ctx, prim_init_textured_quad_addr, prim), 0x2cu);
    EXPECT_EQ(ram_read32(prim), 0x09aaaaaau);
    EXPECT_EQ(ram_read32(prim + 4), 0x2caaaaaau);
}

TEST(GpuStatus, StatusReadAndTheHighBitOfSlot14) {
    CpuContext* ctx = gpu_lib_machine();
    EXPECT_EQ(run(ctx, gpu_status_read_addr), gpu_read_status());
    const u32 op = 0x80062000;
    ram_write32(driver_table_addr + 56, op);
    u32 answer = 0;
    u32 seen = 0;
    seam_replace(op, [&](CpuContext* c) {
        seen = c->r[4];
        c->r[2] = answer;
    });
    answer = 0x80000000;
    EXPECT_EQ(run(ctx, gpu_op14_high_bit_addr, 0x1234), 1u);
    EXPECT_EQ(seen, 0x1234u);
    answer = 0x7fffffff;
    EXPECT_EQ(run(ctx, gpu_op14_high_bit_addr, 0), 0u);
}
