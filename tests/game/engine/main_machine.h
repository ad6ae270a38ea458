// A small machine for the game's main function: its callees of other
// subsystems as doubles (the front end and the level run scripted, the first
// answering a queue of results and the second a queue of run exit values; an
// empty queue ends the endless loop with a state load), the level table, the
// demonstration records and the level entries laid out.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/engine/level_table.h"
#include "game/engine/player_fields.h"
#include "game/engine/progress_record.h"
#include "runtime/nonlocal.h"
#include "tests/game/engine/engine_doubles.h"
#include "tests/game/engine/progress_machine.h"
#include "tests/game/startup/startup_machine.h"

namespace mm {

namespace lt = level_table;
namespace pf = player_fields;

constexpr u32 game_main = 0x80030d74;
constexpr u32 main_end = 0x800314cc;  // the address after its code

// Callees by address.
constexpr u32 init_list_run = 0x80086244;
constexpr u32 game_init = 0x800713e8;
constexpr u32 movie_play = 0x8002e814;
constexpr u32 game_reset = 0x80071288;
constexpr u32 text_roll_run = 0x80014bfc;
constexpr u32 front_end_run = 0x80011ba0;
constexpr u32 start_run = 0x80018c30;
constexpr u32 cd_file_find = 0x8006b04c;
constexpr u32 heap_alloc = 0x8006b864;
constexpr u32 cd_file_read = 0x8006b234;
constexpr u32 cd_file_wait = 0x8006b44c;
constexpr u32 string_compare_nocase = 0x80067724;
constexpr u32 bios_printf = 0x8008bf9c;
constexpr u32 string_copy = 0x80067808;
constexpr u32 level_entry_get = 0x8006613c;
constexpr u32 level_spawn_initial = 0x80065de8;
constexpr u32 object_alloc_clear = 0x800625ac;
constexpr u32 player_create = 0x8005c5c0;
constexpr u32 camera_object_create = 0x800772b8;
constexpr u32 checkpoint_find = 0x80063dd4;
constexpr u32 checkpoint_start = 0x80063e7c;
constexpr u32 game_frame = 0x80030ad4;
constexpr u32 heap_free = 0x8006bc20;
constexpr u32 player_state_restore = 0x80018b70;
constexpr u32 lives_display_show = 0x8006cdc4;
constexpr u32 level_record_find = 0x80018948;

// Words.
constexpr u32 start_button = 0x800ec1d8;
constexpr u32 tour_checkpoint = 0x800ff2e0;
constexpr u32 vibration_save = 0x800ff2e4;
constexpr u32 demo_index = 0x800ff2e9;
constexpr u32 run_exit = 0x800ff2ec;
constexpr u32 vibration = 0x800ff2fc;
constexpr u32 attract_movie = 0x800ff310;
constexpr u32 attract_toggle = 0x800ff314;
constexpr u32 infinite_lives = 0x800ff320;
constexpr u32 demo_size = 0x800ff394;
constexpr u32 entry_table = 0x800ff624;
constexpr u32 entry_count = 0x800ff628;
constexpr u32 heap_word_a = 0x800ff748;
constexpr u32 heap_word_b = 0x800ff74c;
constexpr u32 demo_mode = 0x800ff818;
constexpr u32 demo_data = 0x800ff81c;
constexpr u32 demo_position = 0x800ff820;
constexpr u32 starting_lives = 0x800ec522;
constexpr u32 front_end_return = 0x800fef00;
constexpr u32 new_game_values = 0x800a0518;
constexpr u32 demo_records = 0x800a6578;
constexpr u32 tour_input = 0x800a6558;
constexpr u32 progress_save = 0x800ffd68;
constexpr u32 heap_text_a = 0x800a19d4;
constexpr u32 heap_text_b = 0x800a19f0;
constexpr u32 run_end_table = 0x800a1a0c;
constexpr u32 record = progress::record;
constexpr u32 start = progress::start_record;

constexpr u32 death = 0x80031264, restart = 0x80031334, return5 = 0x800313a0, return20 = 0x800313b4,
              next_demo = 0x800313c8, level_end = 0x80031424;

// Where the doubles and the laid-out data live.
constexpr u32 texts = 0x80180000;
constexpr u32 entries = 0x80181000;    // level entries, 0x40 bytes each, name at +6 of the getter's answer
constexpr u32 names = 0x80182000;      // checkpoint names by entry index, 0x20 each
constexpr u32 blocks = 0x80190000;     // what the allocation double hands out
constexpr u32 demo_block = 0x801a0000; // what heap_alloc hands out
constexpr u32 demo_file_size = 0x1800;

struct State {
    std::deque<s32> results;      // front_end_run's answers
    std::deque<u32> exits;        // run exit values that game_frame leaves
    std::function<void()> on_frame;  // also run by game_frame, before it leaves its value
    u32 frames = 0;               // game_frame calls
    std::vector<u32> allocations_failing;  // sizes object_alloc_clear refuses
    u32 next_block = blocks;
    u32 death_hook_v1_in = 0xdead;  // what the death hook saw
    s32 death_hook_answer = -1;     // v1 it gives back; -1 leaves it
    u32 death_hook_calls = 0;
    std::vector<std::string> printed;  // bios_printf's a1 as text "fmt:value"
};

inline State state;

inline void doubles_install() {
    state = State{};
    doubles::quiet({init_list_run, game_init, movie_play, game_reset, text_roll_run, start_run, cd_file_read,
                    cd_file_wait, level_spawn_initial, checkpoint_find, checkpoint_start, heap_free,
                    player_state_restore, lives_display_show});
    seam_replace(front_end_run, [](CpuContext* c) {
        if (state.results.empty()) throw StateLoaded{};
        c->r[2] = u32(state.results.front());
        state.results.pop_front();
    });
    seam_replace(game_frame, [](CpuContext*) {
        state.frames++;
        if (state.exits.empty()) throw StateLoaded{};
        if (state.on_frame) state.on_frame();
        ram_write32(run_exit, state.exits.front());
        state.exits.pop_front();
    });
    seam_replace(cd_file_find, [](CpuContext* c) { c->r[2] = demo_file_size; });
    seam_replace(heap_alloc, [](CpuContext* c) { c->r[2] = demo_block; });
    seam_replace(bios_printf, [](CpuContext* c) {
        const char which = c->r[4] == heap_text_a ? 'a' : c->r[4] == heap_text_b ? 'b' : '?';
        state.printed.push_back(std::string(1, which) + ":" + std::to_string(c->r[5]));
    });
    seam_replace(level_entry_get, [](CpuContext* c) { c->r[2] = names + 0x20 * c->r[5] - 6; });
    seam_replace(object_alloc_clear, [](CpuContext* c) {
        for (u32 size : state.allocations_failing)
            if (size == c->r[4]) {
                c->r[2] = 0;
                return;
            }
        c->r[2] = state.next_block;
        for (u32 i = 0; i < c->r[4]; i += 4) ram_write32(state.next_block + i, 0);
        state.next_block += (c->r[4] + 15) & ~15u;
    });
    seam_replace(player_create, [](CpuContext* c) { c->r[2] = c->r[4]; });
    seam_replace(camera_object_create, [](CpuContext* c) { c->r[2] = c->r[4]; });
}

// Lays out the level table (names GATE, DEEP, SPIRE, each level's end movie
// 40 + its index) and its closing record.
inline void level_table_put(const std::vector<std::string>& levels) {
    std::vector<pm::Level> records;
    for (size_t i = 0; i < levels.size(); i++)
        records.push_back({"Title " + levels[i], levels[i], "m", "s", "p", 0x1200 + 40 + u32(i)});
    pm::level_table_put(records);
}

// Demonstration records: one per file name, then a record with an empty name.
inline void demo_records_put(const std::vector<std::string>& files) {
    u32 text = texts + 0x800;
    for (size_t i = 0; i <= files.size(); i++) {
        const u32 d = demo_records + 140 * u32(i);
        for (u32 k = 0; k < 136; k += 4) ram_write32(d + k, 0xd0000000 + u32(i) * 0x100 + k);
        put_text(text, i < files.size() ? files[i] : "");
        ram_write32(d + 136, text);
        text += 16;
    }
}

// The run-end table as the game's data has it: 1 death, 2 death, 3 level
// end, 4 next demonstration, 5 restart, 6 front end with 5, 7 front end
// with 20.
inline void run_end_table_put() {
    const u32 labels[7] = {death, death, level_end, next_demo, restart, return5, return20};
    for (u32 i = 0; i < 7; i++) ram_write32(run_end_table + 4 * i, labels[i]);
}

inline CpuContext* reset() {
    CpuContext* ctx = startup_reset();
    doubles_install();
    level_table_put({"GATE", "DEEP", "SPIRE"});
    demo_records_put({"DEMO1.DAT", "DEMO2.DAT"});
    run_end_table_put();
    ram_write8(start_button, 1);  // no intro unless a test asks
    ram_write32(entry_count, 0);
    return ctx;
}

// The calls game_main itself makes: target and return address of each.
inline std::vector<std::pair<u32, u32>> main_calls() {
    std::vector<std::pair<u32, u32>> out;
    for (const auto& [target, ra] : call_trace_returns())
        if (ra >= game_main && ra < main_end) out.push_back({target, ra});
    return out;
}

// Runs the main function (or one of its entry copies) until a double ends it.
inline void run_main(CpuContext* ctx, u32 entry = game_main) {
    ctx->r[31] = 0x80086240;
    try {
        call_mips(ctx, entry);
        ADD_FAILURE() << "the main function returned";
    } catch (const StateLoaded&) {
    }
}

inline std::string text_at(u32 addr, u32 max = 64) {
    std::string s;
    for (u32 i = 0; i < max; i++) {
        const u8 c = ram_read8(addr + i);
        if (c == 0) break;
        s += char(c);
    }
    return s;
}

}  // namespace mm
