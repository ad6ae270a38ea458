// The end of a level: records the progress, then moves the progress record on
// to the next level and opens the pause menu's level-end screen with its
// heading and, on request, the kill percentage; after the last level it
// clears the record and ends the run.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800174a8, level_finish)
MIPS_BODY(level_finish)
// The addend switch's labels (one per kill addend), then the heading switch's.
#define level_finish_LABELS(X, Y) \
    X(level_finish, 0x800175b4)   \
    X(level_finish, 0x800175bc)   \
    X(level_finish, 0x800175c4)   \
    X(level_finish, 0x800175cc)   \
    X(level_finish, 0x800175d4)   \
    X(level_finish, 0x800175dc)   \
    X(level_finish, 0x800175e4)   \
    X(level_finish, 0x800175ec)   \
    X(level_finish, 0x80017688)   \
    X(level_finish, 0x80017698)   \
    X(level_finish, 0x800176a8)   \
    X(level_finish, 0x800176b8)   \
    X(level_finish, 0x800176c8)   \
    X(level_finish, 0x800176d8)   \
    X(level_finish, 0x800176e8)   \
    X(level_finish, 0x800176f8)   \
    X(level_finish, 0x80017708)   \
    X(level_finish, 0x80017718)   \
    X(level_finish, 0x80017728)
