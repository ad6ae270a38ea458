// Rewind over a toy game run through run_game: a loop of MIPS code that calls
// a frame routine (RAM, video memory and sound state moved on from a scripted
// pad word) and the vertical-blank wait, whose native takes the rewind step.
// Whatever way a game frame is reached (played, stepped back to, or played
// again after letting go), the machine there is the same byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "app/startup.h"
#include "devices/gpu_state.h"
#include "devices/spu_state.h"
#include "frontend/frontend.h"
#include "frontend/scripted_input.h"
#include "runtime/bus.h"
#include "runtime/memory.h"
#include "runtime/settings.h"
#include "services/rewind.h"
#include "services/save_state.h"
#include "services/state_resume.h"
#include "tests/services/state_machine.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 loop_entry = 0x80011000;
constexpr u32 frame_routine = 0x80011100;
constexpr u32 game_counter = 0x80030000;  // the toy game's own frame count

struct Stop {};

struct ToyRun {
    u64 stop_frame = 0;
    std::map<u32, size_t> state_at;       // machine hash at the wait, by game frame
    std::map<u64, u32> counter_captured;  // game frame of each capture, by emulated frame
    std::vector<u32> counters_after_steps;
    u64 steps = 0;
    u64 mismatches = 0;
    u64 replayed = 0;  // waits reached a second time and compared
};
ToyRun run;

u16 pad_for(u32 counter) { return u16(0xFFFF ^ ((counter * 2654435761u) >> 16)); }

void toy_frame(CpuContext*) {
    const u32 counter = ram_read32(game_counter) + 1;
    ram_write32(game_counter, counter);
    const u16 pad = pad_for(counter);
    for (u32 i = 0; i < 256; i++) ram[0x40000 + ((counter * 131 + i * 7) & 0xFFFF)] ^= u8((pad >> (i & 7)) + i);
    for (u32 k = 0; k < 64; k++) gpu_vram[(counter * 977 + k * 3) % vram_pixels] = u16(pad ^ k);
    for (u32 k = 0; k < 64; k++) spu.ram[(counter * 64 + k) % spu_ram_size] += u8(pad);
}

size_t machine_hash(CpuContext* ctx) {
    const std::vector<u8> bytes = machine_state(ctx);
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void toy_vsync_wait(CpuContext* ctx) {
    const u64 f = emulated_frame_count();
    const u64 captures = last_capture_frame;
    const bool resumed = f == last_step_frame;
    rewind_step(ctx, state_resume_site, true);
    if (last_capture_frame != captures) run.counter_captured[f] = ram_read32(game_counter);
    if (resumed) {
        run.steps++;
        run.counters_after_steps.push_back(ram_read32(game_counter));
    }
    const u32 counter = ram_read32(game_counter);
    const size_t h = machine_hash(ctx);
    const auto [at, fresh] = run.state_at.emplace(counter, h);
    if (!fresh) {
        run.replayed++;
        if (at->second != h) run.mismatches++;
    }
    // The vertical blank: the sound registers move on with the picture.
    bus_write(ctx, 0x1F801D80, ram_read32(game_counter) & 0x3FFF, 2);
    emulated_frames.store(f + 1);
    if (f + 1 == run.stop_frame) throw Stop{};
}

TEST(RewindToyGame, SteppingBackAndPlayingAgainReachTheSameMachines) {
    CpuContext* ctx = test_machine_reset();
    const s32 setting = settings.rewind;
    settings.rewind = 1;
    rewind_reset();
    last_step_frame = last_capture_frame = rewind_no_frame;
    press_entries.clear();
    run = ToyRun{};
    seed_machine(ctx, 5);
    ram_write32(game_counter, 0);
    auto j_type = [](u32 op, u32 target) { return op | ((target >> 2) & 0x3FFFFFF); };
    const u32 loop[] = {j_type(0x0C000000, frame_routine), 0, j_type(0x0C000000, state_resume_site), 0,
                        j_type(0x08000000, loop_entry), 0};
    for (u32 i = 0; i < 6; i++) ram_write32(loop_entry + 4 * i, loop[i]);
    ctx->r[29] = 0x801FFF00;
    test_functions({{frame_routine, 0, toy_frame}, {state_resume_site, 0, toy_vsync_wait}});

    // Played from frame 100; the control held for frames 250 .. 269 (ten
    // steps); let go, the game plays the same frames again up to 400.
    ASSERT_TRUE(parse_press_option("REWIND@250+20"));
    emulated_frames.store(100);
    run.stop_frame = 400;
    EXPECT_THROW(run_game(ctx, loop_entry), Stop);

    EXPECT_EQ(run.steps, 10u);
    // Every step goes two captures (four game frames) further back; the frame
    // played between two steps is dropped.
    const u32 held_at = run.counter_captured.at(248);
    EXPECT_EQ(held_at, 149u);
    ASSERT_EQ(run.counters_after_steps.size(), 10u);
    for (u32 i = 0; i < 10; i++) EXPECT_EQ(run.counters_after_steps[i], held_at - 4 * (i + 1)) << "step " << i;
    EXPECT_GT(run.replayed, 50u) << "the frames stepped back over and played again were compared";
    EXPECT_EQ(run.mismatches, 0u);
    EXPECT_EQ(ram_read32(game_counter), held_at - 40 + (399 - 268));

    press_entries.clear();
    rewind_reset();
    settings.rewind = setting;
    test_machine_reset();
}

}  // namespace
