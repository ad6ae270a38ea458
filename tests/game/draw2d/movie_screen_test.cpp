// Movie screens in the world: the picture's area cleared and the primitives
// that show the image turned to it, the sound positions, and the movie
// files' start sectors.
#include "game/draw2d/movie_screen_setup.h"
#include "tests/game/draw2d/draw2d_machine.h"

using namespace draw2d_test;
using namespace movie_screen;

namespace {

constexpr u32 screen_image = 0x5c4ee2;
constexpr u32 record = 0x80130000;
// The image: 8-bit texels u 64-127, v 0-63 of page 0x89, palette 0x7e20.
const Image image{64, 0, 0x7e20, 127, 0, 0x89, 64, 63, 127, 63, 768, 256};

constexpr u32 models = 0x80160000;  // the model array of set 3, its count before it
constexpr u32 model = 0x80161000;
constexpr u32 prims = model + 32 + 8 * 1 + 8 * 2;

struct Prim {
    u16 flags;
    u8 u[4], v[4];
    u16 palette, page;
};

// Model set 3 in slot 0 with one model of the primitives given (36 bytes
// each, the size word's low bits set to show they are ignored).
void models_put(const std::vector<Prim>& list, u32 slot0 = 3, u32 slot1 = 0xffffffff) {
    ram_write32(model_slots, slot0);
    ram_write32(model_slots + 4, slot1);
    ram_write32(model_sets + 64 * 3 + 16, models);
    ram_write32(models - 4, 1);
    ram_write32(models, model);
    ram_write32(model + 4, 1);
    ram_write32(model + 8, 2);
    ram_write32(model + 12, u32(list.size()));
    for (size_t i = 0; i < list.size(); i++) {
        const u32 p = prims + 36 * u32(i);
        const Prim& q = list[i];
        ram_write16(p, q.flags);
        ram_write16(p + 2, 36 | 3);
        const u32 t = p + 20;
        ram_write8(t + 0, q.u[0]), ram_write8(t + 1, q.v[0]), ram_write16(t + 2, q.palette);
        ram_write8(t + 4, q.u[1]), ram_write8(t + 5, q.v[1]), ram_write16(t + 6, q.page);
        ram_write8(t + 8, q.u[2]), ram_write8(t + 9, q.v[2]), ram_write8(t + 10, q.u[3]), ram_write8(t + 11, q.v[3]);
    }
}

struct Block {
    u8 u[4], v[4];
    u16 palette, page;
    bool operator==(const Block&) const = default;
};

Block block_of(u32 i) {
    const u32 t = prims + 36 * i + 20;
    return {{ram_read8(t), ram_read8(t + 4), ram_read8(t + 8), ram_read8(t + 10)},
            {ram_read8(t + 1), ram_read8(t + 5), ram_read8(t + 9), ram_read8(t + 11)},
            ram_read16(t + 2),
            ram_read16(t + 6)};
}

const Prim inside{3, {64, 127, 64, 127}, {0, 0, 63, 63}, 0x7e20, 0x89};

CpuContext* screen_ready() {
    CpuContext* ctx = draw2d_machine();
    image_put(record, screen_image, image);
    ram_write16(frame_width, 256);
    ram_write16(frame_height, 240);
    return ctx;
}

}  // namespace

TEST(ModelPrimsRetarget, OnlyPrimitivesThatShowTheImageAreTurned) {
    struct Case {
        const char* name;
        Prim prim;
        bool turned;
    };
    const Case cases[] = {
        {"inside", inside, true},
        {"u at the image's right edge", {3, {127, 127, 127, 127}, {0, 0, 0, 0}, 0x7e20, 0x89}, true},
        {"one u beyond it", {3, {64, 127, 128, 64}, {0, 0, 63, 63}, 0x7e20, 0x89}, false},
        {"one u before it", {3, {63, 127, 64, 127}, {0, 0, 63, 63}, 0x7e20, 0x89}, false},
        {"one v beyond it", {3, {64, 127, 64, 127}, {0, 0, 64, 63}, 0x7e20, 0x89}, false},
        {"other palette", {3, {64, 127, 64, 127}, {0, 0, 63, 63}, 0x7e21, 0x89}, false},
        {"other page", {3, {64, 127, 64, 127}, {0, 0, 63, 63}, 0x7e20, 0x8a}, false},
        {"not textured", {1, {64, 127, 64, 127}, {0, 0, 63, 63}, 0x7e20, 0x89}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CpuContext* ctx = screen_ready();
        models_put({c.prim, inside});
        run(ctx, model_prims_retarget_addr, 0x11c, record);
        const Prim& p = c.prim;
        Block expected{{p.u[0], p.u[1], p.u[2], p.u[3]}, {p.v[0], p.v[1], p.v[2], p.v[3]}, p.palette, p.page};
        if (c.turned) {
            for (u8& u : expected.u) u = u8((u + 1) >> 1);
            expected.page = 0x11c;
        }
        EXPECT_EQ(block_of(0), expected);
        EXPECT_EQ(block_of(1), (Block{{32, 64, 32, 64}, {0, 0, 63, 63}, 0x7e20, 0x11c}));  // found past the first
    }
}

TEST(ModelPrimsRetarget, UValuesAreHalvedRoundingUp) {
    CpuContext* ctx = screen_ready();
    image_put(record, screen_image, {0, 0, 0x7e20, 255, 0, 0x89, 0, 255, 255, 255, 768, 256});
    models_put({{3, {0, 1, 254, 255}, {0, 9, 200, 255}, 0x7e20, 0x89}});
    run(ctx, model_prims_retarget_addr, 0x11c, record);
    EXPECT_EQ(block_of(0), (Block{{0, 1, 127, 128}, {0, 9, 200, 255}, 0x7e20, 0x11c}));
}

TEST(ModelPrimsRetarget, EmptySlotsAreSkipped) {
    CpuContext* ctx = screen_ready();
    models_put({inside}, 0xffffffff, 0xffffffff);
    run(ctx, model_prims_retarget_addr, 0x11c, record);
    EXPECT_EQ(block_of(0).page, 0x89);
    models_put({inside}, 0xffffffff, 3);  // the second slot alone
    run(ctx, model_prims_retarget_addr, 0x11c, record);
    EXPECT_EQ(block_of(0).page, 0x11c);
}

TEST(MovieTexturePrepare, ClearsTheAreaAndTurnsThePrimitives) {
    struct Case {
        u8 colour24;
        u32 x, y, right, page;
    };
    const Case cases[] = {
        {1, 512, 0, 896, 0x108},   // 256 pixels of 24 bits: 384 units
        {0, 512, 0, 768, 0x108},
        {0, 768, 256, 1024, 0x11c},
        {0, 640, 300, 896, 0x11a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " 24-bit " << int(c.colour24));
        CpuContext* ctx = screen_ready();
        Image at = image;
        at.x = u16(c.x), at.y = u16(c.y);
        image_put(record, screen_image, at);
        ram_write8(colour24, c.colour24);
        models_put({inside});
        run(ctx, movie_texture_prepare_addr, screen_image);
        EXPECT_EQ(fills, (std::vector<doubles::Fill>{{s32(c.x), s32(c.y), 256, 240, 1, 1, 1}}));
        EXPECT_EQ(ram_read16(area_x), c.x);
        EXPECT_EQ(ram_read16(area_y), c.y);
        EXPECT_EQ(ram_read16(area_right), c.right & 0xffff);
        EXPECT_EQ(block_of(0).page, c.page);
    }
}

// While a movie plays, and for an image that is not loaded (a mend: the
// look-up's 0 is not read as a record), nothing is cleared or turned.
TEST(MovieTexturePrepare, DoesNothingWhileAMoviePlaysOrForAnUnknownImage) {
    for (bool unknown : {false, true}) {
        SCOPED_TRACE(unknown);
        CpuContext* ctx = screen_ready();
        models_put({inside});
        ram_write16(area_x, 7);
        if (!unknown) ram_write32(playing, 1);
        testing::internal::CaptureStderr();
        run(ctx, movie_texture_prepare_addr, unknown ? 0x0bad : screen_image);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("00000BAD is not loaded") != std::string::npos, unknown) << log;
        EXPECT_TRUE(fills.empty());
        EXPECT_EQ(ram_read16(area_x), 7);
        EXPECT_EQ(block_of(0).page, 0x89);
    }
}

TEST(MovieSoundPositions, UpToEightAreKept) {
    CpuContext* ctx = screen_ready();
    const u32 pos = 0x80140000;
    for (u32 i = 0; i < 9; i++) {
        ram_write32(pos, i), ram_write32(pos + 4, 0x100 + i), ram_write32(pos + 8, 0xfffff000 + i);
        run(ctx, movie_sound_position_add_addr, pos);
    }
    EXPECT_EQ(ram_read32(sound_count), 8u);
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(ram_read32(sound_positions + 12 * i), i);
        EXPECT_EQ(ram_read32(sound_positions + 12 * i + 8), 0xfffff000 + i);
    }
    EXPECT_EQ(ram_read32(sound_positions + 96), 0u);  // the ninth went nowhere

    ram_write32(sound_count, 0);
    ram_write32(playing, 1);
    run(ctx, movie_sound_position_add_addr, pos);
    EXPECT_EQ(ram_read32(sound_count), 0u);
}

TEST(MovieTableLocate, LooksUpEveryNamedFileOnce) {
    CpuContext* ctx = screen_ready();
    doubles::CdScript cd;
    cd.searches = {1, 0, 1, 1};
    cd.sectors = {1000, 2000, 3000};
    doubles::cd_script_install(cd);
    // Index list: records 2, 5, 2, 7, then 0 (its sector 0: not looked up).
    const u8 index[34] = {2, 5, 2, 7};
    for (u32 k = 0; k < 34; k++) ram_write8(movie_index + k, index[k]);
    for (u32 r : {2u, 5u, 7u}) {
        ram_write32(movie_table + 28 * r, 0x800a6000 + 16 * r);
        ram_write32(movie_table + 28 * r + 24, 1);
    }
    call_trace_start();
    run(ctx, movie_table_locate_addr);
    std::vector<u32> searched;
    for (const TracedCall& c : call_trace())
        if (c.target == doubles::cd_file_search) searched.push_back(c.a[1]);
    // Record 2 twice: its first look-up left a sector that is not 0.
    EXPECT_EQ(searched, (std::vector<u32>{0x800a6020, 0x800a6050, 0x800a6020, 0x800a6070}));
    EXPECT_EQ(ram_read32(movie_table + 28 * 2 + 24), 2000u);
    EXPECT_EQ(ram_read32(movie_table + 28 * 5 + 24), 0u);  // not on the disc
    EXPECT_EQ(ram_read32(movie_table + 28 * 7 + 24), 3000u);
}
