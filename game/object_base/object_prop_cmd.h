// Property commands: the default class entry 9, which reads a property
// command's operands from the command stream and stores them into the actor.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004cfdc, object_prop_cmd_run)
MIPS_BODY(object_prop_cmd_run)
// The operations' labels, then the common end (no entry of its own).
#define object_prop_cmd_run_LABELS(X, Y) \
    X(object_prop_cmd_run, 0x8004d020)   \
    X(object_prop_cmd_run, 0x8004d044)   \
    X(object_prop_cmd_run, 0x8004d070)   \
    X(object_prop_cmd_run, 0x8004d088)   \
    X(object_prop_cmd_run, 0x8004d0a0)   \
    X(object_prop_cmd_run, 0x8004d0b8)   \
    X(object_prop_cmd_run, 0x8004d0fc)   \
    X(object_prop_cmd_run, 0x8004d118)   \
    X(object_prop_cmd_run, 0x8004d134)   \
    X(object_prop_cmd_run, 0x8004d150)   \
    X(object_prop_cmd_run, 0x8004d16c)   \
    X(object_prop_cmd_run, 0x8004d188)   \
    X(object_prop_cmd_run, 0x8004d1bc)   \
    X(object_prop_cmd_run, 0x8004d200)   \
    X(object_prop_cmd_run, 0x8004d21c)   \
    X(object_prop_cmd_run, 0x8004d238)   \
    X(object_prop_cmd_run, 0x8004d264)   \
    X(object_prop_cmd_run, 0x8004d288)   \
    Y(object_prop_cmd_run, 0x8004d2a0)

namespace prop_codes {

constexpr u32 first = 0x2100;
constexpr u32 count = 67;
constexpr u32 table = 0x800a2ba8;  // one label word per code
constexpr u32 jump_site = 0x8004d018;
constexpr u32 end_label = 0x8004d2a0;

}  // namespace prop_codes
