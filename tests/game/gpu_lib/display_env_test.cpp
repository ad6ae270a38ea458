// The display environment: the GP1 words sent and when, the display mode by
// width class, height and flags, the ranges with their clamps, and the
// library's copy; the video mode.
#include "game/gpu_lib/display_env.h"
#include "game/gpu_lib/mode_entries.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;
using namespace gpulib;

namespace {

constexpr u32 env_a = 0x800a72fc;
constexpr u32 env_b = 0x800c636c;

void env_init(CpuContext* ctx, u32 env, u32 x, u32 y, u32 w, u32 h) {
    ram_write32(ctx->r[29] + 16, h);
    ASSERT_EQ(run(ctx, display_env_init_addr, env, x, y, w), env);
}

void screen_put(u32 env, s16 x, s16 y, s16 w, s16 h) {
    ram_write16(env + 8, u16(x));
    ram_write16(env + 10, u16(y));
    ram_write16(env + 12, u16(w));
    ram_write16(env + 14, u16(h));
}

std::vector<u32> commands() {
    std::vector<u32> out;
    for (const PortWord& w : port_words) out.push_back(w.word >> 24);
    return out;
}

u32 range_x(u32 x1, u32 x2) { return 0x06000000 | x1 | (x2 << 12); }
u32 range_y(u32 y1, u32 y2) { return 0x07000000 | y1 | (y2 << 10); }

}  // namespace

TEST(DisplayEnvPut, TheSameEnvironmentTwiceSendsOnlyTheStartAndTwoRecordsInTurnSendEverything) {
    CpuContext* ctx = gpu_lib_machine();
    env_init(ctx, env_a, 0, 256, 512, 240);
    env_init(ctx, env_b, 0, 0, 512, 240);
    EXPECT_EQ(ram_read32(env_a + 8), 0u);
    EXPECT_EQ(ram_read32(env_a + 16), 0u);
    EXPECT_EQ(run(ctx, display_env_put_addr, env_a), env_a);
    EXPECT_EQ(commands(), (std::vector<u32>{5, 8, 6, 7}));
    EXPECT_EQ(port_words[0].word, 0x05000000u | (256u << 10));
    EXPECT_EQ(ram_read8(env_a + 18), 0);  // the video mode, after the ranges
    port_words.clear();
    run(ctx, display_env_put_addr, env_a);
    EXPECT_EQ(commands(), std::vector<u32>{5});
    for (int i = 0; i < 2; i++) {
        port_words.clear();
        run(ctx, display_env_put_addr, env_b);
        EXPECT_EQ(commands(), (std::vector<u32>{5, 8, 6, 7}));
        port_words.clear();
        run(ctx, display_env_put_addr, env_a);
        EXPECT_EQ(commands(), (std::vector<u32>{5, 8, 6, 7}));
    }
    GpuDisplayInfo info;
    gpu_display_info(info);
    EXPECT_EQ(info.y, 256u);
    EXPECT_EQ(info.width, 512);
    EXPECT_EQ(info.height, 240);
    for (u32 i = 0; i < 20; i++) ASSERT_EQ(ram_read8(current_display_env + i), ram_read8(env_a + i)) << i;
    // Turning the display off makes the next put send everything again.
    run(ctx, gpu_display_enable_addr, 0);
    port_words.clear();
    run(ctx, display_env_put_addr, env_a);
    EXPECT_EQ(commands(), (std::vector<u32>{5, 8, 6, 7}));
}

TEST(DisplayEnvPut, TheDisplayModeWord) {
    struct Case {
        u32 video_mode;
        u32 w, h;
        u8 interlace, rgb24, extra;
        u32 word;
    };
    const Case cases[] = {
        {0, 280, 240, 0, 0, 0, 0x08000000}, {0, 281, 240, 0, 0, 0, 0x08000001},
        {0, 368, 240, 0, 0, 0, 0x08000040}, {0, 512, 256, 0, 0, 0, 0x08000002},
        {0, 640, 257, 0, 0, 0, 0x08000027}, {1, 320, 288, 0, 0, 0, 0x08000009},
        {1, 320, 289, 0, 0, 0, 0x0800002d}, {0, 320, 240, 1, 1, 1, 0x080000b1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.video_mode << " " << c.w << "x" << c.h);
        CpuContext* ctx = gpu_lib_machine();
        ram_write32(video_mode, c.video_mode);
        ram_write8(display_mode_extra, c.extra);
        env_init(ctx, env_a, 0, 0, c.w, c.h);
        ram_write8(env_a + 16, c.interlace);
        ram_write8(env_a + 17, c.rgb24);
        run(ctx, display_env_put_addr, env_a);
        ASSERT_EQ(port_words.size(), 4u);
        EXPECT_EQ(port_words[1], (PortWord{'1', c.word}));
        EXPECT_EQ(gpu.display.mode, c.word & 0xff);
    }
}

TEST(DisplayEnvPut, RangesFromTheScreenAdjustmentClampedByVideoMode) {
    struct Case {
        const char* name;
        u32 video_mode, w;
        s16 sx, sy, sw, sh;
        u32 x1, x2, y1, y2;
    };
    // Width 512 is class 3 (NTSC range 620..3180, step 5); 320 class 1 (PAL 632..3192, step 8).
    const Case cases[] = {
        {"defaults", 0, 512, 0, 0, 0, 0, 620, 3180, 16, 256},
        {"moved up", 0, 512, 0, -20, 0, 0, 620, 3180, 16, 236},
        {"half width", 0, 512, 0, 0, 128, 0, 620, 1900, 16, 256},
        {"shorter than four steps", 0, 512, 0, 0, 1, 0, 620, 640, 16, 256},
        {"far right", 0, 512, 1000, 0, 0, 0, 3250, 3290, 16, 256},
        {"far left", 0, 512, -100, 0, 0, 0, 500, 2680, 16, 256},
        {"too many lines", 0, 512, 0, 10, 0, 300, 620, 3180, 26, 258},
        {"PAL defaults", 1, 320, 0, 0, 0, 0, 632, 3192, 19, 259},
        {"PAL low", 1, 320, 0, 300, 0, 0, 632, 3192, 303, 305},
        {"PAL two lines at least", 1, 320, 0, 100, 0, -5, 632, 3192, 119, 121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CpuContext* ctx = gpu_lib_machine();
        ram_write32(video_mode, c.video_mode);
        env_init(ctx, env_a, 0, 0, c.w, 240);
        screen_put(env_a, c.sx, c.sy, c.sw, c.sh);
        run(ctx, display_env_put_addr, env_a);
        ASSERT_EQ(port_words.size(), 4u);
        EXPECT_EQ(port_words[2], (PortWord{'1', range_x(c.x1, c.x2)}));
        EXPECT_EQ(port_words[3], (PortWord{'1', range_y(c.y1, c.y2)}));
        EXPECT_EQ(ram_read8(env_a + 18), c.video_mode);
        // A changed adjustment alone sends the ranges again, not the mode.
        port_words.clear();
        screen_put(env_a, c.sx, c.sy, c.sw, s16(c.sh + 1));
        run(ctx, display_env_put_addr, env_a);
        EXPECT_EQ(commands(), (std::vector<u32>{5, 6, 7}));
    }
}

TEST(DisplayEnv, TraceCopyReadBackAndVideoMode) {
    CpuContext* ctx = gpu_lib_machine();
    ram_write8(trace_level, 2);
    env_init(ctx, env_a, 0, 256, 320, 240);
    run(ctx, display_env_put_addr, env_a);
    EXPECT_EQ(trace_calls.at(0), (TraceCall{text_display_env_put, env_a, 0, 0, trace_calls[0].stack}));
    auto calls = bios_calls_seen();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (BiosCallSeen{'A', 0x2A, current_display_env, env_a, 0x80089000}));
    const u32 back = 0x80120000;
    EXPECT_EQ(run(ctx, display_env_get_addr, back), back);
    for (u32 i = 0; i < 20; i++) ASSERT_EQ(ram_read8(back + i), ram_read8(env_a + i)) << i;
    EXPECT_EQ(run(ctx, video_mode_set_addr, 1), 0u);
    EXPECT_EQ(run(ctx, video_mode_get_addr), 1u);
    EXPECT_EQ(run(ctx, video_mode_set_addr, 0), 1u);
}
