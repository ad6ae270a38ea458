// The drawing environment: defaults, the packet words and their clamps, the
// put through the queue into the GPU with the library's copy, and the put
// linked on to a list.
#include <array>

#include "game/gpu_lib/draw_env.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;
using namespace gpulib;

namespace {

constexpr u32 env = 0x800a72a0;

struct Env {
    s16 clip[4];
    s16 offset[2];
    s16 window[4];
    u16 tpage;
    u8 dither, on_display, clear, r, g, b;
};

void env_put_ram(u32 at, const Env& e) {
    for (u32 i = 0; i < 4; i++) ram_write16(at + 2 * i, u16(e.clip[i]));
    for (u32 i = 0; i < 2; i++) ram_write16(at + 8 + 2 * i, u16(e.offset[i]));
    for (u32 i = 0; i < 4; i++) ram_write16(at + 12 + 2 * i, u16(e.window[i]));
    ram_write16(at + 20, e.tpage);
    ram_write8(at + 22, e.dither);
    ram_write8(at + 23, e.on_display);
    ram_write8(at + 24, e.clear);
    ram_write8(at + 25, e.r);
    ram_write8(at + 26, e.g);
    ram_write8(at + 27, e.b);
}

std::vector<u32> packet_words(u32 p) {
    std::vector<u32> out;
    for (u32 i = 1; i <= ram_read8(p + 3); i++) out.push_back(ram_read32(p + 4 * i));
    return out;
}

u32 area(u32 command, u32 x, u32 y) { return command | (y << 10) | x; }

}  // namespace

TEST(DrawEnvInit, DefaultsAndTheDisplayedAreaByHeightAndVideoMode) {
    struct Case {
        u32 mode;
        u32 h;
        u8 on_display;
    };
    for (Case c : {Case{0, 256, 1}, Case{0, 257, 0}, Case{1, 288, 1}, Case{1, 289, 0}, Case{0, 0xffffff00, 1}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.h);
        CpuContext* ctx = gpu_lib_machine();
        ram_write32(video_mode, c.mode);
        for (u32 i = 0; i < 92; i++) ram_write8(env + i, 0xee);
        ram_write32(ctx->r[29] + 16, c.h);
        EXPECT_EQ(run(ctx, draw_env_init_addr, env, 16, 256, 320), env);
        EXPECT_EQ(ram_read32(env), (256u << 16) | 16);
        EXPECT_EQ(ram_read32(env + 4), ((c.h & 0xffff) << 16) | 320);
        EXPECT_EQ(ram_read32(env + 8), (256u << 16) | 16);
        EXPECT_EQ(ram_read32(env + 12), 0u);
        EXPECT_EQ(ram_read32(env + 16), 0u);
        EXPECT_EQ(ram_read32(env + 20), 10u | (1u << 16) | (u32(c.on_display) << 24));
        EXPECT_EQ(ram_read32(env + 24), 0u);
        EXPECT_EQ(ram_read32(env + 28), 0xeeeeeeeeu);  // the packet is the puts' business
    }
}

TEST(DrawEnvPacket, WordsClampsAndTheTwoKindsOfClear) {
    struct Case {
        const char* name;
        Env e;
        std::vector<u32> words;
        std::vector<u32> prim_clear;  // draw_env_prim_set's last three words when they differ
    };
    const u32 e3 = 0xe3000000, e4 = 0xe4000000;
    const std::vector<Case> cases = {
        {"no clear", {{0, 0, 320, 240}, {0, 0}, {0, 0, 0, 0}, 10, 1, 1, 0, 0, 0, 0},
         {e3, area(e4, 319, 239), 0xe5000000, 0xe100060a, 0xe2000000, 0xe6000000}, {}},
        {"aligned clear", {{64, 256, 320, 240}, {64, 256}, {0, 0, 0, 0}, 10, 1, 0, 1, 1, 2, 3},
         {area(e3, 64, 256), area(e4, 383, 495), 0xe5000000 | (256u << 11) | 64, 0xe100020a, 0xe2000000,
          0xe6000000, 0x02030201, (256u << 16) | 64, (240u << 16) | 320},
         {0x60030201, 0, (240u << 16) | 320}},
        {"unaligned width", {{64, 256, 300, 240}, {60, 250}, {0, 0, 0, 0}, 0, 0, 0, 1, 1, 2, 3},
         {area(e3, 64, 256), area(e4, 363, 495), 0xe5000000 | (250u << 11) | 60, 0xe1000000, 0xe2000000,
          0xe6000000, 0x60030201, (6u << 16) | 4, (240u << 16) | 300},
         {}},
        {"unaligned x", {{32, 0, 64, 8}, {0, 0}, {0, 0, 0, 0}, 0, 0, 0, 1, 0, 0, 0},
         {area(e3, 32, 0), area(e4, 95, 7), 0xe5000000, 0xe1000000, 0xe2000000, 0xe6000000, 0x60000000, 32,
          (8u << 16) | 64},
         {}},
        {"negative clear width", {{0, 0, -5, 10}, {0, 0}, {0, 0, 0, 0}, 0, 0, 0, 1, 0, 0, 0},
         {e3, area(e4, 0, 9), 0xe5000000, 0xe1000000, 0xe2000000, 0xe6000000, 0x02000000, 0, 10u << 16},
         {0x60000000, 0, 10u << 16}},
        {"clear width past the limit", {{0, 0, 2000, 10}, {3, 0}, {0, 0, 0, 0}, 0, 0, 0, 1, 0, 0, 0},
         {e3, area(e4, 1023, 9), 0xe5000003, 0xe1000000, 0xe2000000, 0xe6000000, 0x60000000, 0xfffd,
          (10u << 16) | 1023},
         {}},
        {"empty clip", {{0, 0, 0, 0}, {0, 0}, {0, 0, 0, 0}, 0, 0, 0, 1, 0, 0, 0},
         {e3, e4, 0xe5000000, 0xe1000000, 0xe2000000, 0xe6000000, 0x02000000, 0, 0},
         {0x60000000, 0, 0}},
        {"offset, window and page bits", {{0, 0, 16, 16}, {-1, -1}, {256, 8, 16, 32}, 0xffff, 0, 0, 0, 0, 0, 0},
         {e3, area(e4, 15, 15), 0xe53fffff, 0xe10009ff, 0xe2000000 | (1u << 15) | 0x1e | (0x1cu << 5),
          0xe6000000},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CpuContext* ctx = gpu_lib_machine();
        env_put_ram(env, c.e);
        ram_write32(env + 28, 0x00abcdef);
        EXPECT_EQ(run(ctx, draw_env_packet_build_addr, env + 28, env), u32(c.words.size()));
        EXPECT_EQ(packet_words(env + 28), c.words);
        EXPECT_EQ(ram_read32(env + 28) & 0xffffff, 0xabcdefu);  // only the length byte is written
        const u32 prim = 0x80110000;
        EXPECT_EQ(run(ctx, draw_env_prim_set_addr, prim, env), u32(c.words.size()));
        std::vector<u32> prim_words = c.words;
        if (!c.prim_clear.empty()) std::copy(c.prim_clear.begin(), c.prim_clear.end(), prim_words.begin() + 6);
        EXPECT_EQ(packet_words(prim), prim_words);
    }
}

TEST(DrawEnvPut, ThePacketReachesTheGpuAndTheEnvironmentIsKept) {
    CpuContext* ctx = gpu_lib_machine();
    ram_write8(trace_level, 2);
    env_put_ram(env, {{64, 0, 64, 32}, {64, 0}, {0, 0, 0, 0}, 10, 1, 1, 1, 0xff, 0, 0});
    EXPECT_EQ(run(ctx, draw_env_put_addr, env), env);
    EXPECT_EQ(trace_calls.at(0), (TraceCall{text_draw_env_put, env, 0, 0, trace_calls[0].stack}));
    EXPECT_EQ(ram_read32(env + 28), 0x09ffffffu);
    std::vector<PortWord> expected;
    for (u32 w : packet_words(env + 28)) expected.push_back({'D', w});
    EXPECT_EQ(words_of('D'), expected);
    EXPECT_EQ(vram(64, 0), 0x001f);
    EXPECT_EQ(vram(127, 31), 0x001f);
    EXPECT_EQ(vram(128, 0), 0);
    EXPECT_EQ(run(ctx, gpu_info_read_addr, 3), 64u);
    EXPECT_EQ(run(ctx, gpu_info_read_addr, 5), 64u);
    for (u32 i = 0; i < 92; i++) ASSERT_EQ(ram_read8(current_draw_env + i), ram_read8(env + i)) << i;
    auto calls = bios_calls_seen();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (BiosCallSeen{'A', 0x2A, current_draw_env, env, 0x800889fc}));
    const u32 back = 0x80120000;
    EXPECT_EQ(run(ctx, draw_env_get_addr, back), back);
    for (u32 i = 0; i < 92; i++) ASSERT_EQ(ram_read8(back + i), ram_read8(env + i)) << i;
}

TEST(DrawEnvPut, ADeferredPutSendsThePacketAsItWasPut) {
    CpuContext* ctx = gpu_lib_machine();
    ram_write32(0x80130000, 0x00ffffff);
    run(ctx, gpu_draw_list_addr, 0x80130000);
    channel2_delay(ctx, 20000);
    env_put_ram(env, {{0, 0, 320, 240}, {0, 0}, {0, 0, 0, 0}, 10, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(run(ctx, draw_env_put_addr, env), env);
    std::vector<u32> sent = packet_words(env + 28);
    EXPECT_EQ(queue_count(), 1u);
    // The game may build its next environment in the same record at once.
    env_put_ram(env, {{0, 256, 320, 240}, {0, 256}, {0, 0, 0, 0}, 10, 1, 1, 0, 0, 0, 0});
    run(ctx, draw_env_packet_build_addr, env + 28, env);
    port_words.clear();
    EXPECT_EQ(run(ctx, gpu_sync_addr, 0), 0u);
    std::vector<PortWord> expected;
    for (u32 w : sent) expected.push_back({'D', w});
    EXPECT_EQ(words_of('D'), expected);
}

TEST(DrawEnvPutLinked, TheEnvironmentLeadsIntoTheGivenList) {
    CpuContext* ctx = gpu_lib_machine();
    ram_write8(trace_level, 2);
    const u32 list = 0x800a7310;
    ram_write32(list, 0x01ffffff);
    ram_write32(list + 4, 0x00d00001);
    env_put_ram(env, {{0, 0, 320, 240}, {0, 0}, {0, 0, 0, 0}, 10, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(run(ctx, draw_env_put_linked_addr, list, env), current_draw_env);
    EXPECT_EQ(trace_calls.at(0), (TraceCall{text_draw_env_put_linked, list, env, 0, trace_calls[0].stack}));
    EXPECT_EQ(ram_read32(env + 28), 0x060a7310u);
    auto d = words_of('D');
    ASSERT_EQ(d.size(), 7u);
    EXPECT_EQ(d.back(), (PortWord{'D', 0x00d00001}));
    EXPECT_EQ(ram_read32(current_draw_env), ram_read32(env));
}
