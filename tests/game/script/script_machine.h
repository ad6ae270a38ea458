// A machine for script runs: the object core's small heap, an opcode table
// built from the interpreter's label addresses (the disc's own mapping is not
// known here), a level laid out with its entries, and quiet doubles for the
// callees of other subsystems, which still show in the call trace.
#pragma once
#include <initializer_list>
#include <vector>

#include "game/script/script_run.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/object_machine.h"
#include "tests/game/script/level_file.h"
#include "tests/support/call_trace.h"

namespace script_test {

using namespace level_test;

#define SCRIPT_TEST_LABEL(owner, label) label,
// The loop head first, then every handler label in address order.
inline constexpr u32 labels[] = {script_run_LABELS(SCRIPT_TEST_LABEL, SCRIPT_TEST_LABEL)};
#undef SCRIPT_TEST_LABEL
inline constexpr u32 label_count = sizeof(labels) / sizeof(labels[0]);

// The operand form of each label's handler, in the order of `labels`.
enum class Form { none, half1, half2, half3, string, string_list, box_list, half_box_list, group };
inline Form form_of(u32 label) {
    switch (label) {
        case 0x800654f0: case 0x800657bc: case 0x800657d0: case 0x80065808: case 0x80065824: case 0x80065838:
        case 0x8006584c: case 0x80065860: case 0x80065874: case 0x80065898: case 0x800658bc: case 0x80065908:
        case 0x80065950: case 0x800659fc: case 0x80065a48: case 0x80065a5c: case 0x80065a70: case 0x80065ad0:
        case 0x80065af0: case 0x80065c18: case 0x80065c40: case 0x80065c68: case 0x80065c90: case 0x80065cb8:
        case 0x80065cd8: case 0x80065d00: case 0x80065d34:
            return Form::half1;
        case 0x80065aa4: case 0x80065b10: case 0x80065b3c: case 0x80065b68: case 0x80065b94: case 0x80065bc0:
        case 0x80065bec: case 0x80065d48: case 0x80065d60:
            return Form::half2;
        case 0x800657e4: return Form::half3;
        case 0x80065520: case 0x80065588: case 0x800655b0: case 0x800655c0: case 0x800655dc: case 0x800655ec:
        case 0x80065a38:
            return Form::string;
        case 0x800654a8: return Form::string_list;
        case 0x80065614: return Form::box_list;
        case 0x800656a0: return Form::half_box_list;
        case 0x80065760: return Form::group;
        default: return Form::none;
    }
}

// The test's opcode table, built from the label addresses: each label gets an
// opcode whose instruction layout matches its handler's operands while the
// layout has opcodes left (27 handlers take one halfword, the layout has 22
// such opcodes: the last five get operand-less opcodes). Opcode 176 also
// reaches the checkpoint change, opcode 5 the sleep-or-wake handler, the
// block end marker 149 and every other opcode the loop head.
inline const std::vector<u32>& opcode_of_label() {
    static const std::vector<u32> table = [] {
        std::vector<std::vector<u32>> free(9);
        free[int(Form::half1)] = {13, 105, 106, 131, 132, 134, 138, 147, 148, 153, 154, 155, 156, 160, 163, 164,
                                  165, 166, 168, 169, 170, 172, 177};
        free[int(Form::half2)] = {130, 135, 139, 143, 144, 145, 146, 167, 174};
        free[int(Form::half3)] = {104};
        free[int(Form::string)] = {115, 119, 126, 127, 128, 140, 142};
        free[int(Form::string_list)] = {2};
        free[int(Form::box_list)] = {133};
        free[int(Form::half_box_list)] = {141};
        free[int(Form::group)] = {171};
        for (u32 o = 3; o < 104; o++)
            if (o != 5 && o != 13) free[int(Form::none)].push_back(o);
        std::vector<u32> out;
        for (u32 label : labels) {
            std::vector<u32>& f = free[int(form_of(label))];
            std::vector<u32>& pool = f.empty() ? free[int(Form::none)] : f;
            out.push_back(pool.front());
            pool.erase(pool.begin());
        }
        return out;
    }();
    return table;
}

inline u32 op(u32 label) {
    for (u32 i = 0; i < label_count; i++)
        if (labels[i] == label) return opcode_of_label()[i];
    return 0;
}

inline void opcode_table_put() {
    for (u32 o = 2; o < 178; o++) ram_write32(script::opcode_table + 4 * (o - 2), script::loop_head);
    for (u32 i = 0; i < label_count; i++) ram_write32(script::opcode_table + 4 * (opcode_of_label()[i] - 2), labels[i]);
    ram_write32(script::opcode_table + 4 * (176 - 2), 0x80065520);
    ram_write32(script::opcode_table + 4 * (5 - 2), 0x800659c8);
}

constexpr u32 level_block = 0x80150000;
constexpr u32 script_at = 0x80170000;
constexpr u32 player = 0x80168000;
constexpr u32 camera = 0x80169000;
constexpr u32 world_object = 0x8016a000;

// Callees of other subsystems, replaced by doubles that do nothing (their
// calls stay in the trace).
constexpr u32 quiet_callees[] = {
    0x8001b708, 0x8001b788,                          // screen_message_clear, screen_message_add
    0x800189ec,                                      // record_progress
    0x8006f29c, 0x8006f7d8, 0x8006edd4,              // model_set_declare, model_set_load, release by name
    0x80069bc4, 0x80069df0, 0x8006a294, 0x8006a490,  // music_load, sound_play, key off, script word
    0x8006a428, 0x8006a3c4, 0x8006a334,              // music_resume, music_suspend, reverb_set
    0x800174a8,                                      // level_finish
    0x80067c20, 0x80067ccc,                          // objects_remove_in_box, world_objects_flag_in_box
    0x80076c10, 0x80076b78, 0x80076bc4,              // script_obj_create, show, hide
    0x8007d76c,                                      // draw_distance
    0x8005f62c, 0x8005e708,                          // player_weapon_call, player_kill
    0x80078728, 0x8007851c, 0x800785d8, 0x80078618,  // camera parameters
    0x8007865c, 0x800786a0, 0x800786e4,
    0x8007749c, 0x800774a4, 0x800774ac, 0x800774b4,  // camera object values
    0x80077624,                                      // camera_obj_mode_select
    0x8002fb18, 0x8002fbe4, 0x8002fd2c,              // xa_state_set, xa_stream_start, voice_clip_play
    0x800641e8,                                      // object_spawn
    0x8001f6a0, 0x8001f718, 0x8001e740,              // path emitters, world_object_hit
    0x8006e0d0,                                      // model_object_find (answers 0)
};
constexpr u32 model_set_find = 0x8006ed70;

// The machine: heap, opcode table, doubles; no checkpoint chosen.
inline CpuContext* script_machine() {
    CpuContext* ctx = object_test::object_machine();
    opcode_table_put();
    for (u32 a : quiet_callees) seam_replace(a, [](CpuContext*) {});
    seam_replace(model_set_find, [](CpuContext* c) { c->r[2] = 7; });
    ram_write32(0x800ff620, 0xffff);  // no checkpoint chosen
    return ctx;
}

inline void lay_level(LevelFile& f) {
    f.build();
    lay_loaded(level_block, f);
}

// A script record for `entry` (key 0x77) with the script at `script`.
inline u32 record_for(CpuContext* ctx, u32 entry, u32 script) {
    return run(ctx, 0x80063b5c, 0x77, entry, script);  // script_record_create
}

// A script of halfwords at `script_at`.
inline void script_put(const std::vector<u32>& halves, u32 at = script_at) {
    for (size_t i = 0; i < halves.size(); i++) ram_write16(at + 2 * u32(i), u16(halves[i]));
}

inline void run_script(CpuContext* ctx, u32 owner = 0xffff, u32 load_now = 0, u32 at = script_at) {
    run(ctx, script_run_addr, at, owner, load_now);
}

// The targets of the trace's calls, in order.
inline std::vector<u32> targets() {
    std::vector<u32> out;
    for (const TracedCall& c : call_trace()) out.push_back(c.target);
    return out;
}

}  // namespace script_test
