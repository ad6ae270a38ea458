// The script interpreter: one run of a level or object script from its first
// instruction to its end marker, one body entered at its own address or at any
// case label of its opcode switch with the run's registers and frame.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006541c, script_run)
MIPS_BODY(script_run)
// The opcode switch's labels: the loop head (where an opcode does nothing), then
// the handlers. The named handler labels (Y) have natives of their own
// (game/copies/script_run_copies.h); the others get owner-named entry copies.
#define script_run_LABELS(X, Y) \
    Y(script_run, 0x80065464) \
    X(script_run, 0x800654a8) \
    X(script_run, 0x800654f0) \
    X(script_run, 0x80065520) \
    X(script_run, 0x80065588) \
    X(script_run, 0x800655b0) \
    X(script_run, 0x800655c0) \
    Y(script_run, 0x800655cc) \
    X(script_run, 0x800655dc) \
    Y(script_run, 0x800655ec) \
    X(script_run, 0x80065614) \
    Y(script_run, 0x800656a0) \
    Y(script_run, 0x8006573c) \
    Y(script_run, 0x80065750) \
    Y(script_run, 0x80065760) \
    Y(script_run, 0x800657bc) \
    Y(script_run, 0x800657d0) \
    Y(script_run, 0x800657e4) \
    Y(script_run, 0x80065808) \
    Y(script_run, 0x80065824) \
    Y(script_run, 0x80065838) \
    Y(script_run, 0x8006584c) \
    Y(script_run, 0x80065860) \
    Y(script_run, 0x80065874) \
    Y(script_run, 0x80065888) \
    Y(script_run, 0x80065898) \
    Y(script_run, 0x800658bc) \
    Y(script_run, 0x800658e4) \
    Y(script_run, 0x80065908) \
    Y(script_run, 0x80065950) \
    Y(script_run, 0x80065970) \
    Y(script_run, 0x800659c8) \
    Y(script_run, 0x800659e4) \
    Y(script_run, 0x800659fc) \
    Y(script_run, 0x80065a10) \
    Y(script_run, 0x80065a24) \
    Y(script_run, 0x80065a38) \
    Y(script_run, 0x80065a48) \
    Y(script_run, 0x80065a5c) \
    Y(script_run, 0x80065a70) \
    Y(script_run, 0x80065a84) \
    Y(script_run, 0x80065aa4) \
    Y(script_run, 0x80065ad0) \
    Y(script_run, 0x80065af0) \
    Y(script_run, 0x80065b10) \
    Y(script_run, 0x80065b3c) \
    Y(script_run, 0x80065b68) \
    Y(script_run, 0x80065b94) \
    Y(script_run, 0x80065bc0) \
    Y(script_run, 0x80065bec) \
    Y(script_run, 0x80065c18) \
    Y(script_run, 0x80065c40) \
    X(script_run, 0x80065c68) \
    X(script_run, 0x80065c90) \
    X(script_run, 0x80065cb8) \
    X(script_run, 0x80065cd8) \
    X(script_run, 0x80065d00) \
    X(script_run, 0x80065d14) \
    X(script_run, 0x80065d24) \
    X(script_run, 0x80065d34) \
    X(script_run, 0x80065d48) \
    X(script_run, 0x80065d60) \
    X(script_run, 0x80065d88)

namespace script {

constexpr u32 opcode_table = 0x800a3748;  // label word of opcode 2 first
constexpr u32 first_opcode = 2;
constexpr u32 opcode_count = 176;
constexpr u32 dispatch_site = 0x800654a0;
constexpr u32 loop_head = 0x80065464;
constexpr u32 end_marker = 0xffff;
constexpr u32 block_end = 149;
constexpr u32 checkpoint_quiet_opcode = 176;  // changes checkpoint without the message
constexpr u32 sleep_opcode = 5;

constexpr u32 frame_size = 112;
constexpr u32 draw_third = 64;   // frame slot of the request's third value
constexpr u32 box_low = 16;      // frame work area: the low corner
constexpr u32 box_high_remove = 32;
constexpr u32 box_high_flag = 48;
constexpr u32 object_start = 16;  // the new script object's three halfwords

// Words the handlers write.
constexpr u32 model_set_name = 0x800ff62c;
constexpr u32 model_set_index = 0x800ff644;
constexpr u32 frame_flag = 0x800ff7bc;
constexpr u32 wake_radius = 0x800ff5ec;
constexpr u32 draw_half_a = 0x800ffaac;
constexpr u32 draw_half_b = 0x800ffaae;
constexpr u32 level_number = 0x800ff378;
constexpr u32 camera_list = 0x800ff904;
constexpr u32 player_list = 0x800ff5a0;
constexpr u32 checkpoint_message = 0x800a5720;  // word: the message's address
constexpr u32 checkpoint_message_steps = 0x800a57a8;

// Script record fields.
constexpr u32 record_limit_set = 6;
constexpr u32 record_count = 7;
constexpr u32 record_left = 8;

}  // namespace script
