// Voice attributes applied to every voice of a mask: volumes (fixed or one of
// seven sweeps per side, chosen through the game's jump tables), pitch as a
// register value or a note relative to the voice's sample note, sample start
// and repeat addresses, and the envelope whole or field by field.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800971ac, spu_voice_attr_set)
MIPS_BODY(spu_voice_attr_set)
// The case labels of the volume modes 1-7: the left side's, then the right side's.
#define spu_voice_attr_set_LEFT(X, Y) \
    X(spu_voice_attr_set, 0x800972e8) \
    X(spu_voice_attr_set, 0x800972f0) \
    X(spu_voice_attr_set, 0x800972f8) \
    X(spu_voice_attr_set, 0x80097300) \
    X(spu_voice_attr_set, 0x80097308) \
    X(spu_voice_attr_set, 0x80097310) \
    X(spu_voice_attr_set, 0x80097318)
#define spu_voice_attr_set_RIGHT(X, Y) \
    X(spu_voice_attr_set, 0x800973c8)  \
    X(spu_voice_attr_set, 0x800973d0)  \
    X(spu_voice_attr_set, 0x800973d8)  \
    X(spu_voice_attr_set, 0x800973e0)  \
    X(spu_voice_attr_set, 0x800973e8)  \
    X(spu_voice_attr_set, 0x800973f0)  \
    X(spu_voice_attr_set, 0x800973f8)
#define spu_voice_attr_set_LABELS(X, Y) spu_voice_attr_set_LEFT(X, Y) spu_voice_attr_set_RIGHT(X, Y)
