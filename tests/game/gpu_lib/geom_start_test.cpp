// The GTE's start-up with its defaults, the exception-handler patch, and the
// register setters and matrix-record writers.
#include <gtest/gtest.h>

#include <cstring>

#include "game/gpu_lib/geom_init.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/gpu_lib/geom_words.h"
#include "game/startup/bios_stubs.h"
#include "runtime/kit.h"
#include "tests/game/startup/startup_machine.h"
#include "tests/support/scratch_words.h"

namespace {

constexpr u32 matrix_at = 0x800a1000;
constexpr u32 scratch_matrix = 0x1f800040;

// A matrix record whose every halfword differs: terms 0x1101.., pad 0x8888,
// translation words 0x11110000 + k.
void matrix_lay_out(u32 m) {
    for (u32 k = 0; k < 9; k++) ram_write16(m + 2 * k, u16(0x1101 * (k + 1)));
    ram_write16(m + 18, 0x8888);
    for (u32 k = 0; k < 3; k++) ram_write32(m + 20 + 4 * k, 0x11110000 + k);
}

std::string call_text(const BiosCallSeen& b) {
    char text[32];
    std::snprintf(text, sizeof text, "%c0:%02X ra=%08X", b.vector, b.function, b.ra);
    return text;
}

}  // namespace

TEST(GeomInit, LoadsTheDefaultsAndMakesTheGteUsable) {
    CpuContext* ctx = startup_reset();
    for (u32 r = 24; r <= 30; r++) ctx->gte_ctrl[r] = 0x12345678;
    ctx->cop0[cop0_sr] = 0x00000401;
    recent_events_clear();
    run(ctx, geom_init_addr);
    const u32 expected[] = {0, 0, 1000, u32(-4194), 0x1400000, 341, 256};
    for (u32 r = 24; r <= 30; r++) EXPECT_EQ(ctx->gte_ctrl[r], expected[r - 24]) << r;
    EXPECT_EQ(ctx->cop0[cop0_sr], 0x40000401u);
    EXPECT_EQ(ctx->r[kit::ra], test_return);
    EXPECT_EQ(ram_read32(geom::init_ra), test_return);
    EXPECT_EQ(ram_read32(geom::patch_ra), 0x80087114u);
    // Under this BIOS the C0h table is empty: the patch only asks for it and
    // flushes the caches.
    std::vector<std::string> calls;
    for (const BiosCallSeen& b : bios_calls_seen()) calls.push_back(call_text(b));
    EXPECT_EQ(calls, (std::vector<std::string>{"B0:56 ra=80087BD8", "A0:44 ra=80087C4C"}));
}

TEST(GeomPatchExceptionHandler, CopiesOnlyWhenAllSixWordsMatchInsideTheCriticalSection) {
    constexpr u32 handler = 0x00002000;
    constexpr u32 p = handler + geom::patch_offset;
    struct Case {
        const char* name;
        int differing;  // index of the word that differs, -1 none
    };
    for (const Case c : {Case{"all equal", -1}, Case{"first differs", 0}, Case{"sixth differs", 5}}) {
        SCOPED_TRACE(c.name);
        CpuContext* ctx = startup_reset();
        ram_write32(0x674 + geom::handler_entry, handler);
        for (u32 i = 0; i < 6; i++) {
            ram_write32(geom::patch_expected + 4 * i, 0x3c1a0000 + i);
            ram_write32(geom::patch_replacement + 4 * i, 0xac200000 + i);
            ram_write32(p + 4 * i, 0x3c1a0000 + i + (int(i) == c.differing ? 0x100 : 0));
        }
        ram_write32(p + 24, 0xdeadbeef);
        u32 before[7];
        for (u32 i = 0; i < 7; i++) before[i] = ram_read32(p + 4 * i);
        std::vector<std::string> seen;
        seam_replace(critical_enter_addr, [&](CpuContext* x) {
            seen.push_back("enter");
            EXPECT_EQ(ram_read32(p), before[0]);
            EXPECT_EQ(x->r[kit::ra], 0x80087bccu);
        });
        seam_replace(critical_leave_addr, [&](CpuContext* x) {
            seen.push_back("leave");
            EXPECT_EQ(ram_read32(p + 20), c.differing < 0 ? 0xac200005u : before[5]);
            EXPECT_EQ(x->r[kit::ra], 0x80087c54u);
        });
        run(ctx, geom_patch_exception_handler_addr);
        EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave"}));
        for (u32 i = 0; i < 6; i++)
            EXPECT_EQ(ram_read32(p + 4 * i), c.differing < 0 ? 0xac200000 + i : before[i]) << i;
        EXPECT_EQ(ram_read32(p + 24), 0xdeadbeefu);
        EXPECT_EQ(ctx->r[kit::ra], test_return);
    }
}

TEST(GeomPatchWords, RunAsCodeTheySaveIntoTheK0AreaAndEndInTheCacheFlush) {
    CpuContext* ctx = startup_reset();
    constexpr u32 area = 0x800b0000;
    ctx->r[kit::k0] = area;
    ctx->r[kit::at] = 0xa7;
    ctx->r[kit::v0] = 0xb0;
    ctx->r[kit::v1] = 0xb1;
    ctx->cop0[cop0_epc] = 0x80012344;
    ctx->cop0[cop0_cause] = 0x24;
    recent_events_clear();
    run(ctx, geom_patch_expected_addr);
    ASSERT_EQ(bios_calls_seen().size(), 1u);
    EXPECT_EQ(call_text(bios_calls_seen()[0]), "A0:44 ra=80001000");
    EXPECT_EQ(ram_read32(area + 4), 0xa7u);
    EXPECT_EQ(ram_read32(area + 8), 0xb0u);
    // The replacement words ran after the expected ones: v1 held EPC by then.
    EXPECT_EQ(ram_read32(area + 12), 0x80012344u);
    EXPECT_EQ(ram_read32(area + 124), test_return);
    EXPECT_EQ(ctx->r[kit::v0], 0x24u);
    EXPECT_EQ(ctx->r[kit::v1], 0x80012344u);
}

TEST(GeomSetters, MatricesReachTheirControlRegistersTheFifthWordAsItsLowHalf) {
    struct Case {
        u32 entry;
        u32 first_reg;
        u32 matrix;
    };
    for (const Case& c : {Case{geom_set_rotation_addr, 0, matrix_at}, Case{geom_set_light_matrix_addr, 8, matrix_at},
                          Case{geom_set_color_matrix_addr, 16, matrix_at},
                          Case{geom_set_rotation_addr, 0, scratch_matrix}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << c.matrix);
        CpuContext* ctx = startup_reset();
        matrix_lay_out(matrix_at);
        for (u32 i = 0; i < 8; i++) scratch_write32(scratch_matrix + 4 * i, ram_read32(matrix_at + 4 * i));
        run(ctx, c.entry, c.matrix);
        for (u32 i = 0; i < 4; i++) EXPECT_EQ(ctx->gte_ctrl[c.first_reg + i], ram_read32(matrix_at + 4 * i)) << i;
        EXPECT_EQ(ctx->gte_ctrl[c.first_reg + 4], 0xffff9909u);  // m22 sign-extended; the pad stays out
    }
}

TEST(GeomSetters, TranslationColoursOffsetAndProjection) {
    CpuContext* ctx = startup_reset();
    matrix_lay_out(matrix_at);
    run(ctx, geom_set_translation_addr, matrix_at);
    for (u32 k = 0; k < 3; k++) EXPECT_EQ(ctx->gte_ctrl[5 + k], 0x11110000 + k);

    struct Case {
        u32 entry, first_reg;
    };
    for (const Case& c : {Case{geom_set_back_color_addr, 13}, Case{geom_set_far_color_addr, 21}}) {
        run(ctx, c.entry, 255, 128, 0);
        EXPECT_EQ(ctx->gte_ctrl[c.first_reg], 4080u);
        EXPECT_EQ(ctx->gte_ctrl[c.first_reg + 1], 2048u);
        EXPECT_EQ(ctx->gte_ctrl[c.first_reg + 2], 0u);
        // The shifted values are left in the argument registers.
        EXPECT_EQ(ctx->r[kit::a0], 4080u);
        EXPECT_EQ(ctx->r[kit::a1], 2048u);
        EXPECT_EQ(ctx->r[kit::a2], 0u);
    }

    run(ctx, geom_set_screen_offset_addr, 160, 120);
    EXPECT_EQ(ctx->gte_ctrl[24], 0x00a00000u);
    EXPECT_EQ(ctx->gte_ctrl[25], 0x00780000u);
    run(ctx, geom_set_screen_offset_addr, u32(-32), 0);
    EXPECT_EQ(ctx->gte_ctrl[24], 0xffe00000u);

    run(ctx, geom_set_projection_addr, 512);
    EXPECT_EQ(ctx->gte_ctrl[26], 512u);
}

TEST(MatrixSetTranslation, CopiesTheVectorAndReturnsTheMatrix) {
    CpuContext* ctx = startup_reset();
    matrix_lay_out(matrix_at);
    constexpr u32 vec = 0x800a2000;
    for (u32 k = 0; k < 3; k++) ram_write32(vec + 4 * k, 0xfff00000 + k);
    EXPECT_EQ(run(ctx, matrix_set_translation_addr, matrix_at, vec), matrix_at);
    for (u32 k = 0; k < 9; k++) EXPECT_EQ(ram_read16(matrix_at + 2 * k), u16(0x1101 * (k + 1)));
    EXPECT_EQ(ram_read16(matrix_at + 18), 0x8888);
    for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram_read32(matrix_at + 20 + 4 * k), 0xfff00000 + k);
}

TEST(MatrixSetRotTerms, WriteOnlyTheirFourTermsAndReturnMinusSine) {
    // Terms by index m00 m01 m02 m10 m11 m12 m20 m21 m22; -1 = left alone.
    struct Case {
        u32 entry;
        int terms[9];  // 0 cosine, 1 sine, 2 -sine, -1 unchanged
    };
    const Case cases[] = {
        {matrix_set_rot_x_terms_addr, {-1, -1, -1, -1, 0, 2, -1, 1, 0}},
        {matrix_set_rot_y_terms_addr, {0, -1, 1, -1, -1, -1, 2, -1, 0}},
        {matrix_set_rot_z_terms_addr, {0, 2, -1, 1, 0, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.entry);
        CpuContext* ctx = startup_reset();
        matrix_lay_out(matrix_at);
        ctx->r[kit::t1] = matrix_at;
        run(ctx, c.entry, 0, 4096, 0);
        EXPECT_EQ(ctx->r[kit::v0], u32(-4096));
        const u16 values[3] = {0, 4096, u16(-4096)};
        for (u32 k = 0; k < 9; k++)
            EXPECT_EQ(ram_read16(matrix_at + 2 * k), c.terms[k] < 0 ? u16(0x1101 * (k + 1)) : values[c.terms[k]]) << k;
        EXPECT_EQ(ram_read16(matrix_at + 18), 0x8888);
        for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram_read32(matrix_at + 20 + 4 * k), 0x11110000 + k);
    }
}
