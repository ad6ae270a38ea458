// The engine's reset: both forms with their calls and start values, the
// actor lists emptied through each object's class destructor, survivors
// marked to stay, and the random sequence started again.
#include <gtest/gtest.h>

#include "game/engine/game_reset.h"
#include "game/engine/random.h"
#include "tests/game/engine/engine_doubles.h"
#include "tests/game/startup/startup_machine.h"

namespace {

using namespace doubles;

constexpr u32 sound_resume_music_skip = 0x8006a0ec;
constexpr u32 music_flags_reset = 0x8006a0fc;
constexpr u32 script_records_clear = 0x80063bf0;
constexpr u32 world_sets_release = 0x8006f004;
constexpr u32 music_stop_rewind = 0x8006a3f0;
constexpr u32 music_release = 0x80069a94;
constexpr u32 sound_bank_release = 0x80069b8c;
constexpr u32 reverb_off = 0x8006a3a4;
constexpr u32 model_sets_reset = 0x8006ee2c;
constexpr u32 heap_arena_release = 0x800653f4;
constexpr u32 level_free = 0x80063f20;
constexpr u32 vram_areas_reset = 0x800691b8;
constexpr u32 flame_texture_release = 0x8002e2b8;
constexpr u32 triggers_clear = 0x8006fb04;
constexpr u32 world_grids_clear = 0x8007dcdc;
constexpr u32 screen_tint_reset = 0x8001be54;
constexpr u32 fade_slots_init = 0x8001bac0;
constexpr u32 hud_frames_find = 0x8006cda0;
constexpr u32 gravity_set = 0x8003aa20;
constexpr u32 port_records_reset = 0x8007001c;
constexpr u32 triggers_destroy_all = 0x8006fb60;
constexpr u32 lobj_delete_transient = 0x80032b64;
constexpr u32 screen_message_clear = 0x8001b708;

constexpr u32 lists[8] = {0x800ff5a0, 0x800ff904, 0x800ff4e8, 0x800ff5dc,
                          0x800ff8a0, 0x800ff204, 0x800ff220, 0x800ff5e0};

constexpr u32 class_record = 0x80130000;
constexpr u32 destructor = 0x80131000;
constexpr u32 objects = 0x80140000;  // 128 bytes each

void callees_quiet() {
    quiet({sound_resume_music_skip, music_flags_reset, movie_stream_seek, script_records_clear, world_sets_release,
           music_stop_rewind, music_release, sound_bank_release, reverb_off, model_sets_reset, heap_arena_release,
           level_free, vram_areas_reset, flame_texture_release, triggers_clear, world_grids_clear, screen_tint_reset,
           fade_slots_init, hud_frames_find, gravity_set, port_records_reset, triggers_destroy_all,
           lobj_delete_transient, screen_message_clear});
}

// Objects of one class whose destructor (entry 1, the object 8 bytes ahead
// of its base part) unlinks the object from its list, as the game's do, and
// wipes it as a freed block may be.
struct Actors {
    std::vector<u32> destroyed;  // a0 of each destructor call
    Actors() {
        ram_write16(class_record + 8, 0xfff8);
        ram_write32(class_record + 12, destructor);
        seam_replace(destructor, [this](CpuContext* c) {
            EXPECT_EQ(c->r[5], 3u);
            EXPECT_EQ(c->r[31], 0x800711a4u);
            u32 obj = c->r[4] + 8;
            destroyed.push_back(obj);
            for (u32 head : lists) {
                for (u32 link = head; ram_read32(link) != 0; link = ram_read32(link) + 28) {
                    if (ram_read32(link) != obj) continue;
                    ram_write32(link, ram_read32(obj + 28));
                    break;
                }
            }
            for (u32 i = 0; i < 128; i += 4) ram_write32(obj + i, 0xdeadbeef);
        });
    }
    // Links objects n.. of the object area into a list: {index, keep}.
    static void list(u32 head, std::initializer_list<std::pair<u32, bool>> members) {
        u32 link = head;
        for (auto [index, keep] : members) {
            u32 obj = objects + 128 * index;
            ram_write32(link, obj);
            ram_write32(obj + 68, class_record);
            ram_write16(obj + 78, keep ? 0x0121 : 0x0101);
            link = obj + 28;
        }
        ram_write32(link, 0);
    }
};

u32 object(u32 index) { return objects + 128 * index; }

}  // namespace

TEST(ObjectListDestroy, DestroysEveryObjectButTheMarkedOnes) {
    CpuContext* ctx = startup_reset();
    Actors actors;
    Actors::list(lists[2], {{0, false}, {1, true}, {2, false}, {3, false}});
    call_trace_start();
    run(ctx, object_list_destroy_addr, ram_read32(lists[2]));
    EXPECT_EQ(actors.destroyed, (std::vector<u32>{object(0), object(2), object(3)}));
    // Only the survivor stays linked.
    EXPECT_EQ(ram_read32(lists[2]), object(1));
    EXPECT_EQ(ram_read32(object(1) + 28), 0u);
    CallTrace expected = {traced_call_by_address(object_list_destroy_addr, test_return, {object(0)})};
    for (u32 i : {0u, 2u, 3u}) expected.push_back(traced_call_by_address(destructor, 0x800711a4, {object(i) - 8, 3}));
    EXPECT_EQ(call_trace(), expected);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(ObjectListDestroy, AnEmptyListCallsNothing) {
    CpuContext* ctx = startup_reset();
    call_trace_start();
    run(ctx, object_list_destroy_addr, 0);
    EXPECT_EQ(call_trace().size(), 1u);
}

TEST(ObjectsDestroyAll, EmptiesTheEightListsInOrderThenTheOtherPools) {
    CpuContext* ctx = startup_reset();
    callees_quiet();
    Actors actors;
    for (u32 i = 0; i < 8; i++) Actors::list(lists[i], {{2 * i, false}, {2 * i + 1, i == 5}});
    call_trace_start();
    run(ctx, objects_destroy_all_addr);
    std::vector<u32> order;
    for (u32 i = 0; i < 8; i++) {
        order.push_back(object(2 * i));
        if (i != 5) order.push_back(object(2 * i + 1));
    }
    EXPECT_EQ(actors.destroyed, order);
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(ram_read32(lists[i]), i == 5 ? object(11) : 0u) << i;
    std::vector<std::pair<u32, u32>> calls;
    for (auto c : call_trace_returns())
        if (c.first != destructor) calls.push_back(c);
    const u32 list_returns[8] = {0x800711e4, 0x800711f0, 0x800711fc, 0x80071208,
                                 0x80071214, 0x80071220, 0x8007122c, 0x80071238};
    std::vector<std::pair<u32, u32>> expected = {{objects_destroy_all_addr, test_return}};
    for (u32 r : list_returns) expected.push_back({object_list_destroy_addr, r});
    expected.insert(expected.end(), {{triggers_destroy_all, 0x80071240},
                                     {lobj_delete_transient, 0x80071248},
                                     {screen_message_clear, 0x80071250},
                                     {fade_slots_init, 0x80071258}});
    EXPECT_EQ(calls, expected);
}

TEST(GameReset, BothFormsInTheirOrderWithTheirStartValues) {
    const std::vector<std::pair<u32, u32>> before = {
        {sound_resume_music_skip, 0x800712a0}, {music_flags_reset, 0x800712a8},  {movie_stream_seek, 0x800712bc},
        {objects_destroy_all_addr, 0x800712c4}, {script_records_clear, 0x800712cc},
    };
    const std::vector<std::pair<u32, u32>> full = {
        {music_stop_rewind, 0x800712ec}, {music_release, 0x800712f4},    {sound_bank_release, 0x800712fc},
        {reverb_off, 0x80071304},        {model_sets_reset, 0x8007130c}, {heap_arena_release, 0x80071314},
        {level_free, 0x8007131c},        {vram_areas_reset, 0x80071324}, {flame_texture_release, 0x8007132c},
    };
    const std::vector<std::pair<u32, u32>> after = {
        {random_seed_addr, 0x80071340},  {triggers_clear, 0x80071348},  {world_grids_clear, 0x80071350},
        {screen_tint_reset, 0x80071358}, {fade_slots_init, 0x80071360}, {hud_frames_find, 0x80071368},
        {gravity_set, 0x80071380},       {port_records_reset, 0x8007138c},
    };
    for (u32 keep : {0u, 1u}) {
        CpuContext* ctx = startup_reset();
        callees_quiet();
        seam_replace(objects_destroy_all_addr, [](CpuContext*) {});
        std::vector<s32> vector;
        seam_replace(gravity_set, [&vector](CpuContext* c) {
            for (u32 i = 0; i < 3; i++) vector.push_back(s32(ram_read32(c->r[4] + 4 * i)));
        });
        ram_write8(0x800a53e1, 0x5a);
        ram_write16(0x800a67c8, 7);
        ram_write32(0x800ff2f0, 99);
        ram_write32(0x800ff380, 98);
        ram_write32(0x800ff5ec, 97);
        ram_write16(0x800ff038, 96);
        ctx->r[16] = 0x1234;
        call_trace_start();
        run(ctx, game_reset_addr, keep);
        std::vector<std::pair<u32, u32>> expected = {{game_reset_addr, test_return}};
        expected.insert(expected.end(), before.begin(), before.end());
        if (keep) expected.push_back({world_sets_release, 0x800712dc});
        else expected.insert(expected.end(), full.begin(), full.end());
        expected.insert(expected.end(), after.begin(), after.end());
        EXPECT_EQ(call_trace_returns(), expected) << keep;
        EXPECT_EQ(call_trace()[keep ? 7 : 15], traced_call(random_seed_addr, 0x80071340, {0x12a6cc58}));
        EXPECT_EQ(vector, (std::vector<s32>{0, 32768, 0}));
        EXPECT_EQ(ram_read8(0x800a53e1), keep ? 0x5a : 0);
        EXPECT_EQ(ram_read16(0x800a67c8), 256);
        EXPECT_EQ(ram_read32(0x800ff2f0), 0u);
        EXPECT_EQ(ram_read32(0x800ff380), 0u);
        EXPECT_EQ(ram_read32(0x800ff5ec), 13000u);
        EXPECT_EQ(ram_read16(0x800ff038), 0xffec);
        EXPECT_EQ(ctx->r[16], 0x1234u);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(GameReset, TheRandomSequenceStartsAgain) {
    CpuContext* ctx = startup_reset();
    callees_quiet();
    ram_write32(0x800ffc14, 0x11111111);
    run(ctx, game_reset_addr, 1);
    EXPECT_EQ(run(ctx, random_next_addr, 100), 99u);
}

TEST(GameReset, ActorsGoBeforeAnyResourceIsReleased) {
    CpuContext* ctx = startup_reset();
    callees_quiet();
    Actors actors;
    Actors::list(lists[0], {{0, false}});
    bool released_first = false;
    seam_replace(level_free, [&](CpuContext*) { released_first = actors.destroyed.empty(); });
    run(ctx, game_reset_addr, 0);
    EXPECT_EQ(actors.destroyed, std::vector<u32>{object(0)});
    EXPECT_FALSE(released_first);
}
