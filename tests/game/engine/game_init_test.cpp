// The game's start-up sequence: every library and loader in order with its
// arguments, the words it lays out, and the opening wait on real vertical
// blanks; the configuration files' fill, reads and controller settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/engine/engine_words.h"
#include "game/engine/frame_wait.h"
#include "game/engine/game_init.h"
#include "tests/game/engine/engine_doubles.h"
#include "tests/game/startup/startup_machine.h"
#include "tests/support/frame_tail_view.h"

namespace {

using namespace doubles;

constexpr u32 heap_init = 0x8006b5fc;
constexpr u32 intr_callbacks_init = 0x8008655c;
constexpr u32 card_init = 0x80010610;
constexpr u32 gpu_display_enable = 0x80088260;
constexpr u32 controller_init = 0x8006fe4c;
constexpr u32 geom_init = 0x80087104;
constexpr u32 gpu_reset = 0x80087f7c;
constexpr u32 gpu_set_trace_level = 0x800880f0;
constexpr u32 gfx_system_init = 0x8008b04c;
constexpr u32 gfx_define_buffers = 0x8008b77c;
constexpr u32 display_init = 0x80068084;
constexpr u32 vsync_callback_set = 0x800865ec;
constexpr u32 vram_fill_rect_display = 0x8008850c;
constexpr u32 gpu_lib_op15 = 0x800882f8;
constexpr u32 random2_seed = 0x800771f4;
constexpr u32 cd_archive_open = 0x8006aee4;
constexpr u32 model_sets_init = 0x8006dfa0;
constexpr u32 menu_data_init = 0x8001610c;
constexpr u32 movie_table_locate = 0x8002e738;
constexpr u32 xa_file_locate = 0x8002fbb4;
constexpr u32 vram_areas_init = 0x80068404;
constexpr u32 sound_init = 0x800698fc;
constexpr u32 hud_text_reset = 0x8006a868;
constexpr u32 clut_areas_init = 0x80069320;
constexpr u32 draw_distance_setup = 0x8007d8c0;
constexpr u32 draw_distance = 0x8007d76c;
constexpr u32 display_env_put = 0x80088b28;
constexpr u32 movie_play = 0x8002e814;
constexpr u32 resident_files_load = 0x8001024c;
constexpr u32 cd_setting_store = 0x8006aed8;
constexpr u32 sound_start = 0x8006994c;
constexpr u32 model_set_declare = 0x8006f29c;
constexpr u32 model_set_load = 0x8006f7d8;
constexpr u32 controller_process = 0x80070748;
constexpr u32 hud_frames_find = 0x8006cda0;
constexpr u32 hud_font_init = 0x8006a834;
constexpr u32 lobj_init = 0x80032a0c;
constexpr u32 text_glow_image_init = 0x8001a760;
constexpr u32 text_wave_init = 0x8001a858;
constexpr u32 port_record_set = 0x8006fdfc;
constexpr u32 port_record_set_b = 0x8006fe14;
constexpr u32 cd_file_find = 0x8006b04c;
constexpr u32 cd_file_read = 0x8006b234;
constexpr u32 cd_file_wait = 0x8006b44c;

constexpr u32 port0 = 0x800ec0f8;
constexpr u32 first_config = 0x800ec474;
constexpr u32 second_config = 0x800ecc74;
constexpr u32 sp_inside = 0x801fff00 - 56;

// The callees of game_init that only have to be called, but those in `keep`.
void callees_quiet(std::initializer_list<u32> keep = {}) {
    const u32 callees[] = {
        heap_init,           intr_callbacks_init,  card_init,          gpu_display_enable,
        controller_init,     geom_init,            gpu_reset,          gpu_set_trace_level,
        gfx_system_init,     gfx_define_buffers,   display_init,       vsync_callback_set,
        vram_fill_rect_display, gpu_lib_op15,      random2_seed,       cd_archive_open,
        model_sets_init,     menu_data_init,       movie_table_locate, xa_file_locate,
        vram_areas_init,     sound_init,           hud_text_reset,     clut_areas_init,
        draw_distance_setup, draw_distance,        display_env_put,    movie_play,
        resident_files_load, config_files_load_addr, sound_start,      model_set_load,
        controller_process,  hud_frames_find,      hud_font_init,      lobj_init,
        text_glow_image_init, text_wave_init,
    };
    for (u32 a : callees)
        if (std::find(keep.begin(), keep.end(), a) == keep.end()) quiet({a});
}

// Model sets are declared into records 5, 7, 9, 11 and 13.
u32 declared;
void declares_answering() {
    declared = 0;
    seam_replace(model_set_declare, [](CpuContext* c) { c->r[2] = 5 + 2 * declared++; });
}

void flag(u32 entry, u8 v = 1) { ram_write8(port0 + entry, v); }

int calls_of(u32 target) {
    int n = 0;
    for (auto [t, ra] : call_trace_returns()) n += t == target;
    return n;
}

}  // namespace

TEST(GameInit, StartsEveryLibraryInItsOrderWithItsArguments) {
    CpuContext* ctx = startup_reset();
    callees_quiet();
    declares_answering();
    ram_write32(0x80108740, 0x80110000);  // the heap base in the game's data
    for (u32 i = 0; i < 8; i++) ram_write8(0x800ff84c + i, u8(0x10 + i));
    ram_write16(first_config + 0xae, 0xfffd);
    ram_write16(first_config + 0xb0, 0x0102);
    flag(64);
    flag(96);  // both held: the wait ends at its first test
    u32 fifth = 0xffffffff;
    seam_replace(gfx_system_init, [&fifth](CpuContext* c) { fifth = ram_read32(c->r[29] + 16); });
    std::vector<u8> rect;
    seam_replace(vram_fill_rect_display, [&rect](CpuContext* c) {
        for (u32 i = 0; i < 8; i++) rect.push_back(ram_read8(c->r[4] + i));
    });
    ram_write32(0x800ff2ec, 1);
    for (u32 r = 16; r <= 19; r++) ctx->r[r] = 0x1000 * r;
    call_trace_start();
    run(ctx, game_init_addr);
    const CallTrace expected = {
        traced_call_by_address(game_init_addr, test_return),
        traced_call(heap_init, 0x80071444),
        traced_call(intr_callbacks_init, 0x8007144c),
        traced_call(card_init, 0x80071454, {1}),
        traced_call(gpu_display_enable, 0x8007145c, {0}),
        traced_call(controller_init, 0x80071464),
        traced_call(geom_init, 0x8007146c),
        traced_call(gpu_reset, 0x80071474, {0}),
        traced_call(gpu_set_trace_level, 0x8007147c, {0}),
        traced_call(gfx_system_init, 0x80071498, {512, 240, 0, 0}),
        traced_call(gfx_define_buffers, 0x800714b0, {0, 0, 0, 240}),
        traced_call(display_init, 0x800714b8),
        traced_call(vsync_callback_set, 0x800714c4, {0x80066458}),
        traced_call(vram_fill_rect_display, 0x80071524, {sp_inside + 24, 0, 0, 0}),
        traced_call(gpu_lib_op15, 0x8007152c, {0}),
        traced_call(gpu_display_enable, 0x80071534, {1}),
        traced_call(random2_seed, 0x80071540, {0x9f6ad}),
        traced_call(cd_archive_open, 0x80071548),
        traced_call(model_sets_init, 0x80071550),
        traced_call(menu_data_init, 0x80071560),
        traced_call(movie_table_locate, 0x80071568),
        traced_call(xa_file_locate, 0x80071570),
        traced_call(vram_areas_init, 0x80071578),
        traced_call(sound_init, 0x80071580),
        traced_call(hud_text_reset, 0x80071588),
        traced_call(clut_areas_init, 0x80071590),
        traced_call(draw_distance_setup, 0x800715a0, {256, 120, 256}),
        traced_call(draw_distance, 0x800715b0, {10, 6000, 2048}),
        traced_call(display_env_put, 0x800715bc, {0x800c636c}),
        traced_call(movie_play, 0x800715c4, {3}),
        traced_call(resident_files_load, 0x800715f0, {1, 0x800a3b3c, 240}),
        traced_call(cd_setting_store, 0x80071600, {2000}),
        traced_call(config_files_load_addr, 0x80071608),
        traced_call(sound_start, 0x80071614, {0x800ff854}),
        traced_call(model_set_declare, 0x80071630, {0x800a3b48, 0}),
        traced_call(model_set_declare, 0x8007164c, {0x800ff85c, 0}),
        traced_call(model_set_declare, 0x80071668, {0x800ff864, 0}),
        traced_call(model_set_declare, 0x80071688, {0x800ff86c, 0}),
        traced_call(model_set_declare, 0x800716a4, {0x800a3b54, 0}),
        traced_call(model_set_load, 0x800716b8),
        traced_call(cd_setting_store, 0x800716c0, {4}),
        traced_call(hud_frames_find, 0x8007172c),
        traced_call(hud_font_init, 0x80071734),
        traced_call(lobj_init, 0x8007173c),
        traced_call(text_glow_image_init, 0x80071744),
        traced_call(text_wave_init, 0x8007174c),
    };
    EXPECT_EQ(call_trace(), expected);
    EXPECT_EQ(fifth, 0u);
    EXPECT_EQ(rect, (std::vector<u8>{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
    EXPECT_EQ(ram_read32(0x800ffac0), 0x800ee750u);
    EXPECT_EQ(ram_read32(0x800ffac4), 0x800f0690u);
    EXPECT_EQ(ram_read32(0x800e6c08), 0x80110000u);
    EXPECT_EQ(ram_read32(0x800e6c0c), 0x80153800u);
    EXPECT_EQ(ram_read32(0x800e6c10), 0x80153800u);
    EXPECT_EQ(ram_read32(0x800e6c14), 0x801fe000u);
    EXPECT_EQ(ram_read32(0x800fef00), 20u);
    for (u32 index : {5u, 7u, 9u, 11u, 13u}) EXPECT_EQ(ram_read8(0x800eaef8 + 64 * index + 11), 1) << index;
    EXPECT_EQ(ram_read8(0x800eaef8 + 64 * 6 + 11), 0);
    EXPECT_EQ(ram_read8(0x800ff645), 9);
    EXPECT_EQ(ram_read32(0x800ff874), 0xfffffffdu);
    EXPECT_EQ(ram_read32(0x800ff878), 0x102u);
    EXPECT_EQ(ram_read32(0x800ff70c), 4u);
    EXPECT_EQ(ram_read32(0x800ff2ec), 0u);
    for (u32 r = 16; r <= 19; r++) EXPECT_EQ(ctx->r[r], 0x1000 * r);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(GameInit, TheOpeningWaitLastsThreeHundredRealVerticalBlanks) {
    CpuContext* ctx = startup_reset();
    // The interrupt library and the vertical-blank callback are the game's.
    callees_quiet({intr_callbacks_init, vsync_callback_set});
    declares_answering();
    frame_tail_view_begin();  // frames are presented without pacing
    intr_game_data();
    schedule_event(ctx, slot_scanline, scanline_cycles);
    // The frame counter when the wait's count starts, and 40 frames of loading
    // that count towards the 300.
    u32 start = 0xffffffff;
    seam_replace(cd_setting_store, [&start](CpuContext* c) {
        if (c->r[4] == 2000) start = ram_read32(engine::frame_counter);
    });
    seam_replace(model_set_load, [](CpuContext* c) {
        u32 sp = c->r[29], ra = c->r[31];
        c->r[4] = 40;
        c->r[31] = 0x80001004;
        call_mips(c, frame_wait_addr);
        c->r[29] = sp;
        c->r[31] = ra;
    });
    // Sampling the controllers takes a while, as the game's own sampling does.
    u32 samples = 0, first_sample = 0;
    seam_replace(controller_process, [&](CpuContext* c) {
        if (samples++ == 0) first_sample = ram_read32(engine::frame_counter);
        kit::charge(c, 2000);
    });
    run(ctx, game_init_addr);
    EXPECT_EQ(first_sample - start, 40u);
    EXPECT_EQ(ram_read32(engine::frame_counter) - start, 300u);
    EXPECT_GT(samples, 10000u);
}

TEST(GameInit, AButtonEndsTheOpeningWait) {
    struct Case {
        const char* what;
        std::vector<u32> entries;
    };
    const Case cases[] = {{"the first action button", {224}}, {"the entry at +48", {48}}, {"+64 and +96", {64, 96}}};
    for (const Case& c : cases) {
        CpuContext* ctx = startup_reset();
        callees_quiet();
        declares_answering();
        int samples = 0;
        seam_replace(controller_process, [&samples, &c](CpuContext*) {
            if (++samples == 10)
                for (u32 e : c.entries) flag(e);
        });
        call_trace_start();
        run(ctx, game_init_addr);
        EXPECT_EQ(samples, 10) << c.what;
        EXPECT_EQ(calls_of(resident_files_load), 1) << c.what;
    }
}

TEST(GameInit, AButtonHeldAfterTheMovieSkipsThePictureAndTheWait) {
    CpuContext* ctx = startup_reset();
    callees_quiet();
    declares_answering();
    seam_replace(movie_play, [](CpuContext*) { flag(224); });
    call_trace_start();
    run(ctx, game_init_addr);
    EXPECT_EQ(calls_of(resident_files_load), 0);
    EXPECT_EQ(calls_of(controller_process), 0);
}

TEST(ConfigFilesRead, FillsReadsAndHandsTheControllerSettingsOn) {
    CpuContext* ctx = startup_reset();
    for (u32 a = 0x800ec400; a < 0x800ed500; a++) ram_write8(a, 0xee);
    // The disc: the first file is 2,048 bytes of settings, the second 100 bytes.
    std::vector<u8> first(2048, 0);
    const u16 settings[8] = {0x0010, 0x0020, 0x0040, 0x8080, 0x0001, 0xffff, 0x7fff, 0x8000};
    const u32 at[8] = {0, 2, 4, 6, 0x20, 0x22, 0x24, 0x26};
    for (int i = 0; i < 8; i++) {
        first[at[i]] = u8(settings[i]);
        first[at[i] + 1] = u8(settings[i] >> 8);
    }
    std::vector<u8> second(100, 0x42);
    put_text(0x800a3aec, "first.cfg");
    put_text(0x800a3af8, "second.cfg");
    const std::vector<u8>* current = nullptr;
    u32 dest = 0;
    seam_replace(cd_file_find, [&](CpuContext* c) {
        current = c->r[4] == 0x800a3aec ? &first : &second;
        c->r[2] = 2048;
    });
    seam_replace(cd_file_read, [&](CpuContext* c) { dest = c->r[4]; });
    seam_replace(cd_file_wait, [&](CpuContext*) {
        for (size_t i = 0; i < current->size(); i++) ram_write8(dest + u32(i), (*current)[i]);
    });
    std::vector<u32> stack_b;
    seam_replace(port_record_set_b, [&stack_b](CpuContext* c) {
        for (u32 i = 0; i < 5; i++) stack_b.push_back(ram_read32(c->r[29] + 16 + 4 * i));
    });
    u32 fifth = 0;
    seam_replace(port_record_set, [&fifth](CpuContext* c) { fifth = ram_read32(c->r[29] + 16); });
    call_trace_start();
    run(ctx, config_files_load_addr);
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(config_files_load_addr, test_return),
                                traced_call(config_files_read_addr, 0x8007114c),
                                traced_call(cd_file_find, 0x80071088, {0x800a3aec}),
                                traced_call(cd_file_read, 0x80071094, {first_config}),
                                traced_call(cd_file_wait, 0x8007109c),
                                traced_call(port_record_set, 0x800710c0, {port0, 0x10, 0x20, 0x40}),
                                traced_call(port_record_set_b, 0x80071104, {port0, 3, 2, 1}),
                                traced_call(cd_file_find, 0x80071114, {0x800a3af8}),
                                traced_call(cd_file_read, 0x80071120, {second_config}),
                                traced_call(cd_file_wait, 0x80071128),
                            }));
    EXPECT_EQ(fifth, 0xffff8080u);
    EXPECT_EQ(stack_b, (std::vector<u32>{0, 1, 0xffffffff, 0x7fff, 0xffff8000}));
    // The fill covers exactly the second file's buffer; its short file leaves
    // the fill in the rest.
    EXPECT_EQ(ram_read8(second_config - 1), first[2047]);
    for (u32 i = 0; i < 100; i++) ASSERT_EQ(ram_read8(second_config + i), 0x42) << i;
    for (u32 a = second_config + 100; a < 0x800ed474; a += 2) ASSERT_EQ(ram_read16(a), 0x6969) << std::hex << a;
    EXPECT_EQ(ram_read8(0x800ed474), 0xee);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(ConfigFilesRead, TheFillLeavesTheBytesAroundItAlone) {
    CpuContext* ctx = startup_reset();
    for (u32 a = 0x800ec400; a < 0x800ed500; a++) ram_write8(a, 0xee);
    quiet({cd_file_find, cd_file_read, cd_file_wait, port_record_set, port_record_set_b});
    run(ctx, config_files_read_addr);
    for (u32 a = 0x800ec400; a < 0x800ed500; a++)
        ASSERT_EQ(ram_read8(a), a >= second_config && a <= 0x800ed473 ? 0x69 : 0xee) << std::hex << a;
}
