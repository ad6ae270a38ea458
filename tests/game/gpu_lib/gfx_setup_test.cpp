// The graphics-system set-up: the game's initialisation sequence end to end,
// the mode bits, the view derived from the screen size, the offset by GPU or
// by GTE, the clear packets and their link into an ordering table.
#include "game/gpu_lib/display_env.h"
#include "game/gpu_lib/draw_env.h"
#include "game/gpu_lib/gfx_setup.h"
#include "game/gpu_lib/gfx_setup_words.h"
#include "game/gpu_lib/gfx_view.h"
#include "game/gpu_lib/mode_entries.h"
#include "runtime/log.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;

namespace {

s16 half(u32 addr) { return s16(ram_read16(addr)); }

std::array<s16, 4> rect(u32 addr) { return {half(addr), half(addr + 2), half(addr + 4), half(addr + 6)}; }

std::array<s16, 9> matrix(u32 addr) {
    std::array<s16, 9> m;
    for (u32 k = 0; k < 9; k++) m[k] = half(addr + 2 * k);
    return m;
}

constexpr std::array<s16, 9> zero_matrix{};
constexpr std::array<s16, 9> identity{4096, 0, 0, 0, 4096, 0, 0, 0, 4096};

// What the drawing environment held at each put.
struct EnvPut {
    std::array<s16, 4> clip;
    s16 offset_x, offset_y;
    bool operator==(const EnvPut&) const = default;
};

std::vector<EnvPut> env_puts;

// Drawing-environment puts recorded instead of made.
void env_puts_record() {
    env_puts.clear();
    seam_replace(draw_env_put_addr, [](CpuContext* c) {
        EXPECT_EQ(c->r[4], gfx::draw_env);
        env_puts.push_back({rect(gfx::draw_env), half(gfx::draw_env + 8), half(gfx::draw_env + 10)});
    });
}

void system_init(CpuContext* ctx, u32 w, u32 h, u32 mode, u32 dither, u32 rgb24) {
    ram_write32(ctx->r[29] + 16, rgb24);
    run(ctx, gfx_system_init_addr, w, h, mode, dither);
}

}  // namespace

TEST(GfxSystemInit, TheGamesInitialisationLeavesTheGivenState) {
    for (u32 vm : {0u, 1u}) {
        SCOPED_TRACE(vm ? "PAL" : "NTSC");
        CpuContext* ctx = gpu_lib_machine();
        ram_write32(gpulib::video_mode, vm);
        for (u32 r : {21u, 22u, 23u, 24u, 25u}) ctx->gte_ctrl[r] = 0x5a5a5a5a;
        system_init(ctx, 512, 240, 0, 0, 0);
        run(ctx, gfx_define_buffers_addr, 0, 0, 0, 240);
        time_passes(ctx, 100000, [] { return queue_count() == 0; });
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
        EXPECT_EQ(ctx->r[31], test_return);

        using namespace gfx;
        EXPECT_EQ(ram_read32(width), 512u);
        EXPECT_EQ(ram_read32(height), 240u);
        EXPECT_EQ(rect(clip), (std::array<s16, 4>{0, 0, 512, 240}));
        EXPECT_EQ(rect(buffer_x), (std::array<s16, 4>{0, 0, 0, 240}));  // buffer_x then buffer_y
        EXPECT_EQ(rect(gte_origin_x), (std::array<s16, 4>{0, 0, 0, 240}));
        EXPECT_EQ(ram_read32(offset), 0u);
        EXPECT_EQ(half(gte_offset), 0);
        EXPECT_EQ(half(gte_offset + 2), 240);  // buffer 1's origin: buffer 0 is current
        EXPECT_EQ(half(buffer_index), 0);
        EXPECT_EQ(half(gpu_offset_mode), 0);
        EXPECT_EQ(ram_read32(view_ready), 1u);
        EXPECT_EQ(matrix(identity_matrix), identity);
        EXPECT_EQ(matrix(aspect_matrix), (std::array<s16, 9>{4096, 0, 0, 0, 2560, 0, 0, 0, 4096}));
        EXPECT_EQ(matrix(light_matrix), zero_matrix);
        EXPECT_EQ(matrix(light_color_matrix), zero_matrix);
        for (u32 p : {clear_packets, clear_packets + 16}) {
            EXPECT_EQ(ram_read8(p + 3), 3);
            EXPECT_EQ(ram_read8(p + 7), 2);
        }

        // The module's environments and what reached the GPU.
        EXPECT_EQ(rect(draw_env), (std::array<s16, 4>{0, 0, 512, 240}));
        EXPECT_EQ(ram_read32(draw_env + 8), 0u);
        EXPECT_EQ(rect(display_env), (std::array<s16, 4>{0, 0, 512, 240}));
        EXPECT_EQ(rect(display_env + 8), (std::array<s16, 4>{0, s16(vm ? 24 : 0), 0, 0}));
        EXPECT_EQ(ram_read8(display_env + 16), 0);
        EXPECT_EQ(ram_read8(display_env + 17), 0);
        EXPECT_EQ(ram_read8(display_env + 18), vm);
        EXPECT_EQ(gpu.draw.area_x1, 0);
        EXPECT_EQ(gpu.draw.area_y1, 0);
        EXPECT_EQ(gpu.draw.area_x2, 511);
        EXPECT_EQ(gpu.draw.area_y2, 239);
        EXPECT_EQ(gpu.draw.offset_x, 0);
        EXPECT_EQ(gpu.draw.offset_y, 0);
        GpuDisplayInfo info;
        gpu_display_info(info);
        EXPECT_EQ(info.x, 0u);
        EXPECT_EQ(info.y, 0u);
        EXPECT_EQ(info.width, 512);

        // The GTE: start-up values, far colour 0, screen offset of buffer 1.
        const u32 gte[] = {0, 0, 0, 0, 240u << 16, 1000, u32(-4194), 0x1400000, 341, 256};
        for (u32 r = 21; r <= 30; r++) EXPECT_EQ(ctx->gte_ctrl[r], gte[r - 21]) << r;
        EXPECT_NE(ctx->cop0[cop0_sr] & 0x40000000, 0u);
    }
}

TEST(GfxSystemInit, ModeBitsArgumentsReducedTo16BitsAndTheFirstPutBeforeAnyClip) {
    struct Case {
        u32 w, h, mode, dither, rgb24;
        u32 level;
        u8 interlace;
        s16 offset_mode;
    };
    const Case cases[] = {
        {512, 240, 0x30, 0, 0, 3, 0, 0},  {512, 240, 0x10, 0, 0, 0, 0, 0}, {512, 240, 0x20, 0, 0, 0, 0, 0},
        {320, 240, 5, 1, 1, 0, 1, 4},     {0x10200, 0x100f0, 0x10000, 0x10001, 0x10001, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.w << " " << c.mode);
        CpuContext* ctx = gpu_lib_machine();
        std::vector<u32> levels;
        seam_replace(gpu_reset_addr, [&](CpuContext* x) { levels.push_back(x->r[4]); });
        env_puts_record();
        system_init(ctx, c.w, c.h, c.mode, c.dither, c.rgb24);
        s16 w = s16(c.w & 0xffff), h = s16(c.h & 0xffff);
        EXPECT_EQ(levels, std::vector<u32>{c.level});
        EXPECT_EQ(ram_read32(gfx::width), u32(u16(w)));
        EXPECT_EQ(rect(gfx::display_env), (std::array<s16, 4>{0, 0, w, h}));
        EXPECT_EQ(ram_read8(gfx::display_env + 16), c.interlace);
        EXPECT_EQ(ram_read8(gfx::display_env + 17), c.rgb24 & 0xff);
        EXPECT_EQ(ram_read8(gfx::draw_env + 22), c.dither & 0xff);
        EXPECT_EQ(half(gfx::gpu_offset_mode), c.offset_mode);
        // The environments' put comes before the clip rectangle exists; the
        // clip's own put follows, and in GPU-offset mode the offset's.
        std::vector<EnvPut> expected = {{{0, 0, 0, 0}, 0, 0}, {{0, 0, w, h}, 0, 0}};
        if (c.offset_mode) expected.push_back({{0, 0, w, h}, 0, 0});
        EXPECT_EQ(env_puts, expected);
    }
}

TEST(GfxViewInit, TheAspectFactorAndAWidthOfZero) {
    struct Case {
        u32 w, h;
        s16 m11;
    };
    const Case cases[] = {{512, 240, 2560}, {320, 240, 4096}, {640, 480, 4096}, {256, 240, 5120}, {0, 240, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        CpuContext* ctx = startup_reset();
        using namespace gfx;
        for (u32 a = light_matrix; a < light_matrix + 64; a += 4) ram_write32(a, 0x01010101);
        for (u32 a = buffer_x; a < draw_env; a += 4) ram_write32(a, 0x02020202);
        ram_write32(clip, 0x03030303);
        u32 mask_before = log_mask;
        log_mask = 1u << log_core;
        testing::internal::CaptureStderr();
        run(ctx, gfx_view_init_addr, c.w | 0xabc00000, c.h | 0xabc00000);
        std::string log = testing::internal::GetCapturedStderr();
        log_mask = mask_before;
        EXPECT_EQ(log.find("break 7168 at 8008B270") != std::string::npos, c.w == 0) << log;
        EXPECT_EQ(half(aspect_matrix + m11), c.m11);
        EXPECT_EQ(ram_read32(width), c.w);
        EXPECT_EQ(ram_read32(height), c.h);
        EXPECT_EQ(rect(clip), (std::array<s16, 4>{0, 0, s16(c.w), s16(c.h)}));
        EXPECT_EQ(matrix(identity_matrix), identity);
        EXPECT_EQ(matrix(light_matrix), zero_matrix);
        EXPECT_EQ(matrix(light_color_matrix), zero_matrix);
        for (u32 m : {identity_matrix, aspect_matrix, light_matrix, light_color_matrix})
            for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram_read32(m + 20 + 4 * k), 0u);
        EXPECT_EQ(rect(gte_origin_x), (std::array<s16, 4>{}));
        EXPECT_EQ(ram_read32(offset), 0u);
        EXPECT_EQ(rect(buffer_x), (std::array<s16, 4>{0x0202, 0x0202, 0x0202, 0x0202}));
        EXPECT_EQ(ram_read32(view_ready), 1u);
        EXPECT_EQ(ctx->r[31], test_return);
    }
}

TEST(GfxApplyOffset, GteModeTakesTheOtherBuffersOriginGpuModeTheCurrentOnes) {
    using namespace gfx;
    struct Case {
        s16 offset_mode, index;
        s16 gte_offset_x, gte_offset_y;  // also OFX, OFY in GTE mode
        s16 env_x, env_y;                // drawing offset in GPU mode
    };
    const Case cases[] = {
        {0, 0, 256, 360, 0, 0},
        {0, 1, 256, 120, 0, 0},
        {4, 0, 0, 0, 256, 120},
        {4, 1, 0, 0, 256, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset_mode << " " << c.index);
        CpuContext* ctx = startup_reset();
        env_puts_record();
        ram_write16(gpu_offset_mode, u16(c.offset_mode));
        ram_write32(clip, 0);
        ram_write32(clip + 4, (240u << 16) | 512);
        for (u32 a = gte_origin_x; a < gte_origin_x + 8; a += 4) ram_write32(a, 0x77777777);
        ctx->gte_ctrl[gte_ofx] = 0x11111111;
        ctx->gte_ctrl[gte_ofy] = 0x22222222;
        ram_write32(gte_offset, 0x33333333);
        ram_write16(offset, 256);
        ram_write16(offset + 2, 120);
        ram_write16(buffer_index, u16(c.index));
        run(ctx, gfx_define_buffers_addr, 0, 0, 0, 240);
        EXPECT_EQ(rect(gte_origin_x), c.offset_mode ? (std::array<s16, 4>{}) : (std::array<s16, 4>{0, 0, 0, 240}));
        EXPECT_EQ(half(gte_offset), c.gte_offset_x);
        EXPECT_EQ(half(gte_offset + 2), c.gte_offset_y);
        std::array<s16, 4> clip_put = {0, s16(c.index ? 240 : 0), 512, 240};
        if (c.offset_mode) {
            EXPECT_EQ(ctx->gte_ctrl[gte_ofx], 0x11111111u);
            EXPECT_EQ(ctx->gte_ctrl[gte_ofy], 0x22222222u);
            EXPECT_EQ(env_puts, (std::vector<EnvPut>{{clip_put, 0, 0}, {clip_put, c.env_x, c.env_y}}));
        } else {
            EXPECT_EQ(ctx->gte_ctrl[gte_ofx], u32(c.gte_offset_x) << 16);
            EXPECT_EQ(ctx->gte_ctrl[gte_ofy], u32(c.gte_offset_y) << 16);
            EXPECT_EQ(env_puts, (std::vector<EnvPut>{{clip_put, 0, 0}}));
        }
    }
}

TEST(GfxCenterOffset, TheScreenCentreAppliedAndItsParameters) {
    using namespace gfx;
    CpuContext* ctx = startup_reset();
    env_puts_record();
    ram_write32(width, 512);
    ram_write32(height, 241);
    ram_write16(buffer_y + 2, 240);
    run(ctx, gfx_center_offset_addr);
    EXPECT_EQ(half(offset), 256);
    EXPECT_EQ(half(offset + 2), 120);
    EXPECT_EQ(ctx->gte_ctrl[gte_ofx], 256u << 16);
    EXPECT_EQ(ctx->gte_ctrl[gte_ofy], 360u << 16);
    EXPECT_EQ(ram_read32(center_params), 0x3fffu);
    EXPECT_EQ(ram_read32(center_params + 4), 0u);
    EXPECT_EQ(ram_read32(center_params + 8), 10u);
    EXPECT_TRUE(env_puts.empty());
}

TEST(GfxSortClear, TheBuffersFillPacketLinkedIntoTheTable) {
    using namespace gfx;
    constexpr u32 ot_record = 0x800a3000, entry = 0x800a3100;
    struct Case {
        u8 rgb24;
        s16 index;
        u32 entry_word;
        u16 fill_w;
    };
    for (const Case& c : {Case{1, 1, 0x00ffffff, 960}, Case{0, 0, 0x12abcdef, 640}}) {
        SCOPED_TRACE(testing::Message() << int(c.rgb24) << " " << c.index);
        CpuContext* ctx = startup_reset();
        run(ctx, gfx_view_init_addr, 640, 480);
        ram_write8(display_env + 17, c.rgb24);
        ram_write16(buffer_index, u16(c.index));
        ram_write16(buffer_x + 2, 8);
        ram_write16(buffer_y + 2, 256);
        ram_write32(ot_record + 16, entry);
        ram_write32(entry, c.entry_word);
        u32 p = clear_packets + 16 * u32(c.index);
        ram_write32(p, 0x03000000 | 0x00445566);
        run(ctx, gfx_sort_clear_addr, 0x1ff, 0x80, 0x7f, ot_record);
        EXPECT_EQ(ram_read32(p), 0x03000000 | (c.entry_word & 0xffffff));
        EXPECT_EQ(ram_read32(entry), (c.entry_word & 0xff000000) | (p & 0xffffff));
        EXPECT_EQ(ram_read32(p + 4), 0x027f80ffu);  // low bytes of the colour, then the fill command
        EXPECT_EQ(rect(p + 8), (std::array<s16, 4>{s16(c.index ? 8 : 0), s16(c.index ? 256 : 0), s16(c.fill_w), 480}));
        EXPECT_EQ(run(ctx, gfx_get_buffer_index_addr), u32(s32(c.index)));
    }
}

TEST(GfxSystemReinit, NewSizeAndFlagsWithoutResetOrPuts) {
    CpuContext* ctx = gpu_lib_machine();
    system_init(ctx, 512, 240, 0, 0, 0);
    run(ctx, gfx_define_buffers_addr, 0, 0, 0, 240);
    using namespace gfx;
    ram_write16(display_env + 8, 5);  // a display position that must stay
    std::array<u8, 92> draw_before;
    for (u32 i = 0; i < 92; i++) draw_before[i] = ram_read8(draw_env + i);
    bool called = false;
    for (u32 a : {gpu_reset_addr, draw_env_put_addr, display_env_put_addr})
        seam_replace(a, [&](CpuContext*) { called = true; });
    ram_write32(ctx->r[29] + 16, 1);
    run(ctx, gfx_system_reinit_addr, 0x10140, 240, 5, 1);
    EXPECT_FALSE(called);
    for (u32 i = 0; i < 92; i++) {
        if (i != 20 && i != 21 && i != 22) {
            EXPECT_EQ(ram_read8(draw_env + i), draw_before[i]) << i;
        }
    }
    EXPECT_EQ(ram_read16(draw_env + 20), 0);
    EXPECT_EQ(ram_read8(draw_env + 22), 1);
    EXPECT_EQ(rect(display_env), (std::array<s16, 4>{0, 0, 320, 240}));
    EXPECT_EQ(half(display_env + 8), 5);
    EXPECT_EQ(ram_read8(display_env + 16), 1);
    EXPECT_EQ(ram_read8(display_env + 17), 1);
    EXPECT_EQ(half(gpu_offset_mode), 4);
    EXPECT_EQ(ram_read32(width), 320u);
    EXPECT_EQ(half(aspect_matrix + m11), 4096);
}
