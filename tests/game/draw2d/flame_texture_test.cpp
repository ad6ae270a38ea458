// The flame texture: creation over an image's texels, release, the blur
// step with its moved-up copy, the hot spots and the upload of every step.
#include <deque>

#include "game/draw2d/actor_setters.h"
#include "game/draw2d/flame_texture.h"
#include "game/engine/random.h"
#include "tests/game/draw2d/draw2d_machine.h"

using namespace draw2d_test;
using namespace flame;

namespace {

constexpr u32 glow_image = 0x38b9e52b;
constexpr u32 record = 0x80130000;

// An 8-bit image at u 64, v 16 of the page at (576, 256): texels from (608, 272).
CpuContext* image_ready() {
    CpuContext* ctx = draw2d_machine();
    image_put(record, glow_image, {64, 16, 0x1234, 127, 16, 0x99, 64, 79, 127, 79, 0, 0});
    return ctx;
}

// random_next answering from a script (then 0), each n it was asked for kept.
std::deque<u32> script;
std::vector<u32> asked;
void random_scripted(std::initializer_list<u32> answers) {
    script = answers;
    asked.clear();
    seam_replace(random_next_addr, [](CpuContext* c) {
        asked.push_back(c->r[4]);
        u32 v = 0;
        if (!script.empty()) v = script.front(), script.pop_front();
        c->r[2] = v;
    });
}

u32 buffer(u32 k) { return ram_read32(buffers + 4 * k); }

std::vector<u8> row_of(u32 buf, u32 w, u32 y) {
    std::vector<u8> out;
    for (u32 x = 0; x < w; x++) out.push_back(ram_read8(buf + y * w + x));
    return out;
}

void row_put(u32 buf, u32 w, u32 y, const std::vector<u8>& bytes) {
    for (u32 x = 0; x < bytes.size(); x++) ram_write8(buf + y * w + x, bytes[x]);
}

struct Globals {
    u32 buf0, buf1;
    u16 w, h;
    u8 intensity;
    Rect rect;
    bool operator==(const Globals&) const = default;
};

Globals globals() {
    return {buffer(0), buffer(1), ram_read16(width), ram_read16(height), ram_read8(intensity), rect_at(rect)};
}

}  // namespace

TEST(FlameTexture, CreateLaysTheRectangleOverTheImagesTexelsAndClearsBothBuffers) {
    CpuContext* ctx = image_ready();
    EXPECT_EQ(run(ctx, flame_texture_active_addr), 0u);
    EXPECT_EQ(run(ctx, flame_texture_create_addr, glow_image, 64, 64, 0x17f), 0u);
    EXPECT_EQ(run(ctx, flame_texture_active_addr), 1u);
    const Globals g = globals();
    EXPECT_EQ(g.buf1, g.buf0 + 64 * 64);
    EXPECT_EQ(g.w, 64);
    EXPECT_EQ(g.h, 64);
    EXPECT_EQ(g.intensity, 0x7f);
    EXPECT_EQ(g.rect, (Rect{608, 272, 32, 64}));  // two texels a video-memory word
    EXPECT_GE(heap_test::size_of(g.buf0), 2u * 64 * 64);

    // A block that held something is cleared, both halves.
    for (u32 i = 0; i < 2 * 64 * 64; i += 4) ram_write32(g.buf0 + i, 0x5a5a5a5a);
    run(ctx, flame_texture_release_addr);
    EXPECT_EQ(run(ctx, flame_texture_create_addr, glow_image, 64, 64, 127), 0u);
    ASSERT_EQ(buffer(0), g.buf0);
    for (u32 i = 0; i < 2 * 64 * 64; i++) ASSERT_EQ(ram_read8(g.buf0 + i), 0) << i;
}

// The image's first texel from its texture block: the page's base plus u in
// texels of the page's colour mode.
TEST(FlameTexture, ImagePositionByColourMode) {
    struct Case {
        u16 page;
        u8 u, v;
        u32 x, y;
    };
    const Case cases[] = {
        {0x009, 64, 16, 576 + 16, 16},  // 4-bit: four texels a word
        {0x099, 64, 16, 576 + 32, 272},  // 8-bit
        {0x10f, 64, 255, 960 + 64, 255},  // 15-bit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CpuContext* ctx = draw2d_machine();
        image_put(record, glow_image, {c.u, c.v, 0, 0, 0, c.page, 0, 0, 0, 0, 0, 0});
        run(ctx, flame_texture_create_addr, glow_image, 16, 8, 1);
        EXPECT_EQ(rect_at(rect), (Rect{c.x & 0xffff, c.y, 8, 8}));
    }
}

TEST(FlameTexture, CreateWhileOneExistsChangesNothing) {
    CpuContext* ctx = image_ready();
    run(ctx, flame_texture_create_addr, glow_image, 64, 64, 127);
    ram_write8(buffer(0) + 100, 9);
    const Globals before = globals();
    image_put(record + 64, 0x1111, {0, 0, 0, 0, 0, 0x8, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(run(ctx, flame_texture_create_addr, 0x1111, 32, 16, 50), 1u);
    EXPECT_EQ(globals(), before);
    EXPECT_EQ(ram_read8(buffer(0) + 100), 9);
}

// An id that names no loaded image makes no texture and computes no
// rectangle from whatever the look-up's 0 would point at.
TEST(FlameTexture, UnknownImageMakesNoTexture) {
    CpuContext* ctx = image_ready();
    ram_write16(rect, 1);
    ram_write16(width, 2);
    ram_write8(intensity, 3);
    const Globals before = globals();
    const u32 heap_before = heap_test::in_use(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(ctx, flame_texture_create_addr, 0x0bad0bad, 64, 64, 127), 0u);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("0BAD0BAD is not loaded"), std::string::npos) << log;
    EXPECT_EQ(globals(), before);
    EXPECT_EQ(run(ctx, flame_texture_active_addr), 0u);
    EXPECT_EQ(heap_test::in_use(0), heap_before);
    run(ctx, flame_texture_update_addr);
    EXPECT_TRUE(uploads.empty());
}

TEST(FlameTexture, ReleaseAndUpdateWithoutATextureDoNothing) {
    CpuContext* ctx = image_ready();
    ram_write8(flip, 1);
    run(ctx, flame_texture_release_addr);  // none: nothing
    run(ctx, flame_texture_create_addr, glow_image, 64, 64, 127);
    const u32 heap_with = heap_test::in_use(0);
    const Globals made = globals();
    run(ctx, flame_texture_release_addr);
    EXPECT_EQ(buffer(0), 0u);
    EXPECT_EQ(buffer(1), 0u);
    EXPECT_LT(heap_test::in_use(0), heap_with);
    const u32 heap_without = heap_test::in_use(0);
    run(ctx, flame_texture_update_addr);
    run(ctx, flame_texture_release_addr);
    EXPECT_EQ(heap_test::in_use(0), heap_without);
    EXPECT_TRUE(uploads.empty());
    EXPECT_EQ(ram_read8(flip), 1);  // neither create nor release resets it
    EXPECT_EQ(rect_at(rect), made.rect);
    EXPECT_EQ(ram_read16(width), 64);
}

// An 8 x 4 texture, one group a row: the blur of rows 1 and 2 top down (row 2
// reads row 1 as just rewritten), the copy one row up in the other buffer, and
// the bottom row cleared and seeded.
TEST(FlameTexture, UpdateBlursUpwardsSeedsAndUploadsTheCurrentBuffer) {
    CpuContext* ctx = image_ready();
    run(ctx, flame_texture_create_addr, glow_image, 8, 4, 20);
    const u32 c = buffer(1);  // current after the flip
    const u32 o = buffer(0);
    row_put(c, 8, 0, {0, 40, 0, 80, 0, 120, 0, 0});
    row_put(c, 8, 1, {7, 7, 7, 7, 2, 7, 7, 7});
    row_put(c, 8, 2, {8, 0, 16, 0, 24, 0, 32, 0});
    row_put(c, 8, 3, {4, 4, 4, 4, 4, 4, 4, 4});
    random_scripted({3, 0, 3, 1, 2});
    run(ctx, flame_texture_update_addr);
    EXPECT_EQ(ram_read8(flip), 1);
    EXPECT_EQ(row_of(c, 8, 0), (std::vector<u8>{0, 40, 0, 80, 0, 120, 0, 0}));
    EXPECT_EQ(row_of(c, 8, 1), (std::vector<u8>{0, 6, 30, 10, 2, 7, 7, 7}));
    EXPECT_EQ(row_of(c, 8, 2), (std::vector<u8>{0, 9, 6, 10, 24, 0, 32, 0}));
    EXPECT_EQ(row_of(c, 8, 3), (std::vector<u8>{0, 13, 13, 13, 13, 13, 13, 0}));  // heat 10 + 3
    EXPECT_EQ(row_of(o, 8, 0), (std::vector<u8>{0, 6, 30, 10, 0, 0, 0, 0}));
    EXPECT_EQ(row_of(o, 8, 1), (std::vector<u8>{0, 9, 6, 10, 0, 0, 0, 0}));
    EXPECT_EQ(row_of(o, 8, 2), std::vector<u8>(8, 0));
    EXPECT_EQ(asked, (std::vector<u32>{10, 4, 4, 4, 4}));
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].rect, (Rect{608, 272, 4, 4}));
    EXPECT_EQ(uploads[0].source, c);
}

// Rows that are not whole words: stride 6, loads and stores at any byte; the
// bottom row's clear covers whole words only.
TEST(FlameTexture, UpdateOfAWidthThatIsNotAMultipleOf4) {
    CpuContext* ctx = image_ready();
    run(ctx, flame_texture_create_addr, glow_image, 6, 3, 0);
    const u32 c = buffer(1), o = buffer(0);
    row_put(c, 6, 0, {4, 8, 12, 16, 20, 24});
    row_put(c, 6, 1, {1, 1, 1, 1, 1, 1});
    row_put(c, 6, 2, {0, 4, 0, 4, 0, 4});
    random_scripted({});
    run(ctx, flame_texture_update_addr);
    EXPECT_EQ(row_of(c, 6, 0), (std::vector<u8>{4, 8, 12, 16, 20, 24}));
    EXPECT_EQ(row_of(c, 6, 1), (std::vector<u8>{0, 4, 8, 8, 1, 1}));
    EXPECT_EQ(row_of(c, 6, 2), (std::vector<u8>{0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(row_of(o, 6, 0), (std::vector<u8>{0, 4, 8, 8, 0, 0}));
}

TEST(FlameTexture, TooSmallToBlurStillSeedsAndUploads) {
    struct Case {
        u32 w, h;
    };
    for (const Case& k : {Case{4, 8}, Case{8, 2}, Case{16, 1}}) {
        SCOPED_TRACE(testing::Message() << k.w << " x " << k.h);
        CpuContext* ctx = image_ready();
        run(ctx, flame_texture_create_addr, glow_image, k.w, k.h, 40);
        const u32 c = buffer(1), o = buffer(0);
        for (u32 i = 0; i < k.w * k.h; i++) ram_write8(c + i, u8(i + 1)), ram_write8(o + i, u8(i + 101));
        random_scripted({});
        run(ctx, flame_texture_update_addr);
        for (u32 y = 0; y + 1 < k.h; y++)
            for (u32 x = 0; x < k.w; x++) ASSERT_EQ(ram_read8(c + y * k.w + x), u8(y * k.w + x + 1));
        for (u32 i = 0; i < k.w * k.h; i++) ASSERT_EQ(ram_read8(o + i), u8(i + 101));
        std::vector<u8> bottom(k.w, 0);
        for (u32 x = k.w / 4 - 1; x <= k.w / 4 + 1; x++) bottom[x] = 20;  // heat 20, all spots at w / 4
        EXPECT_EQ(row_of(c, k.w, k.h - 1), bottom);
        EXPECT_EQ(uploads.size(), 1u);
    }
}

TEST(FlameTexture, SeedWithNoSpotsStillDrawsTheHeatAndClearsTheRow) {
    CpuContext* ctx = image_ready();
    run(ctx, flame_texture_create_addr, glow_image, 8, 4, 9);
    ram_write8(flip, 1);
    for (u32 x = 0; x < 8; x++) ram_write8(buffer(1) + 24 + x, 0xff);
    random_scripted({});
    run(ctx, flame_texture_seed_addr, 0);
    EXPECT_EQ(asked, (std::vector<u32>{4}));
    EXPECT_EQ(row_of(buffer(1), 8, 3), std::vector<u8>(8, 0));
}

// The callers' 64 x 64 at intensity 127 with the game's generator: buffers
// alternate, columns 60-63 are never written, pixel 0 of every blurred row is
// 0 in both copies, hot spots stay in columns 15-48 with heat 63-125.
TEST(FlameTexture, ManyStepsOfTheCallersTexture) {
    CpuContext* ctx = image_ready();
    run(ctx, flame_texture_create_addr, glow_image, 64, 64, 127);
    const u32 b0 = buffer(0), b1 = buffer(1);
    for (u32 step = 0; step < 40; step++) {
        uploads.clear();
        run(ctx, flame_texture_update_addr);
        const u32 c = step % 2 == 0 ? b1 : b0, o = step % 2 == 0 ? b0 : b1;
        ASSERT_EQ(uploads.size(), 1u);
        ASSERT_EQ(uploads[0].source, c) << step;
        EXPECT_EQ(uploads[0].rect, (Rect{608, 272, 32, 64}));
        for (u32 buf : {b0, b1})
            for (u32 y = 0; y < 64; y++)
                for (u32 x = 60; x < 64; x++) ASSERT_EQ(ram_read8(buf + 64 * y + x), 0) << y << "," << x;
        for (u32 y = 1; y < 63; y++) ASSERT_EQ(ram_read8(c + 64 * y), 0);
        for (u32 y = 0; y < 62; y++) ASSERT_EQ(ram_read8(o + 64 * y), 0);
        u32 hot = 0;
        for (u32 x = 0; x < 64; x++) {
            const u8 v = ram_read8(c + 64 * 63 + x);
            if (v == 0) continue;
            hot++;
            EXPECT_TRUE(x >= 15 && x <= 48) << x;
            EXPECT_TRUE(v >= 63 && v <= 125) << int(v);
        }
        EXPECT_GE(hot, 3u);
    }
    // Heat has risen from the bottom row.
    u32 warm = 0;
    for (u32 i = 0; i < 64 * 60; i++) warm += ram_read8(b0 + i) != 0;
    EXPECT_GT(warm, 100u);
}

TEST(ActorSetters, PositionAndAnimationFrames) {
    CpuContext* ctx = draw2d_machine();
    const u32 actor = 0x80140000, vec = 0x80141000;
    ram_write32(vec, 0x11111111);
    ram_write32(vec + 4, 0xfffffffe);
    ram_write32(vec + 8, 0x33);
    run(ctx, actor_position_set_addr, actor, vec);
    EXPECT_EQ(ram_read32(actor + 4), 0x11111111u);
    EXPECT_EQ(ram_read32(actor + 8), 0xfffffffeu);
    EXPECT_EQ(ram_read32(actor + 12), 0x33u);
    run(ctx, actor_anim_frame_before_set_addr, actor, 0x12345);
    run(ctx, actor_anim_frame_after_set_addr, actor, 0x6789a);
    EXPECT_EQ(ram_read16(actor + 310), 0x2345);
    EXPECT_EQ(ram_read16(actor + 308), 0x789a);
    EXPECT_EQ(ram_read16(actor + 312), 0);
}

TEST(FlameTexture, StepCallOrder) {
    CpuContext* ctx = image_ready();
    run(ctx, flame_texture_create_addr, glow_image, 64, 64, 127);
    call_trace_start();
    run(ctx, flame_texture_update_addr);
    const auto calls = calls_from(flame_texture_update_addr, flame_texture_seed_addr);
    EXPECT_EQ(targets_of(calls), (std::vector<u32>{flame_texture_seed_addr, vram_upload_addr}));
    EXPECT_EQ(calls[0].a[0], 4u);
    EXPECT_EQ(calls[1].a[0], rect);
    EXPECT_EQ(calls[1].a[1], buffer(1));
    const auto seeding = calls_from(flame_texture_seed_addr, 0x8002e600);
    EXPECT_EQ(targets_of(seeding), std::vector<u32>(5, random_next_addr));
    EXPECT_EQ(seeding[0].a[0], 63u);
    EXPECT_EQ(seeding[1].a[0], 32u);
}
