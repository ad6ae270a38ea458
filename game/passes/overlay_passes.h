// The drawing passes over the game picture: the overlay screens, the timed
// texts and the overlay primitives.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80016884, overlay_screens_draw)
MIPS_FN(0x8001b8bc, overlay_text_pass)
MIPS_FN(0x8001c004, overlay_prim_pass)

// The screens' bodies, chosen through the game's table, and their common exit.
MIPS_BODY(overlay_screens_draw)
#define overlay_screens_draw_LABELS(X, Y) \
    X(overlay_screens_draw, 0x80016a58)   \
    X(overlay_screens_draw, 0x80016b10)   \
    X(overlay_screens_draw, 0x80016b28)   \
    X(overlay_screens_draw, 0x80016b80)   \
    X(overlay_screens_draw, 0x80016bf4)   \
    X(overlay_screens_draw, 0x80016ca0)   \
    X(overlay_screens_draw, 0x80016cf0)   \
    X(overlay_screens_draw, 0x80016dec)   \
    X(overlay_screens_draw, 0x80016e4c)   \
    X(overlay_screens_draw, 0x80016ec0)   \
    X(overlay_screens_draw, 0x80016f54)   \
    X(overlay_screens_draw, 0x80016fe8)   \
    X(overlay_screens_draw, 0x8001706c)   \
    X(overlay_screens_draw, 0x800170c4)   \
    X(overlay_screens_draw, 0x80017198)   \
    X(overlay_screens_draw, 0x8001720c)   \
    X(overlay_screens_draw, 0x8001726c)   \
    X(overlay_screens_draw, 0x800172a4)   \
    X(overlay_screens_draw, 0x80017310)   \
    X(overlay_screens_draw, 0x80017350)
