// An actor's command stream as the disc brings it, stepped by the runner with
// the default property commands and value codes behind the listed enemy's own
// methods (entry 8 the operand reader, which yields on 0), the code tables
// naming labels as the input picks them. Whatever the stream holds, each
// step returns in bounded time with the stack balanced, and nothing is
// written outside the actor's record and what its indexes can reach (the
// parameters, counters and variable table), the random state and the stack.
// (A stream may overwrite the table's address in the record through the
// parameter table; variables set after that land wherever it points, as on
// the console, and such a run is only held to the first two properties.)
//
// With bit 7 of the first pick of the listed enemy's table set, entry 8 is
// the default action commands instead (the routines they call of other
// subsystems do nothing; a level entry's stream lies in the input's stream),
// and the surface words, the light objects' pool selector and the particle
// emitter's settings may change too.
//
// Input: a byte of variable-table columns, 8 bytes picking the property
// table's labels, 8 the value table's, 4 the listed enemy's own table's
// (each table cycles through its picks), then the stream's halfwords.
#include <cstring>
#include <utility>
#include <vector>

#include "game/math/probes.h"
#include "game/draw2d/flame_texture.h"
#include "game/draw2d/movie_screen_setup.h"
#include "game/object_base/object_cmd_run.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/object_anim.h"
#include "game/object_core/object_chain.h"
#include "game/passes/screen_tint.h"
#include "game/script/level_entries.h"
#include "game/sound/sound_effects.h"
#include "game/sound/sound_system.h"
#include "game/stream/movie_screen.h"
#include "game/stream/xa_stream.h"
#include "game/object_base/object_vars.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"

namespace {

constexpr u32 record = 0x800a1df0;   // the class record, entries 8-10
constexpr u32 object = 0x80100000;
constexpr u32 object_reach = 0x20400;  // +436 + 2 x 65535 and the counters
constexpr u32 vars = 0x80140000;
constexpr u32 vars_reach = 0x20000;    // 2 x (255 x 255 + 255)
constexpr u32 player = 0x80138000;
constexpr u32 stream = 0x80180000;
constexpr u32 stream_max = 1024;       // bytes of stream taken from the input
constexpr u32 stack_top = 0x801fff00;
constexpr u32 stack_reach = 0x4000;   // value codes nest at most 32 deep
constexpr u32 random_state = 0x800ffc14;
constexpr u32 surface_words = 0x800ff37c;  // the surface level and its damage
constexpr u32 pool_selector = 0x800ff3ac;  // the light objects' pool, 1 after a particle burst
constexpr u32 emitter_words = 0x800ff414;  // the particle emitter: direction to fade step
constexpr u32 emitter_size = 0x20;

const u32 prop_labels[] = {0x8004d020, 0x8004d044, 0x8004d070, 0x8004d088, 0x8004d0a0, 0x8004d0b8, 0x8004d0fc,
                           0x8004d118, 0x8004d134, 0x8004d150, 0x8004d16c, 0x8004d188, 0x8004d1bc, 0x8004d200,
                           0x8004d21c, 0x8004d238, 0x8004d264, 0x8004d288, 0x8004d2a0};
const u32 value_labels[] = {0x8004d2f0, 0x8004d300, 0x8004d340, 0x8004d394, 0x8004d3a0, 0x8004d3ac,
                            0x8004d3b8, 0x8004d3c4, 0x8004d3d0, 0x8004d3dc, 0x8004d3fc, 0x8004d41c,
                            0x8004d43c, 0x8004d448, 0x8004d468, 0x8004d494, 0x8004d4a0, 0x8004d508};
const u32 own_labels[] = {0x8003cf84, 0x8003cfa0, 0x8003cfbc, 0x8003cff4,
                          0x8003d040, 0x8003d06c, 0x8003d098, 0x8003d0cc};

template <size_t N>
void table_put(u32 table, u32 count, const std::vector<u8>& picks, const u32 (&labels)[N]) {
    for (u32 i = 0; i < count; i++) ram_write32(table + 4 * i, labels[picks.empty() ? 0 : picks[i % picks.size()] % N]);
}

// The RAM offsets a stream may change, in address order: the random state,
// the actor's record with what its indexes reach, the variable table and the
// stack.
const std::pair<u32, u32> writable[] = {
    {surface_words & ram_mask, (surface_words & ram_mask) + 8},
    {pool_selector & ram_mask, (pool_selector & ram_mask) + 4},
    {emitter_words & ram_mask, (emitter_words & ram_mask) + emitter_size},
    {random_state & ram_mask, (random_state & ram_mask) + 12},
    {object & ram_mask, (object & ram_mask) + object_reach},
    {vars & ram_mask, (vars & ram_mask) + vars_reach},
    {(stack_top & ram_mask) - stack_reach, stack_top & ram_mask},
};

// The first changed byte outside the writable ranges, or ram_size.
u32 first_stray_write(const std::vector<u8>& before) {
    u32 from = 0;
    auto check = [&](u32 to) -> u32 {
        if (std::memcmp(ram + from, before.data() + from, to - from) != 0)
            for (u32 a = from; a < to; a++)
                if (ram[a] != before[a]) return a;
        return ram_size;
    };
    for (auto [start, end] : writable) {
        if (u32 a = check(start); a != ram_size) return a;
        from = end;
    }
    return check(ram_size);
}

std::vector<u8> before(ram_size);
bool table_moved = false;

std::vector<u8> input(u8 columns, std::vector<u8> picks, const std::vector<u16>& halfwords) {
    FuzzWriter w;
    w.byte(columns);
    picks.resize(20, 0);
    for (u8 p : picks) w.byte(p);
    for (u16 h : halfwords) w.u16le(h);
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        seam_replace(segment_probe_addr, [](CpuContext* x) { x->r[2] = 1; });
        seam_replace(object_var_set_addr, [](CpuContext* x) {
            if (ram_read32(x->r[4] + 448) != vars) table_moved = true;
            object_var_set(x);
        });
        for (u32 callee : {object_set_model_addr, object_set_anim_addr, object_set_anim_loop_addr, sound_play_addr,
                           sound_play_at_addr, voice_clip_play_addr, voice_clip_request_addr, music_resume_addr,
                           movie_stream_seek_addr, lobj_alloc_addr, movie_texture_prepare_addr,
                           movie_sound_position_add_addr, flame_texture_create_addr, flame_texture_release_addr,
                           music_suspend_addr, screen_tint_start_addr})
            seam_replace(callee, [](CpuContext* x) { x->r[2] = 0; });
        seam_replace(level_entry_get_addr, [](CpuContext* x) { x->r[2] = stream + (x->r[5] & 0x3fe) - 6; });
        return c;
    }();
    FuzzReader r{data, size};
    const u8 columns = r.byte();
    const std::vector<u8> prop_picks = r.bytes(8), value_picks = r.bytes(8), own_picks = r.bytes(4);
    const std::vector<u8> body = r.bytes(stream_max);

    std::memset(ram, 0, ram_size);
    for (u32 k = 0; k < 16; k++) ram_write32(record + 8 * k, 0);
    const bool actions = !own_picks.empty() && (own_picks[0] & 0x80) != 0;
    ram_write32(record + 8 * 2 + 4, 0x80022894);   // empty_method
    ram_write32(record + 8 * 8 + 4, actions ? object_cmd_run_addr : 0x8004cf78);  // or object_cmd_operand
    ram_write32(record + 8 * 9 + 4, 0x8003cf3c);   // listed_enemy_prop_cmd_run
    ram_write32(record + 8 * 10 + 4, 0x8003d0f0);  // listed_enemy_value_get
    table_put(0x800a2ba8, 67, prop_picks, prop_labels);
    table_put(0x800a2cb8, 83, value_picks, value_labels);
    table_put(0x800a1e48, 21, own_picks, own_labels);
    ram_write32(0x800ff624, 0x80170000);  // one level entry of kind 1 with a value
    ram_write32(0x800ff628, 1);
    ram_write32(0x80170000, 0x80170100);
    ram_write32(0x80170100, 0x00070001);
    ram_write32(0x80170104, 0x12340001);
    ram_write32(object + 68, record);
    ram_write32(object + 448, vars);
    ram_write8(object + 453, columns);
    ram_write8(object + 380, 1);
    ram_write32(player + 4, 0x123000);
    ram_write32(0x800ff5a0, player);
    for (u32 i = 0; i < stream_max + 64; i += 2) ram_write16(stream + i, 0x4100);
    for (u32 i = 0; i < body.size(); i++) ram_write8(stream + i, body[i]);
    std::memcpy(before.data(), ram, ram_size);
    table_moved = false;

    u32 at = stream;
    for (int step = 0; step < 8 && ram_read8(object + 380) != 0; step++) {
        ctx->r[29] = stack_top;
        ctx->r[28] = 0x800feebc;
        ctx->r[31] = 0x80001000;
        ctx->r[4] = object;
        ctx->r[5] = at;
        call_mips(ctx, 0x8004be90);
        FUZZ_CHECK(ctx->r[29] == stack_top, "sp %08X after a step", ctx->r[29]);
        at = ram_read32(object + 400);
    }
    if (table_moved) return 0;
    const u32 stray = first_stray_write(before);
    FUZZ_CHECK(stray == ram_size, "byte %08X written", 0x80000000 | stray);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"end_only", input(4, {}, {0x4100})},
        {"properties", input(3, {1, 2, 9, 11, 12, 15, 16, 18}, {0x2100, 0x1234, 0x2101, 0x2107, 0x2102, 0x0005, 0x2103,
                                                                 0x0002, 0x0001, 0xbeef, 0x2104, 0x0105, 0x2110, 0x4100})},
        {"own_vectors", input(2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 13, 14, 16, 6, 7, 3, 4, 5, 7},
                              {0x2123, 0x2107, 0x210d, 0x0004, 0x8001, 0x2124, 0x0001, 0x0002, 0x0003, 0x2125,
                               0x2130, 0x4100})},
        {"actions_yield", input(1, {}, {0x4200, 0x0003, 0x4201, 0x0000, 0x4202, 0x2150, 0x4100})},
        {"aligned_words", input(0, {0, 1, 0, 1}, {0x2100, 0x0000, 0x5678, 0x1234, 0x2101, 0x3333, 0x4444, 0x4100})},
        {"action_blocks", input(2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 13, 14, 16, 6, 7, 0x80, 4, 5, 7},
                                {0x4105, 0x4112, 0x0005, 0x2101, 0x4204, 0x4114, 1, 1, 0x4203, 0x4120, 0x4120,
                                 0x4110, 0x2107, 0x0003, 0x4111, 0x2102, 0x0001, 0x2103, 0x4104, 0x0002, 0x4280,
                                 0x0001, 0x4281, 0x4101, 0x0002, 0x4100})},
        {"action_names", input(1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80},
                               {0x4200, 0x6261, 0x0063, 0x42b0, 0x0000, 0x4106, 0x0040, 0x4227, 0x0003, 0x4290,
                                0xffff, 0x450a, 0x0001, 0x0002, 0x429e, 0x42a2, 0x0009, 0x4205, 0x4240, 0x4100})},
        {"action_effects", input(1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80},
                                 {0x4292, 0x0003, 0x4293, 0x1111, 0x2222, 0x4294, 0x4298, 0x0000, 0x429a, 0x0000,
                                  0x0002, 0x2005, 0x0000, 0x0001, 0x42a6, 0x0001, 0x429c, 1, 2, 3, 4, 5, 0x42a0,
                                  0x2101, 1, 2, 3, 0x42a4, 0x5555, 0x6666, 1, 2, 3, 0x42b1, 0x0000, 0x42b2,
                                  0x0000, 0x4100})},
        {"far_indexes", input(255, {11, 12, 15}, {0x2100, 0xffff, 0x7777, 0x2101, 0x00ff, 0x00ff, 0x9999, 0x2102,
                                                  0x01ff, 0x2100, 0x4100})},
    };
}
